// report_vocabulary_test.cpp — every name the template editor offers is one that a template may use
// where its group says, written as the editor inserts it.
#include "reports/report_vocabulary.h"

#include <gtest/gtest.h>

#include "catalog/data_module.h"
#include "common/error.h"
#include "documents/order_impact.h"
#include "report_fixture.h"
#include "reports/template_engine.h"

namespace qx {
namespace {

// The inserted texts of a group, one per line.
QString namesOf(TReportNameGroup group) {
    // One paragraph per vocabulary entry of the group, "Name: Insert", so after filling each
    // paragraph shows the name followed by what its inserted text produced.
    QString out;
    for (const TReportName& name : ReportVocabulary())
        if (name.Group == group) out += QStringLiteral("<p>%1: %2</p>\n").arg(name.Name, name.Insert);
    return out;
}

// A template that writes every name of the vocabulary inside the band its group needs.
QString templateOfEveryName() {
    using G = TReportNameGroup;
    // Document-wide groups go outside any band; position, kit and kit item names sit in three
    // nested bands, each inside the band whose records it belongs to.
    QString html = QStringLiteral("<html><body>\n");
    html += namesOf(G::Firm) + namesOf(G::Order) + namesOf(G::Selection) + namesOf(G::UserFunctions) +
            namesOf(G::Functions);
    html += QStringLiteral(
                "<div data-band=\"frdOrderPosSpec\">\n%1\n<div data-band=\"frdFrameFurnCompSpec\">\n%2\n"
                "<div data-band=\"frdFurnCompItemSpec\">\n%3\n</div></div></div>\n")
                .arg(namesOf(G::Position), namesOf(G::Kit), namesOf(G::KitItem));
    // The material band is preceded by a field calling _INIT_ORDERMATLIST with an empty text;
    // engine names go into the PageFooter band.
    html += QStringLiteral("[_INIT_ORDERMATLIST('')]<div data-band=\"frdOrderMatList\">\n%1\n</div>\n")
                .arg(namesOf(G::Material));
    html += QStringLiteral("<div data-band=\"frdArticleList\">\n%1\n</div>\n").arg(namesOf(G::Article));
    html += QStringLiteral("<div data-band=\"frdImpactList\">\n%1\n</div>\n").arg(namesOf(G::Impact));
    html += QStringLiteral("<div data-band=\"PageFooter\">\n%1\n</div>\n").arg(namesOf(G::Engine));
    // Entries of the Sources group insert band attributes, so each is tried on a paragraph
    // numbered by [LINE]; names beginning with "Page" are left out of this loop, and the page
    // footer is already tried above.
    for (const TReportName& name : ReportVocabulary())
        if (name.Group == G::Sources && !name.Name.startsWith(QLatin1String("Page")))
            html += QStringLiteral("<p %1>[LINE]</p>\n").arg(name.Insert);
    return html + QStringLiteral("</body></html>\n");
}

// The template of every name filled with the document; empty after a failure it records.
template <class Document>
QString everyNameFilledWith(const ReportFixture& fixture, Document* document) {
    TDM_Report data;
    TqxfReport report;
    data.SetDocument(document);
    // A failure to load or fill is recorded with ADD_FAILURE and gives an empty text, so every
    // later contains check on it fails as well.
    try {
        report.LoadFromText(templateOfEveryName(), "vocabulary.html", fixture.CatalogDir());
        data.AttachReport(report);
        report.PrepareReport();
    } catch (const TqxfError& e) {
        ADD_FAILURE() << e.Message.toStdString();
        return QString();
    }
    // The document is released once the report is prepared; the prepared HTML stays in the report.
    data.ReleaseDocument();
    return report.PreparedHtml();
}

TEST(ReportVocabulary, EveryNameFillsATemplateWhereItsGroupBelongs) {
    ReportFixture fixture;
    std::unique_ptr<TqxfOrder> order = fixture.DemoOrder();
    // A name that cannot be filled where its group puts it fails the load or the fill and shows
    // here as the recorded error.
    const QString html = everyNameFilledWith(fixture, order.get());
    EXPECT_TRUE(html.contains(QString::fromUtf8("_ORDER_NO: З-2024/017"))) << html.toStdString();
    // _OMS_ID is checked only for its prefix.
    EXPECT_TRUE(html.contains(QString::fromUtf8("_OMS_ID: DUV-"))) << html.toStdString();
}

TEST(ReportVocabulary, EveryArticleNameFillsTheArticleListBand) {
    ReportFixture fixture;
    // The article list holds what the search text "запор" finds in the catalog, and is itself the
    // document filled into the article band.
    const TReportArticleList articles = MakeArticleList(DM().T_Catalog, QStringLiteral("запор"));
    const QString html = everyNameFilledWith(fixture, &articles);
    for (const char* expected : {"_ART_SEARCH: запор", "_ART_NAME: Запор основной 1201-1400", "_ART_PRICE: 1250",
                                 "_ART_CURRENCY: руб.", "_ART_PRODARTICLE2: Z14"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(expected))) << expected << "\n" << html.toStdString();
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

TEST(ReportVocabulary, EveryImpactNameFillsTheImpactListBand) {
    ReportFixture fixture;
    // The summary lives on the stack and impacts.Rows keeps only its address, so s must outlive
    // the fill.
    TOrderImpactSummary s;
    s.File = "/orders/A1.qfo370";
    s.No = "A1";
    s.Customer = QString::fromUtf8("Иванов");
    s.TotalBefore = RoundMoney(226.8L);
    s.TotalAfter = RoundMoney(250.8L);
    s.ChangedPositions = 2;
    TReportImpactList impacts;
    impacts.NewCatalog = "/new";
    impacts.When = QDateTime(QDate(2025, 2, 1), QTime(9, 0));
    impacts.Rows = {&s};
    const QString html = everyNameFilledWith(fixture, &impacts);
    // _IMP_DIFF is 250.8 − 226.8 = 24; money shows with a decimal comma and without trailing
    // zeros, and the run date as day.month.year.
    for (const char* expected :
         {"_IMP_CATALOG: /new", "_IMP_RUNDATE: 01.02.2025", "_IMP_NO: A1", "_IMP_CUSTOMER: Иванов",
          "_IMP_BEFORE: 226,8", "_IMP_AFTER: 250,8", "_IMP_DIFF: 24", "_IMP_CHANGED: 2"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(expected))) << expected << "\n" << html.toStdString();
}

}  // namespace
}  // namespace qx
