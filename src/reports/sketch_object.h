// sketch_object.h — the objects a report template holds by name: the sketch of a position
// ("QXFImage") and pictures such as the firm's logo ("LogoPicture").
#pragma once
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>

class QPainter;

namespace qx {

class TqxfConstruction;

// The text an unbound sketch shows.
inline constexpr const char* kSketchPlaceholderText = "ЭСКИЗ ИЗДЕЛИЯ";
// The base name of new sketch objects.
inline constexpr const char* kSketchObjectBaseName = "QXFImage";
// The size of a sketch object whose template gives none, in millimetres.
inline constexpr qreal kDefaultSketchWidthMm = 60;
inline constexpr qreal kDefaultSketchHeightMm = 45;
// The markup of a new sketch object of the default size, as a template writes it:
// <img data-object="QXFImage" width="60mm" height="45mm">.
QString SketchObjectMarkup();

// An object of a template, met again each time its band prints.
class TReportObject {
public:
    virtual ~TReportObject() = default;
    QString Name;
    int Line = 0;     // template line of its element
    qreal Width = 0;  // CSS pixels (1/96 inch)
    qreal Height = 0;
};

// The sketch object: a rectangle that draws the construction it is bound to.
class TqxfFRDrawView : public TReportObject {
public:
    // Draws a construction into a rectangle of the canvas.
    using TDrawRoutine = std::function<void(QPainter& canvas, const QRect& rect, const TqxfConstruction* object)>;

    TDrawRoutine DrawRoutine;
    const TqxfConstruction* Object = nullptr;
    bool Bound = false;  // a new object is unbound; the data module binds it before it prints

    // Bound with a routine: the routine draws the object into rect. Unbound: the placeholder
    // text in red bold, centred in rect, in the canvas's font family, as large as the rect lets
    // it be read (80 % of its width, a quarter of its height at most).
    void Draw(QPainter& canvas, const QRect& rect) const;
    // The object drawn on a white image of the given pixel size at dpi dots per inch.
    QImage Render(const QSize& size, int dpi) const;
};

// The largest picture file a report reads. A logo, a stamp or a scanned signature is well below a
// megabyte and a photograph a few; 32 MiB refuses device files, pipes and runaway files before
// anything is read from them.
constexpr int64_t kMaxPictureFileBytes = 32 * 1024 * 1024;
// True for a regular file (links followed) no larger than kMaxPictureFileBytes: the check every
// picture a report names passes before it is read.
bool IsReadablePictureFile(const QString& path);
// Why the picture file a template names as `shown` (at `path`) cannot be read: "не найден файл
// рисунка [shown]", "[shown] — не файл рисунка, а устройство" (a folder, a pipe, a socket named
// alike), "файл рисунка [shown] больше 32 МБ"; empty when IsReadablePictureFile.
QString PictureFileFault(const QString& path, const QString& shown);

// A picture object: the template's own picture unless something loads another into it.
class TReportPicture : public TReportObject {
public:
    QImage Picture;
    QString SourceFile;  // the file the picture came from, empty when none
    // Replaces the picture with the file's; false (picture unchanged) when it cannot be read.
    bool LoadFromFile(const QString& fileName);
};

// The data module's draw routine: the construction's sketch fitted into rect at zoom 1 with all
// three size-grid options (dimension lines included); nothing for a null construction.
void DrawConstructionSketch(QPainter& canvas, const QRect& rect, const TqxfConstruction* construction);

}  // namespace qx
