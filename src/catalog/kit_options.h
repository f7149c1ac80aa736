// kit_options.h — the options of a sash's kit components: the option query over FrnProp and
// SysProp, the option groups it gives each component category, and the property lines
// ("%d=%s": category digit, SysProp ID) that a kit record stores and the kit resolution reads.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "catalog/kit_lists.h"

namespace qx {

// A row of the option query: a value of a property set.
struct TKitOptionRow {
    int32_t ID = 0;  // SysProp ID; the values of one option share its tens
    QString GroupName;
    QString ValueName;
    int Default = 0;  // 1 marks the value shown first
    int32_t PropKey = 0;
};

// One option of a component: a group of values of which one is shown (chosen).
struct TKitOption {
    int Category = 0;
    int32_t Group = 0;  // the values' ID div 10 × 10
    QString Caption;    // the group's name
    QStringList Values;
    QList<int32_t> ValueIDs;
    int Shown = 0;  // index into Values: the value marked Default, else the first

    QString ShownValue() const { return Values.value(Shown); }
};

using TKitOptionList = std::vector<TKitOption>;
using TKitOptions = std::array<TKitOptionList, kKitCategoryCount>;
using TKitPropKeys = std::array<int32_t, kKitCategoryCount>;

// The property set of a kit (FrnComp.PropKey); 0 for an empty ID or a kit that FrnComp lacks.
int32_t GetKitPropKey(const QString& kit);

// The option query with seven property keys: the values of the sets, each set's values in ID
// order. A database error raises TqxfError with its text.
std::vector<TKitOptionRow> QueryKitOptions(const TKitPropKeys& keys);

// The options of one category for its component's property set (none for set 0).
TKitOptionList KitCategoryOptions(int category, int32_t propKey);
// The options of all seven categories; a set that several categories share goes to the highest.
TKitOptions KitOptions(const TKitPropKeys& keys);

// The property lines of the values shown: per category and option, "%d=%s" with the category
// digit and the SysProp ID of the shown value's name in the option's group.
QStringList PropertyLines(const TKitOptions& options);
// Shows the values of property lines in the options that offer them; other lines are skipped.
void ShowPropertyLines(TKitOptions& options, const QStringList& lines);

}  // namespace qx
