// expression_tree.h — the tree an expression is parsed into, the evaluator's class and the number
// rules they share; private to the units of the expression evaluator (expression_parser.cpp,
// expression.cpp, expression_builtins.cpp).
#pragma once
#include <QString>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/error.h"
#include "common/expression.h"
#include "common/format.h"

namespace qx {

namespace expr {

// ---------------------------------------------------------------------------------------------
// The tree

enum class NodeKind { Constant, Variable, Call, Negate, Identity, Not, Chain, Logic, Compare };
enum class Op {
    Add,
    Subtract,
    Multiply,
    Divide,
    IntDiv,
    Mod,
    And,
    Or,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual
};

enum class Builtin {
    None,
    Round,
    Trunc,
    Int,
    Frac,
    Abs,
    Min,
    Max,
    IIF,
    Sqrt,
    Length,
    Copy,
    Pos,
    UpperCase,
    LowerCase,
    Trim,
    Str,
    IntToStr,
    FloatToStr,
    FormatFloat,
    Chr
};

struct BuiltinInfo {
    const char* name;
    Builtin id;
    int minArgs;
    int maxArgs;  // -1: any number
};

// The built-in of a name (any letter case); nullptr when there is none.
const BuiltinInfo* FindBuiltin(const QString& name);

// --- Numbers ---

bool IsDigit(QChar c);
// The value of the decimal digits s[intStart, intEnd) "." s[fracStart, fracEnd) × 10^exponent.
long double ComposeDecimal(const QString& s, int intStart, int intEnd, int fracStart, int fracEnd, long exponent);
// Reads an exponent ("E", sign, digits) at pos; the position after it (pos when there is none).
int ScanExponent(const QString& s, int pos, long& exponent);
// A number as the evaluator writes it, with the given decimal separator.
QString NumberText(long double value, QChar decimalSeparator);
// Truncates to a 64-bit integer; false when out of its range.
bool TruncToInt64(long double v, int64_t& out);
// Truncates and clamps to the int range (positions and counts of text functions).
int ClampToInt(long double v);
// A value as a number or a truth value; false when it is neither.
bool TryNumber(const ExprValue& v, long double& out);
bool TryBoolean(const ExprValue& v, bool& out);
// A number formatted by a number pattern (FormatFloat); empty with `bad` set on a bad pattern.
QString FormatFloatPattern(const QString& pattern, long double value, bool& bad);

}  // namespace expr

class ExpressionNode {
public:
    expr::NodeKind kind = expr::NodeKind::Constant;
    ExprValue constant;                          // Constant; for Variable: True/False when the name is one of them
    bool hasConstant = false;                    // Variable: the name is True or False
    QString name;                                // Variable, Call
    const expr::BuiltinInfo* builtin = nullptr;  // Call: the built-in of that name, if any
    expr::Op op = expr::Op::Add;                 // Logic, Compare
    std::vector<expr::Op> ops;                   // Chain: ops[i] joins the result so far with children[i + 1]
    std::vector<std::unique_ptr<ExpressionNode>> children;
    std::vector<QString> sources;  // Call: the argument texts as written
};

namespace expr {

class Evaluator {
public:
    Evaluator(const QString& text, ExpressionContext& context) : text_(text), context_(context) {}

    ExprValue eval(const ExpressionNode& node) const;

private:
    const QString& text_;
    ExpressionContext& context_;

    [[noreturn]] void fail(const QString& fault) const {
        throw TqxfError(Format("Ошибка в выражении [%s]: %s", text_, fault));
    }

    long double number(const ExprValue& v) const {
        long double n = 0;
        if (!TryNumber(v, n)) fail(Format("значение [%s] не является числом", v.toText()));
        return n;
    }

    bool boolean(const ExprValue& v) const {
        bool b = false;
        if (!TryBoolean(v, b)) fail(Format("значение [%s] не является логическим", v.toText()));
        return b;
    }

    long double finite(long double v) const {
        if (!std::isfinite(v)) fail(QStringLiteral("результат вне допустимого диапазона"));
        return v;
    }

    int64_t integer(long double v) const {
        int64_t i = 0;
        if (!TruncToInt64(v, i)) fail(QStringLiteral("значение вне диапазона целых чисел"));
        return i;
    }

    ExprValue arithmetic(Op op, ExprValue&& left, const ExprValue& right) const;
    bool compare(Op op, const ExprValue& left, const ExprValue& right) const;
    ExprValue variable(const ExpressionNode& node) const;
    ExprValue call(const ExpressionNode& node) const;
    ExprValue builtin(const ExpressionNode& node, const ExprArgs& args) const;
};

}  // namespace expr

}  // namespace qx
