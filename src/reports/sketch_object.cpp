// sketch_object.cpp — drawing of sketch objects and loading of pictures.
#include "reports/sketch_object.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "common/file_io.h"
#include "construction/construction.h"
#include "construction/sketch.h"

namespace qx {

namespace {

// The font of sketch dimension lines and of the placeholder.
QFont sketchFont() {
    // The list of font families lets the first installed face be used, so the sketch looks alike
    // on systems with different fonts.
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    // 7 pt is the base size. Draw later scales the placeholder text from whatever font the canvas
    // holds.
    font.setPointSizeF(7);
    return font;
}

// The placeholder text may take at most 80 % of the object's width and 25 % of its height. Draw
// uses the smaller of the two resulting scale factors.
constexpr qreal kPlaceholderWidthShare = 0.8;
constexpr qreal kPlaceholderHeightShare = 0.25;

}  // namespace

QString SketchObjectMarkup() {
    // Each arg fills the lowest remaining placeholder in turn. With the defaults this gives
    // width="60mm" height="45mm".
    return QStringLiteral("<img data-object=\"%1\" width=\"%2mm\" height=\"%3mm\">")
        .arg(QString::fromLatin1(kSketchObjectBaseName))
        .arg(kDefaultSketchWidthMm)
        .arg(kDefaultSketchHeightMm);
}

void TqxfFRDrawView::Draw(QPainter& canvas, const QRect& rect) const {
    // Both conditions are needed. A bound object with no routine still falls through to the
    // placeholder.
    if (Bound && DrawRoutine) {
        DrawRoutine(canvas, rect, Object);
        return;
    }
    canvas.save();
    QFont font = canvas.font();
    font.setBold(true);
    const QString text = QString::fromUtf8(kSketchPlaceholderText);
    // The text grows or shrinks with the object: legible in a small preview, inside a small object.
    const QFontMetricsF natural(font, canvas.device());
    // Skips scaling for an empty text or a zero-height font, which would divide by zero.
    if (natural.horizontalAdvance(text) > 0 && natural.height() > 0) {
        // For example, with a 400×300 rect, an advance of 200 and a height of 20: the width gives
        // 400·0.8/200 = 1.6 and the height gives 300·0.25/20 = 3.75. The smaller, 1.6, wins, so a
        // 7 pt font becomes 11.2 pt.
        const qreal scale = std::min(rect.width() * kPlaceholderWidthShare / natural.horizontalAdvance(text),
                                     rect.height() * kPlaceholderHeightShare / natural.height());
        // A pixel-sized font reports pointSizeF as -1, so it is scaled through its pixel size
        // instead. Either way the size is kept at 1 or more.
        if (font.pointSizeF() > 0)
            font.setPointSizeF(std::max(1.0, font.pointSizeF() * scale));
        else
            font.setPixelSize(std::max(1, qRound(font.pixelSize() * scale)));
    }
    canvas.setFont(font);
    canvas.setPen(QColor(Qt::red));
    const QFontMetrics metrics(font, canvas.device());
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    // When the text is wider than the rect, the difference is negative, so the text is still
    // centred and spills out on both sides.
    const int left = rect.x() + (rect.width() - textWidth) / 2;
    const int top = rect.y() + (rect.height() - textHeight) / 2;
    // drawText takes a baseline point, so the ascent is added to the top edge.
    canvas.drawText(QPoint(left, top + metrics.ascent()), text);
    canvas.restore();
}

QImage TqxfFRDrawView::Render(const QSize& size, int dpi) const {
    QImage image(size, QImage::Format_RGB32);
    // An empty or unallocatable size gives a null image, which is returned without painting.
    if (image.isNull()) return image;
    // Converts dots per inch to dots per metre: 96 / 0.0254 gives 3780.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds undefined pixels, so it is filled before painting.
    image.fill(Qt::white);
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    canvas.setFont(sketchFont());
    canvas.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Draw(canvas, QRect(QPoint(0, 0), size));
    // Ends the painter before the image is returned, so the painting is finished first.
    canvas.end();
    return image;
}

bool IsReadablePictureFile(const QString& path) {
    const QFileInfo info(path);
    // QFileInfo follows links, so a link to a small regular file passes the check.
    return info.isFile() && info.size() <= kMaxPictureFileBytes;
}

QString PictureFileFault(const QString& path, const QString& shown) {
    // The checks are ordered: readable files first, then special files, then oversized files, and
    // finally files that are missing.
    if (IsReadablePictureFile(path)) return QString();
    if (const QString kind = SpecialFileKindText(path); !kind.isEmpty())
        return QStringLiteral("[%1] — не файл рисунка, а %2").arg(shown, kind);
    if (QFileInfo(path).isFile())
        return QStringLiteral("файл рисунка [%1] больше %2 МБ").arg(shown).arg(kMaxPictureFileBytes / (1024 * 1024));
    return QStringLiteral("не найден файл рисунка [%1]").arg(shown);
}

bool TReportPicture::LoadFromFile(const QString& fileName) {
    QImage image;
    // The size check runs before image.load reads anything. On any failure, Picture and SourceFile
    // keep their old values.
    if (!IsReadablePictureFile(fileName) || !image.load(fileName)) return false;
    Picture = image;
    SourceFile = fileName;
    return true;
}

void DrawConstructionSketch(QPainter& canvas, const QRect& rect, const TqxfConstruction* construction) {
    if (!construction) return;
    // Draws at zoom 1 with kAllSizeGridOptions, so the sketch includes its dimension lines.
    DrawSketch(canvas, *construction, rect, 1, kAllSizeGridOptions);
}

}  // namespace qx
