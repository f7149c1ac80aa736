// kit_options.cpp — the option query, option groups per component category and property lines.
#include "catalog/kit_options.h"

#include <QSqlError>
#include <QSqlQuery>

#include "catalog/data_module.h"
#include "catalog/filter_expression.h"
#include "common/error.h"
#include "common/format.h"

namespace qx {

namespace {

int32_t groupOf(int32_t valueID) {
    // Drops the last digit of the ID: 1234 gives group 1230.
    return valueID / 10 * 10;
}

// Quotes a text literal of a filter expression.
void selectDefaults(TKitOptionList& list, const std::vector<int>& defaults) {
    // Sets each option's Shown to the index remembered for it, or to 0 (the first value) when no
    // value was marked. defaults holds one entry per option, because addRow pushes the two
    // together.
    for (size_t i = 0; i < list.size(); ++i)
        list[i].Shown = defaults[i] >= 0 ? defaults[i] : 0;
}

// Adds a result row to its category: a new option where the group changes.
void addRow(TKitOptionList& list, std::vector<int>& defaults, int category, const TKitOptionRow& row) {
    // The query returns rows ordered by PropKey and then ID, so the values of one group arrive
    // consecutively. A new option starts only when the row's group differs from that of the last
    // option.
    const int32_t group = groupOf(row.ID);
    if (list.empty() || list.back().Group != group) {
        TKitOption option;
        option.Category = category;
        option.Group = group;
        option.Caption = row.GroupName;
        list.push_back(option);
        // The entry -1 means no default has been seen yet for the new option.
        defaults.push_back(-1);
    }
    TKitOption& option = list.back();
    // Only the first value marked Default counts. With values A, B (Default 1) and C (Default 1),
    // the default index is 1.
    if (row.Default == 1 && defaults.back() < 0) defaults.back() = static_cast<int>(option.Values.size());
    option.Values << row.ValueName;
    option.ValueIDs << row.ID;
}

}  // namespace

int32_t GetKitPropKey(const QString& kit) {
    if (kit.isEmpty()) return 0;
    const CatalogTable& kits = DM().T_FrnComp;
    const int row = kits.Locate(QStringLiteral("ID"), {kit});
    // Gives 0 both for a kit that FrnComp lacks and for the empty ID checked above.
    return row >= 0 ? static_cast<int32_t>(kits.Int(row, "PropKey")) : 0;
}

std::vector<TKitOptionRow> QueryKitOptions(const TKitPropKeys& keys) {
    // All seven keys go into one IN list, and categories without a component pass 0. The ordering
    // by PropKey and ID is what lets addRow group values into options.
    const QString text = FormatDot(
        "select T1.\"ID\", T1.\"GroupName\", T1.\"ValueName\", T.\"Default\", T.\"PropKey\"\n"
        "from \"FrnProp\" T, \"SysProp\" T1\n"
        "where\n"
        "T.\"ID\" = T1.\"ID\"\n"
        "and\n"
        "T.\"PropKey\" IN (%d, %d, %d, %d, %d, %d, %d)\n"
        "order by T.\"PropKey\", T1.\"ID\"",
        keys[0], keys[1], keys[2], keys[3], keys[4], keys[5], keys[6]);
    QSqlQuery query(DM().CatalogDb());
    // The rows are read once, in order, so a forward-only query suffices.
    query.setForwardOnly(true);
    // The error raised carries the driver's message text.
    if (!query.exec(text)) throw TqxfError(query.lastError().text());
    std::vector<TKitOptionRow> rows;
    while (query.next())
        rows.push_back(TKitOptionRow{query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                                     query.value(3).toInt(), query.value(4).toInt()});
    return rows;
}

TKitOptionList KitCategoryOptions(int category, int32_t propKey) {
    TKitOptionList list;
    // Set 0 offers nothing, so no query runs.
    if (propKey == 0) return list;
    std::vector<int> defaults;
    // The other six keys are 0, so rows of set 0 could come back; the PropKey check keeps only
    // this set's rows.
    for (const TKitOptionRow& row : QueryKitOptions({propKey, 0, 0, 0, 0, 0, 0}))
        if (row.PropKey == propKey) addRow(list, defaults, category, row);
    selectDefaults(list, defaults);
    return list;
}

TKitOptions KitOptions(const TKitPropKeys& keys) {
    TKitOptions options;
    std::array<std::vector<int>, kKitCategoryCount> defaults;
    for (const TKitOptionRow& row : QueryKitOptions(keys)) {
        if (row.PropKey == 0) continue;  // a category without a component offers nothing
        // Searching from the highest category down and stopping at the first match means a set
        // shared by, for example, categories 1 and 4 fills only category 4.
        for (int category = kKitCategoryCount - 1; category >= 0; --category) {
            if (keys[size_t(category)] != row.PropKey) continue;
            addRow(options[size_t(category)], defaults[size_t(category)], category, row);
            break;
        }
    }
    for (int category = 0; category < kKitCategoryCount; ++category)
        selectDefaults(options[size_t(category)], defaults[size_t(category)]);
    return options;
}

QStringList PropertyLines(const TKitOptions& options) {
    QStringList lines;
    const CatalogTable& values = DM().T_SysProp;
    for (const TKitOptionList& list : options) {
        for (const TKitOption& option : list) {
            const QString shown = option.ShownValue();
            if (shown.isEmpty()) continue;
            // Searches SysProp IDs from the option's group up to group + 1000 for the shown name;
            // group 1230 searches 1230 <= ID < 2230. The ID written is that of the first row the
            // filter yields.
            const std::vector<int> rows = values.Filter(FormatDot(
                "(ID >=%d and ID < %d and ValueName=%s)", option.Group, option.Group + 1000, FilterText(shown)));
            // An option whose shown name matches no row writes no line.
            if (!rows.empty()) lines << Format("%d=%s", option.Category, values.Text(rows.front(), "ID"));
        }
    }
    return lines;
}

void ShowPropertyLines(TKitOptions& options, const QStringList& lines) {
    for (const QString& line : lines) {
        bool digit = false;
        // The category is the first character alone. A line starting with a non-digit, or with a
        // digit of 7 or more, is skipped.
        const int category = line.left(1).toInt(&digit);
        if (!digit || category < 0 || category >= kKitCategoryCount) continue;
        bool numeric = false;
        // mid(2) skips the digit and the separator: "3=1234" gives ID 1234 and group 1230.
        const int32_t id = line.mid(2).toInt(&numeric);
        // A non-numeric value searches for an option of group 0.
        const int32_t group = numeric ? groupOf(id) : 0;
        for (TKitOption& option : options[size_t(category)]) {
            if (option.Group != group) continue;
            const qsizetype at = option.ValueIDs.indexOf(id);
            // Shown becomes the first index holding the same name, so duplicate names show their
            // first occurrence. An ID not among the option's values leaves Shown unchanged.
            if (at >= 0) option.Shown = static_cast<int>(option.Values.indexOf(option.Values[at]));
            // Only the first option with the matching group is considered, whether or not it holds
            // the ID.
            break;
        }
    }
}

}  // namespace qx
