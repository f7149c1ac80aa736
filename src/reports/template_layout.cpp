// template_layout.cpp — a filled report laid out in pages at a fixed resolution, painted on a printer,
// a PDF file or an image.
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QUrl>
#include <cmath>

#include "common/format.h"
#include "reports/template_tree.h"

namespace qx {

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
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kLayoutDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QFont defaultReportFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(10);
    return font;
}

}  // namespace

std::unique_ptr<QTextDocument> TqxfReport::Impl::makeDocument(const QString& html) const {
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(&layoutDevice());
    doc->setDocumentMargin(0);
    doc->setUseDesignMetrics(true);
    doc->setDefaultFont(defaultReportFont());
    for (auto it = resources.cbegin(); it != resources.cend(); ++it)
        doc->addResource(QTextDocument::ImageResource, QUrl(it.key()), QVariant(it.value()));
    doc->setHtml(html);
    return doc;
}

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

int TqxfReport::PageCount() const {
    return d->prepared ? d->pageCount : 0;
}

QString TqxfReport::PreparedHtml() const {
    return d->bodyHtml;
}

QString TqxfReport::PageHeaderHtml(int page) const {
    return page >= 1 && page <= d->headerHtml.size() ? d->headerHtml[page - 1] : QString();
}

QString TqxfReport::PageFooterHtml(int page) const {
    return page >= 1 && page <= d->footerHtml.size() ? d->footerHtml[page - 1] : QString();
}

void TqxfReport::Print(QPagedPaintDevice& device, int copies) const {
    if (!d->prepared) throw TqxfError(QStringLiteral("Отчет не подготовлен к печати!"));
    device.setPageLayout(QPageLayout(d->setup.PageSize, d->setup.Orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device)) throw TqxfError(Format("Невозможно начать печать отчета [%s]!", Title()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(device.logicalDpiX() / d->layoutDpi, device.logicalDpiY() / d->layoutDpi);
    bool first = true;
    for (int copy = 0; copy < qMax(1, copies); ++copy) {
        for (int page = 0; page < d->pageCount; ++page) {
            if (!first && !device.newPage()) {
                painter.end();
                throw TqxfError(Format("Ошибка печати отчета [%s]!", Title()));
            }
            first = false;
            d->paintPage(painter, page);
        }
    }
    painter.end();
}

void TqxfReport::ExportToPdf(const QString& fileName) const {
    if (!d->prepared) throw TqxfError(QStringLiteral("Отчет не подготовлен к печати!"));
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw TqxfError(Format("Невозможно создать файл [%s]!\r\n(%s)", fileName, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setTitle(Title());
        writer.setCreator(QStringLiteral("Quarnix ФУРНИТУРА"));
        Print(writer, 1);
    }
    if (file.error() != QFileDevice::NoError) {
        const QString error = file.errorString();
        file.close();
        file.remove();
        throw TqxfError(Format("Ошибка записи файла [%s]!\r\n(%s)", fileName, error));
    }
    file.close();
}

QImage TqxfReport::RenderPage(int page, int dpi) const {
    if (!d->prepared || page < 0 || page >= d->pageCount) return QImage();
    const QSizeF paperMm = d->setup.PaperMm();
    QImage image(qRound(paperMm.width() / 25.4 * dpi), qRound(paperMm.height() / 25.4 * dpi), QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(dpi / d->layoutDpi, dpi / d->layoutDpi);
    d->paintPage(painter, page);
    painter.end();
    return image;
}

}  // namespace qx
