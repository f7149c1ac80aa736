// banner_view.h — the banner area of the main window: the current banner's picture (SVG, an
// animated GIF or any image Qt reads) that opens the banner's link when clicked or activated
// from the keyboard.
#pragma once
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class QMovie;
class QSvgRenderer;

namespace qx {

class TBannerView : public QWidget {
    Q_OBJECT
public:
    // Opens a link; false when no program took it. The default hands it to the system's handler for
    // addresses.
    using LinkOpener = std::function<bool(const QUrl& link)>;

    explicit TBannerView(QWidget* parent = nullptr);
    ~TBannerView() override;

    // Shows the picture and keeps the link for a click; a picture that cannot be read leaves the
    // area empty.
    void SetBanner(const QString& file, const QString& link);
    QString File() const { return file_; }
    QString Link() const { return link_; }
    // Whether a picture is shown.
    bool HasPicture() const;

    void SetLinkOpener(LinkOpener opener) { opener_ = std::move(opener); }
    // Opens the link (the click). When no program opens it (no web browser), the address goes to the
    // clipboard and a message names it.
    void OpenLink();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString file_;
    QString link_;
    std::unique_ptr<QSvgRenderer> svg_;
    std::unique_ptr<QMovie> movie_;
    QPixmap pixmap_;
    LinkOpener opener_;
};

}  // namespace qx
