// report_page_view.h — TReportPageView: the pages of a prepared report one under the other on a grey
// desk, as paper at a zoom, painted by the report itself; the preview and the template editor
// show their reports in it.
#pragma once
#include <QAbstractScrollArea>
#include <QPixmap>
#include <deque>

namespace qx {

class TqxfReport;

class TReportPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class TZoomMode { Percent, PageWidth, WholePage };

    explicit TReportPageView(QWidget* parent = nullptr);

    // The report shown (not owned; it must stay prepared while shown); nullptr shows the empty desk.
    // keepPlace keeps the page and scroll position (the template editor's refresh).
    void SetReport(const TqxfReport* report, bool keepPlace = false);
    const TqxfReport* Report() const { return report_; }
    int PageCount() const;

    // The page most of the window shows (0-based), and going to a page's top.
    int CurrentPage() const { return currentPage_; }
    void GoToPage(int page);

    void SetZoomMode(TZoomMode mode);
    TZoomMode ZoomMode() const { return mode_; }
    // 100: the paper's real size on the screen; a percent sets TZoomMode::Percent.
    void SetZoomPercent(int percent);
    int ZoomPercent() const;
    void ZoomIn();
    void ZoomOut();

    static constexpr int kMinZoom = 10;
    static constexpr int kMaxZoom = 800;

signals:
    void CurrentPageChanged(int page);
    void ZoomChanged(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct CachedPage {
        int Page;
        QPixmap Picture;
    };
    // The page's paper in pixels at the zoom.
    QSizeF paperPixels() const;
    qreal scale() const;             // pixels per millimetre
    QRect pageRect(int page) const;  // in content coordinates
    void updateGeometry();
    void updateCurrentPage();
    const QPixmap& picture(int page);
    void dropPictures();

    const TqxfReport* report_ = nullptr;
    TZoomMode mode_ = TZoomMode::PageWidth;
    int percent_ = 100;
    int currentPage_ = 0;
    std::deque<CachedPage> pictures_;
};

}  // namespace qx
