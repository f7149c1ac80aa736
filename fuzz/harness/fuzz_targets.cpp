// fuzz_targets.cpp — the table of fuzz targets.
#include "harness/fuzz_targets.h"

namespace qx::fuzz {

// The table is built once, on the first call, as a function-local static; entries are name and
// harness pairs, and their order is the order the header promises tools/fuzz runs them in.
const std::vector<FuzzTarget>& FuzzTargets() {
    static const std::vector<FuzzTarget> targets = {
        {"order_image", FuzzOrderImage},
        {"selection_image", FuzzSelectionImage},
        {"construction_image", FuzzConstructionImage},
        {"ini_file", FuzzIniFile},
        {"filter_expression", FuzzFilterExpression},
        {"expression", FuzzExpression},
        {"report_template", FuzzReportTemplate},
        {"order_json", FuzzOrderJson},
        {"paradox_import", FuzzParadoxImport},
        {"spec_stream", FuzzSpecStream},
    };
    return targets;
}

// A linear scan comparing the name with each entry's Latin-1 Name. The first match wins, and the
// returned pointer stays valid for the whole process because the table is static.
const FuzzTarget* FindFuzzTarget(const QString& name) {
    for (const FuzzTarget& target : FuzzTargets())
        if (name == QLatin1String(target.Name)) return &target;
    return nullptr;
}

}  // namespace qx::fuzz
