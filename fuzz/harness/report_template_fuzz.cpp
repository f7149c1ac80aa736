// report_template_fuzz.cpp — a report template as a user edits it: read, filled with a small order
// of two windows (or, when it walks a selection's positions, a selection of them), laid out into
// pages, and its first page painted.
#include "documents/order.h"
#include "documents/order_selection.h"
#include "harness/fuzz_targets.h"
#include "harness/fuzz_world.h"
#include "reports/report_data.h"
#include "reports/template_engine.h"
#include "shell/paths.h"

namespace qx::fuzz {

namespace {
constexpr const char* kTarget = "report_template";
}

void FuzzReportTemplate(const uint8_t* data, size_t size) {
    InputMessages messages;
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TqxfReport report;
    report.ObjectDpi = 24;  // sketches drawn coarsely: the drawing is not what is looked at here
    // A band that repeats a large part of the template for each of the 35 lines of the order's
    // material list makes a report of hundreds of pages, laid out in time in proportion to its
    // length (the same template prints a demo order on 473 pages in 1.2 s in the release build),
    // which under the sanitizers passes the second an input may take. The body is kept to a few
    // pages here: the demo templates fill 4 500 to 15 000 characters.
    report.MaxBodyLength = 20000;
    if (!SystemStep(kTarget, [&] { report.LoadFromText(html, QStringLiteral("fuzz.html"), Paths().ReportDir); }))
        return;
    TDM_Report module;
    struct Release {
        TDM_Report& module;
        ~Release() { module.ReleaseDocument(); }
    } release{module};
    const FuzzWorld& world = FuzzWorld::Current();
    if (html.contains(QLatin1String(kSelPosSpec), Qt::CaseInsensitive))
        module.SetDocument(&world.SmallSelection());
    else
        module.SetDocument(&world.SmallOrder());
    module.AttachReport(report);
    if (!SystemStep(kTarget, [&] { report.PrepareReport(); })) return;
    Require(report.Prepared() && report.PageCount() > 0, kTarget, QStringLiteral("a prepared report has no pages"));
    report.PreparedHtml();
    report.PageHeaderHtml(1);
    report.PageFooterHtml(report.PageCount());
    SystemStep(kTarget, [&] { report.RenderPage(0, 12); });
}

}  // namespace qx::fuzz
