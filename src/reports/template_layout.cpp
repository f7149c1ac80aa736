// template_layout.cpp — a filled report laid out in pages at a fixed resolution, painted on a printer,
// a PDF file or an image.
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "common/file_io.h"
#include "common/format.h"
#include "reports/sketch_object.h"
#include "reports/template_tree.h"

namespace qx {

// Returns 96 when the application forces 96 dpi or when no primary screen gives a positive value;
// otherwise the primary screen's vertical logical dpi, rounded to a whole number (143.8 becomes
// 144).
qreal report_template::screenDpi() {
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi)) return 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const qreal dpi = std::round(screen->logicalDotsPerInchY());
        if (dpi > 0) return dpi;
    }
    return 96;
}

namespace {

// The paint device the report documents are laid out for.
QPaintDevice& layoutDevice() {
    // Built once, on the first call, as a 1×1 image whose resolution is kLayoutDpi. Document
    // layout then measures fonts and pictures at that fixed resolution on every machine, whatever
    // the screen. An inch is 0.0254 m, so dpi / 0.0254 gives dots per metre (300 dpi gives 11811).
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kLayoutDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

// Qt takes the first of these families that is installed, so the report keeps its look where Arial
// is missing.
QFont defaultReportFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(10);
    return font;
}

}  // namespace

// A report's document: the pictures the template made are its resources; any other file its styles
// name (a background image of a table or a cell) is read only when it passes the picture check, so
// a device or a pipe is never read from.
class ReportDocument : public QTextDocument {
protected:
    // A URL that is not a local file is checked by its whole text as a path. An empty QVariant
    // leaves the picture out instead of failing the layout.
    QVariant loadResource(int type, const QUrl& name) override {
        const QString path = name.isLocalFile() ? name.toLocalFile() : name.toString();
        if (!IsReadablePictureFile(path)) return QVariant();
        return QTextDocument::loadResource(type, name);
    }
};

// The steps run in this order for a reason. The paint device comes first, so every metric is taken
// at the layout resolution. A zero document margin puts the text at the origin of the area it is
// drawn in. The resources are added before setHtml, so the pictures the template made are known
// when the HTML is laid out.
std::unique_ptr<QTextDocument> TqxfReport::Impl::makeDocument(const QString& html, qreal width) const {
    auto doc = std::make_unique<ReportDocument>();
    doc->documentLayout()->setPaintDevice(&layoutDevice());
    doc->setDocumentMargin(0);
    doc->setUseDesignMetrics(true);
    doc->setDefaultFont(defaultReportFont());
    doc->setTextWidth(width);  // before the text: the layout is made once, at its width
    for (auto it = resources.cbegin(); it != resources.cend(); ++it)
        doc->addResource(QTextDocument::ImageResource, QUrl(it.key()), QVariant(it.value()));
    doc->setHtml(html);
    return doc;
}

// Works in layout units, inside the page margins. The header is drawn at the top, limited to
// headerHeight. The body slice of the page is shifted down by headerHeight. The footer ends at the
// bottom margin. Each part is drawn between save and restore, so no translation carries over to
// the next part or to the caller. page is 0-based; a page without a header or footer document
// simply has none drawn.
void TqxfReport::Impl::paintPage(QPainter& painter, int page) const {
    const qreal width = paper.width() - margins.left() - margins.right();
    const qreal height = paper.height() - margins.top() - margins.bottom();
    painter.save();
    painter.translate(margins.left(), margins.top());
    if (page < static_cast<int>(headerDocs.size()) && headerDocs[page]) {
        painter.save();
        headerDocs[page]->drawContents(&painter, QRectF(0, 0, width, headerHeight));
        painter.restore();
    }
    painter.save();
    painter.translate(0, headerHeight);
    PaintPageSlice(painter, *bodyDoc, pages[page], width);
    painter.restore();
    if (page < static_cast<int>(footerDocs.size()) && footerDocs[page]) {
        painter.save();
        painter.translate(0, height - footerHeight);
        footerDocs[page]->drawContents(&painter, QRectF(0, 0, width, footerHeight));
        painter.restore();
    }
    painter.restore();
}

bool TqxfReport::Prepared() const {
    return d->prepared;
}

// An unprepared report reports no pages, whatever pageCount still holds.
int TqxfReport::PageCount() const {
    return d->prepared ? d->pageCount : 0;
}

QString TqxfReport::PreparedHtml() const {
    return d->bodyHtml;
}

// Takes a 1-based page: page 1 reads index 0. A page outside 1 … size gives an empty string, not a
// fault.
QString TqxfReport::PageHeaderHtml(int page) const {
    return page >= 1 && page <= d->headerHtml.size() ? d->headerHtml[page - 1] : QString();
}

// Uses the same 1-based rule as PageHeaderHtml.
QString TqxfReport::PageFooterHtml(int page) const {
    return page >= 1 && page <= d->footerHtml.size() ? d->footerHtml[page - 1] : QString();
}

void TqxfReport::Print(QPagedPaintDevice& device, int copies, int firstPage, int lastPage) const {
    if (!d->prepared) throw TqxfError(QStringLiteral("Отчет не подготовлен к печати!"));
    // Both bounds are clamped, so the range is never empty or reversed. With 5 pages, firstPage 0
    // gives index 0 and firstPage 7 gives index 4. With firstPage 4 and lastPage 2, last is
    // clamp(2, 4, 5) − 1 = 3, so one page prints.
    const int first = std::clamp(firstPage, 1, d->pageCount) - 1;
    const int last = lastPage <= 0 ? d->pageCount - 1 : std::clamp(lastPage, first + 1, d->pageCount) - 1;
    // The margins are zero because paintPage draws the template's own margins; device margins
    // would add to them.
    device.setPageLayout(QPageLayout(d->setup.PageSize, d->setup.Orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device)) throw TqxfError(Format("Невозможно начать печать отчета [%s]!", Title()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Maps layout units to device units. At 1200 dpi, one layout unit becomes 1200 / layoutDpi
    // device units.
    painter.scale(device.logicalDpiX() / d->layoutDpi, device.logicalDpiY() / d->layoutDpi);
    bool firstSheet = true;
    for (int copy = 0; copy < qMax(1, copies); ++copy) {
        for (int page = first; page <= last; ++page) {
            // QPainter::begin already opened the first sheet, so a new page is requested before
            // every sheet except the first. On failure the painter is ended before the throw,
            // which leaves the device inactive.
            if (!firstSheet && !device.newPage()) {
                painter.end();
                throw TqxfError(Format("Ошибка печати отчета [%s]!", Title()));
            }
            firstSheet = false;
            d->paintPage(painter, page);
        }
    }
    painter.end();
}

// The writer lives in its own block, so it is gone before Commit runs. If Print throws, Commit is
// never reached.
void TqxfReport::ExportToPdf(const QString& fileName, int copies) const {
    if (!d->prepared) throw TqxfError(QStringLiteral("Отчет не подготовлен к печати!"));
    OutputFile file(fileName);
    {
        QPdfWriter writer(&file.Device());
        // This resolution becomes the device dpi that Print scales to.
        writer.setResolution(1200);
        writer.setTitle(Title());
        writer.setCreator(QStringLiteral("Quarnix ФУРНИТУРА"));
        Print(writer, copies);
    }
    file.Commit();
}

// The image size is the paper in inches times dpi. A4 at 96 dpi gives 210 / 25.4 × 96 ≈ 793.7 →
// 794 by 297 / 25.4 × 96 ≈ 1122.5 → 1123 pixels. The dots per metre give the image its dpi. The
// white fill is needed because a new RGB32 image holds undefined pixels. A page out of range gives
// a null image.
QImage TqxfReport::RenderPage(int page, int dpi) const {
    if (!d->prepared || page < 0 || page >= d->pageCount) return QImage();
    const QSizeF paperMm = d->setup.PaperMm();
    QImage image(qRound(paperMm.width() / 25.4 * dpi), qRound(paperMm.height() / 25.4 * dpi), QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter, page, dpi);
    painter.end();
    return image;
}

// The painter's state is restored afterwards, so the caller's transform and hints stay as they
// were. A page out of range paints nothing.
void TqxfReport::PaintPage(QPainter& painter, int page, qreal dpi) const {
    if (!d->prepared || page < 0 || page >= d->pageCount) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(dpi / d->layoutDpi, dpi / d->layoutDpi);
    d->paintPage(painter, page);
    painter.restore();
}

// The body document stays owned by the report; the pointer is valid until the next load or
// preparation.
const QTextDocument* TqxfReport::PreparedDocument() const {
    return d->prepared ? d->bodyDoc.get() : nullptr;
}

}  // namespace qx
