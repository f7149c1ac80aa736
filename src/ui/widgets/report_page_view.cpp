// report_page_view.cpp — the pages of a report on a desk, zoomed and scrolled.
#include "ui/widgets/report_page_view.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "reports/template_engine.h"

namespace qx {

namespace {

constexpr int kGap = 14;    // between pages and around them
constexpr int kShadow = 3;  // the paper's shadow
constexpr size_t kCachedPages = 12;
// ZoomIn takes the first step above the current percent and ZoomOut the last step below it. At 110
// they give 125 and 100; at 800 ZoomIn does nothing.
const int kZoomSteps[] = {10, 25, 50, 75, 100, 125, 150, 200, 300, 400, 600, 800};

}  // namespace

TReportPageView::TReportPageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("ReportPageView"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    QPalette desk = viewport()->palette();
    desk.setColor(QPalette::Window, QColor(0x80, 0x86, 0x8c));
    viewport()->setPalette(desk);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

void TReportPageView::SetReport(const TqxfReport* report, bool keepPlace) {
    // The scroll values are taken before updateGeometry, whose new ranges may clamp them.
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();
    report_ = report;
    // The cached pictures were painted from the previous report or at the previous scale.
    dropPictures();
    updateGeometry();
    if (keepPlace) {
        // setValue clamps into the new ranges, so a shorter report stops at its end.
        verticalScrollBar()->setValue(vertical);
        horizontalScrollBar()->setValue(horizontal);
    } else {
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    }
    updateCurrentPage();
    viewport()->update();
}

int TReportPageView::PageCount() const {
    return report_ ? report_->PageCount() : 0;
}

void TReportPageView::GoToPage(int page) {
    if (PageCount() == 0) return;
    page = std::clamp(page, 0, PageCount() - 1);
    // This scrolls so that the gap above the page shows; near the end the bar stops at its maximum
    // and the page may sit lower. An unchanged value does not scroll, so the current page is
    // updated here as well.
    verticalScrollBar()->setValue(pageRect(page).top() - kGap);
    updateCurrentPage();
}

void TReportPageView::SetZoomMode(TZoomMode mode) {
    // The page is taken before the scale changes, since every page's position changes with the
    // scale.
    const int page = currentPage_;
    mode_ = mode;
    dropPictures();
    updateGeometry();
    GoToPage(page);
    viewport()->update();
    emit ZoomChanged(ZoomPercent());
}

void TReportPageView::SetZoomPercent(int percent) {
    percent_ = std::clamp(percent, kMinZoom, kMaxZoom);
    SetZoomMode(TZoomMode::Percent);
}

int TReportPageView::ZoomPercent() const {
    if (mode_ == TZoomMode::Percent || !report_) return percent_;
    // At 100 % a millimetre of paper covers a real millimetre on the screen. In the fit modes the
    // percent is derived from the fitted scale: at 96 dpi, real is about 3.78 px/mm, so a scale of
    // 5.67 reads as 150.
    const qreal realScale = logicalDpiX() / 25.4;  // pixels per millimetre at 100 %
    return qRound(scale() / realScale * 100);
}

void TReportPageView::ZoomIn() {
    const int now = ZoomPercent();
    for (int step : kZoomSteps)
        if (step > now) {
            SetZoomPercent(step);
            return;
        }
}

void TReportPageView::ZoomOut() {
    const int now = ZoomPercent();
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < now) {
            SetZoomPercent(*it);
            return;
        }
}

qreal TReportPageView::scale() const {
    const qreal real = logicalDpiX() / 25.4;
    if (!report_ || mode_ == TZoomMode::Percent) return real * percent_ / 100.0;
    const QSizeF paper = report_->PageSetup().PaperMm();
    // This is the room for one page after the gaps and the shadow. An 800-pixel-wide viewport
    // leaves 769 pixels, so 210 mm wide paper gets about 3.66 px/mm.
    const QSize room = viewport()->size() - QSize(2 * kGap + kShadow, 2 * kGap + kShadow);
    // At least one pixel is used, so a collapsed viewport gives no zero or negative scale.
    const qreal byWidth = std::max<qreal>(1, room.width()) / paper.width();
    if (mode_ == TZoomMode::PageWidth) return std::clamp(byWidth, real * kMinZoom / 100, real * kMaxZoom / 100);
    const qreal byHeight = std::max<qreal>(1, room.height()) / paper.height();
    // WholePage takes the smaller fit so that both dimensions fit; either fit stays within the
    // zoom limits.
    return std::clamp(std::min(byWidth, byHeight), real * kMinZoom / 100, real * kMaxZoom / 100);
}

QSizeF TReportPageView::paperPixels() const {
    if (!report_) return QSizeF();
    return report_->PageSetup().PaperMm() * scale();
}

QRect TReportPageView::pageRect(int page) const {
    const QSize paper = paperPixels().toSize();
    const int contentWidth = paper.width() + 2 * kGap + kShadow;
    // The pages are centred when the viewport is wider than the content, otherwise they start at
    // the left gap.
    const int x = std::max(kGap, (viewport()->width() - contentWidth) / 2 + kGap);
    return QRect(QPoint(x, kGap + page * (paper.height() + kGap + kShadow)), paper);
}

void TReportPageView::updateGeometry() {
    const int pages = PageCount();
    const QSize paper = paperPixels().toSize();
    const int width = pages ? paper.width() + 2 * kGap + kShadow : 0;
    const int height = pages ? kGap + pages * (paper.height() + kGap + kShadow) : 0;
    // The scroll range is the content that extends beyond the viewport, never below zero; one page
    // step is one viewport.
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void TReportPageView::updateCurrentPage() {
    int page = 0;
    const int pages = PageCount();
    if (pages > 0) {
        // The page under the middle of the window.
        const int pitch = paperPixels().toSize().height() + kGap + kShadow;
        // With a pitch of 1000, a scroll value of 1500 and a 600-pixel viewport, middle is 1786,
        // which gives page 1.
        const int middle = verticalScrollBar()->value() + viewport()->height() / 2 - kGap;
        page = std::clamp(pitch > 0 ? middle / pitch : 0, 0, pages - 1);
        // At the top the first page is reported, and at the bottom the last, even when the middle
        // lies on another page.
        if (verticalScrollBar()->value() == 0) page = 0;
        // When everything fits, the value and the maximum are both 0; the maximum check keeps page
        // 0 in that case.
        if (verticalScrollBar()->value() == verticalScrollBar()->maximum() && verticalScrollBar()->maximum() > 0)
            page = pages - 1;
    }
    if (page != currentPage_) {
        currentPage_ = page;
        emit CurrentPageChanged(page);
    }
}

const QPixmap& TReportPageView::picture(int page) {
    for (const CachedPage& cached : pictures_)
        if (cached.Page == page) return cached.Picture;
    const qreal ratio = devicePixelRatioF();
    const QSize size = paperPixels().toSize();
    // The pixmap is sized in device pixels so that it is sharp on a dense screen, and its ratio
    // makes it draw at the paper's logical size.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::white);
    {
        QPainter painter(&pixmap);
        // The painter works in device-independent pixels: scale() of them per millimetre.
        report_->PaintPage(painter, page, scale() * 25.4);
    }
    // At most 12 pictures are kept, and the oldest goes first. A returned reference stays valid
    // until a later call evicts its page.
    if (pictures_.size() >= kCachedPages) pictures_.pop_front();
    pictures_.push_back({page, pixmap});
    return pictures_.back().Picture;
}

void TReportPageView::dropPictures() {
    pictures_.clear();
}

void TReportPageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    if (!report_ || PageCount() == 0) return;
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect visible = event->rect().translated(offset);
    for (int page = 0; page < PageCount(); ++page) {
        const QRect rect = pageRect(page);
        // Pages lie top to bottom in order, so pages above the visible area are skipped and the
        // first one below it ends the loop.
        if (rect.bottom() + kShadow < visible.top()) continue;
        if (rect.top() > visible.bottom()) break;
        const QRect onScreen = rect.translated(-offset);
        // A translucent shadow is offset down and to the right, then the paper is drawn over it,
        // then a one-pixel border inside the page's rectangle.
        painter.fillRect(onScreen.translated(kShadow, kShadow), QColor(0x40, 0x40, 0x40, 0x90));
        painter.drawPixmap(onScreen.topLeft(), picture(page));
        painter.setPen(QColor(0x50, 0x50, 0x50));
        painter.drawRect(onScreen.adjusted(0, 0, -1, -1));
    }
}

void TReportPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // In the fit modes the scale follows the viewport, so the pictures are repainted and the
    // current page is kept in view. At a set percent only the scroll ranges change.
    if (mode_ != TZoomMode::Percent) {
        const int page = currentPage_;
        dropPictures();
        updateGeometry();
        GoToPage(page);
        emit ZoomChanged(ZoomPercent());
    } else {
        updateGeometry();
    }
}

void TReportPageView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl with the wheel zooms, and the event is accepted so the view does not also scroll.
        if (event->angleDelta().y() > 0)
            ZoomIn();
        else if (event->angleDelta().y() < 0)
            ZoomOut();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void TReportPageView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Home:
            GoToPage(0);
            return;
        case Qt::Key_End:
            // With no pages this calls GoToPage(-1), which returns at once.
            GoToPage(PageCount() - 1);
            return;
        case Qt::Key_PageUp:
            if (event->modifiers() & Qt::ControlModifier) {
                // Ctrl moves by whole pages, and GoToPage clamps at the first and last page;
                // without Ctrl the base class scrolls by one viewport.
                GoToPage(currentPage_ - 1);
                return;
            }
            break;
        case Qt::Key_PageDown:
            if (event->modifiers() & Qt::ControlModifier) {
                GoToPage(currentPage_ + 1);
                return;
            }
            break;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            if (event->modifiers() & Qt::ControlModifier) {
                ZoomIn();
                return;
            }
            break;
        case Qt::Key_Minus:
            if (event->modifiers() & Qt::ControlModifier) {
                ZoomOut();
                return;
            }
            break;
        default:
            break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TReportPageView::scrollContentsBy(int dx, int dy) {
    QAbstractScrollArea::scrollContentsBy(dx, dy);
    // Every scroll, whether by bar, wheel or key, rechecks which page is current.
    updateCurrentPage();
}

}  // namespace qx
