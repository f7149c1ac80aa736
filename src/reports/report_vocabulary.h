// report_vocabulary.h — every name a report template may use (the report data module's variables
// and user functions, the engine's own names, the record sources and the common functions of
// expressions), grouped and described for the people who write templates.
#pragma once
#include <QString>
#include <vector>

namespace qx {

enum class TReportNameKind {
    Variable,  // written as [NAME]
    Function,  // written as [NAME(arguments)]
    Source,    // a record source: data-band="NAME"
};

// The groups in the order they are shown.
enum class TReportNameGroup {
    Firm,       // the firm's settings
    Order,      // the order's head and totals
    Selection,  // the selection's head
    Position,   // the current position of a position band
    Material,   // the current row of frdOrderMatList
    Kit,        // the current kit of frdFrameFurnCompSpec
    KitItem,    // the current article of frdFurnCompItemSpec
    Article,    // the current article of frdArticleList
    Impact,     // the new catalog's impact list and its current order of frdImpactList
    Engine,     // LINE, PAGE, PAGES, DATE, TIME
    Sources,    // the record sources of bands
    UserFunctions,
    Functions,  // the common functions of expressions
};

struct TReportName {
    TReportNameKind Kind = TReportNameKind::Variable;
    TReportNameGroup Group = TReportNameGroup::Firm;
    QString Name;         // as templates write it
    QString Insert;       // the text put into a template: "[_ORDER_NO]", "[_REPLACESTR(, , )]", …
    QString Description;  // one line in Russian
};

// The group's caption ("Фирма", "Заказ", …).
QString ReportNameGroupCaption(TReportNameGroup group);

// Every name in group order, and in each group in the order the groups' documentation gives.
const std::vector<TReportName>& ReportVocabulary();

// True for the groups whose variables the report data module answers (firm … impact).
bool IsModuleVariableGroup(TReportNameGroup group);

}  // namespace qx
