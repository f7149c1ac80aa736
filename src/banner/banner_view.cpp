// banner_view.cpp — painting the banner and opening its link.
#include "banner/banner_view.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMovie>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QSvgRenderer>

#include "common/format.h"
#include "common/messages.h"

namespace qx {

namespace {

constexpr int kBannerWidth = 234;
constexpr int kBannerHeight = 60;

}  // namespace

TBannerView::TBannerView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BannerPanel"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // paintEvent always stretches the picture over this fixed 234×60 area.
    setFixedSize(kBannerWidth, kBannerHeight);
    setAccessibleName(QStringLiteral("Баннер"));
    // The default opener; SetLinkOpener replaces it, for example with one that reports failure.
    opener_ = [](const QUrl& link) { return QDesktopServices::openUrl(link); };
}

TBannerView::~TBannerView() = default;

void TBannerView::SetBanner(const QString& file, const QString& link) {
    link_ = link;
    setToolTip(link);
    setStatusTip(link.isEmpty() ? QString() : QStringLiteral("Открыть %1").arg(link));
    // The link and tips change even when the picture stays, because they are set before this
    // return. A file whose earlier load gave no picture is read again.
    if (file == file_ && HasPicture()) return;
    file_ = file;
    // All three holders are emptied first, so HasPicture and paintEvent see only the new file, and
    // an unreadable one leaves the area empty.
    svg_.reset();
    movie_.reset();
    pixmap_ = QPixmap();
    if (file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        auto svg = std::make_unique<QSvgRenderer>(file);
        if (svg->isValid()) svg_ = std::move(svg);
    } else if (file.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive)) {
        auto movie = std::make_unique<QMovie>(file);
        if (movie->isValid()) {
            // Each new frame repaints the widget, which then draws the movie's current frame.
            connect(movie.get(), &QMovie::frameChanged, this, qOverload<>(&QWidget::update));
            movie_ = std::move(movie);
            movie_->start();
        }
    } else {
        // Any other extension goes to QPixmap; a failed load leaves a null pixmap, so nothing is
        // drawn.
        pixmap_.load(file);
    }
    update();
}

bool TBannerView::HasPicture() const {
    return svg_ || movie_ || !pixmap_.isNull();
}

void TBannerView::OpenLink() {
    // Only a failed open goes on: an empty link, a missing opener or a successful open ends here.
    if (link_.isEmpty() || !opener_ || opener_(QUrl(link_))) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(link_);
    ShowWarning(
        Format("Не удалось открыть адрес %s: не найдена программа просмотра веб-страниц.\r\n"
               "Адрес скопирован в буфер обмена.",
               link_));
}

QSize TBannerView::sizeHint() const {
    return {kBannerWidth, kBannerHeight};
}

void TBannerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    // Only one picture is held at a time; the holders are tested in the same order that SetBanner
    // fills them.
    if (svg_) {
        svg_->render(&painter, area);
    } else if (movie_) {
        painter.drawPixmap(area, movie_->currentPixmap());
    } else if (!pixmap_.isNull()) {
        painter.drawPixmap(area, pixmap_);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The focus frame is drawn 1 px inside the edge, over the picture.
        option.rect = area.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TBannerView::mouseReleaseEvent(QMouseEvent* event) {
    // The link opens on release and only while the pointer is still over the banner, so pressing
    // and dragging off does not open it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) OpenLink();
}

void TBannerView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        OpenLink();
        return;
    }
    // Other keys go to QWidget, so Tab still moves the focus on.
    QWidget::keyPressEvent(event);
}

}  // namespace qx
