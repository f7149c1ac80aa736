// filter_expression_fuzz.cpp — a filter text as the selection builds it from catalog values: parsed,
// then applied to the demo catalog's article, rule and price tables, where the keyed path (an
// equality of the whole filter looked up in a hash index) must find what a scan of every row finds.
#include "catalog/data_module.h"
#include "catalog/filter_expression.h"
#include "harness/fuzz_targets.h"
#include "harness/fuzz_world.h"

namespace qx::fuzz {

namespace {
constexpr const char* kTarget = "filter_expression";
}

void FuzzFilterExpression(const uint8_t* data, size_t size) {
    InputMessages messages;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!SystemStep(kTarget, [&] { ParseFilter(text); })) return;
    // Two alternatives of one filter are never looked up by key: every row is tested.
    const QString scanned = QStringLiteral("(%1) or (%1)").arg(text);
    for (const CatalogTable* table : {&DM().T_FrnArt, &DM().T_FrnSet, &DM().T_Catalog}) {
        std::vector<int> rows;
        if (!SystemStep(kTarget, [&] { rows = table->Filter(text); })) continue;
        std::vector<int> all;
        const bool parsed = SystemStep(kTarget, [&] { all = table->Filter(scanned); });
        if (!parsed) continue;  // a filter of blanks only is empty, and "() or ()" is not a filter
        Require(rows == all, kTarget,
                QStringLiteral("%1: the keyed filter finds %2 rows, a scan %3")
                    .arg(table->Name())
                    .arg(rows.size())
                    .arg(all.size()));
    }
}

}  // namespace qx::fuzz
