// expression_fuzz.cpp — a catalog length formula or a report field: parsed, evaluated without names
// and as a formula of a demo sash (its FFB, FFH, FL(n) and the partner's sides), and the result
// converted to each kind.
#include "common/expression.h"
#include "construction/construction.h"
#include "construction/flugel.h"
#include "documents/order.h"
#include "harness/fuzz_targets.h"
#include "harness/fuzz_world.h"

namespace qx::fuzz {

namespace {

constexpr const char* kTarget = "expression";

class NoNames : public ExpressionContext {
public:
    bool Variable(const QString&, ExprValue&) override { return false; }
};

void convertEveryWay(const ExprValue& value) {
    SystemStep(kTarget, [&] { value.toNumber(); });
    SystemStep(kTarget, [&] { value.toText(); });
    SystemStep(kTarget, [&] { value.toBoolean(); });
}

}  // namespace

void FuzzExpression(const uint8_t* data, size_t size) {
    InputMessages messages;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Expression expression;
    if (!SystemStep(kTarget, [&] { expression = Expression::Parse(text); })) return;
    NoNames noNames;
    ExprValue value;
    if (SystemStep(kTarget, [&] { value = expression.Evaluate(noNames); })) convertEveryWay(value);

    // The two sashes of the demo order's first two-sash position, else of its first position.
    const TqxfOrder& order = FuzzWorld::Current().DemoOrder();
    const TqxfConstruction* position = order.Count() > 0 ? order.Positions(0) : nullptr;
    for (int i = 0; i < order.Count(); ++i)
        if (order.Positions(i)->Flugel2->Exists()) {
            position = order.Positions(i);
            break;
        }
    if (!position) return;
    for (const TqxfFlugel* flugel : {position->Flugel1.get(), position->Flugel2.get()})
        if (flugel->Exists()) SystemStep(kTarget, [&] { flugel->EvalFormula(text); });
}

}  // namespace qx::fuzz
