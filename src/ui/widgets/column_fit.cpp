// column_fit.cpp — fitting a list's columns to their contents and keeping a user's widths.
#include "ui/widgets/column_fit.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QMetaObject>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <numeric>

#include "shell/setup.h"

namespace qx {

// As a child of the view, this object is deleted with it; the two viewports are kept only to be
// compared in eventFilter.
TColumnFit::TColumnFit(QAbstractItemView& view, QHeaderView& header, QList<int> textColumns, QString key)
    : QObject(&view),
      view_(view),
      header_(header),
      textColumns_(std::move(textColumns)),
      key_(std::move(key)),
      viewport_(view.viewport()),
      headerViewport_(header.viewport()) {
    // The last section must not stretch, because fit sets every width itself.
    header_.setStretchLastSection(false);
    view_.installEventFilter(this);
    view_.viewport()->installEventFilter(this);
    header_.viewport()->installEventFilter(this);
    // Only resizes made while the mouse is down on the header count as the user's; fit's own
    // resizes run with fitting_ set and are ignored.
    connect(&header_, &QHeaderView::sectionResized, this, [this] {
        if (!fitting_ && pressed_) userResized();
    });
    // A double click on a section's edge fits that column: a choice of the user's, too.
    connect(&header_, &QHeaderView::sectionHandleDoubleClicked, this, [this] { userResized(); });
    // A view without a model at this point gets no content signals, only refits on resize, font
    // and style changes.
    if (QAbstractItemModel* model = view_.model()) {
        connect(model, &QAbstractItemModel::modelReset, this, &TColumnFit::contentsChanged);
        connect(model, &QAbstractItemModel::layoutChanged, this, &TColumnFit::contentsChanged);
        connect(model, &QAbstractItemModel::rowsInserted, this, &TColumnFit::contentsChanged);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &TColumnFit::contentsChanged);
        connect(model, &QAbstractItemModel::dataChanged, this, &TColumnFit::contentsChanged);
    }
    const QList<int> stored = Setup().GridColumnWidths.value(key_);
    // Stored widths apply only when their count matches the header's, and entries of 0 or less
    // leave that column as it is. Once they apply, userWidths_ makes every later fit do nothing.
    if (!stored.isEmpty() && stored.size() == header_.count()) {
        userWidths_ = true;
        // resizeSection emits sectionResized, and fitting_ keeps these calls from being stored as
        // the user's.
        fitting_ = true;
        for (int c = 0; c < stored.size(); ++c)
            if (stored[c] > 0) header_.resizeSection(c, stored[c]);
        fitting_ = false;
    }
    Fit();
}

int TColumnFit::NeededWidth(int column) const {
    if (header_.isSectionHidden(column)) return 0;
    return std::max(header_.sectionSizeHint(column), contentsWidth(column));
}

int TColumnFit::contentsWidth(int column) const {
    const int count = header_.count();
    // The cache is cleared when the rows changed or the column count differs, so a column is
    // measured at most once between changes.
    if (remeasure_ || contents_.size() != size_t(count)) contents_.assign(size_t(count), -1);
    remeasure_ = false;
    if (column < 0 || column >= count) return 0;
    // QAbstractItemView's own measure of the rows in view (and those near them).
    int& width = contents_[size_t(column)];
    if (width < 0) width = view_.sizeHintForColumn(column);
    return width;
}

int TColumnFit::NeededViewWidth() const {
    int width = 0;
    for (int c = 0; c < header_.count(); ++c)
        width += NeededWidth(c);
    // Adds both sides of the frame, the vertical scroll bar's width and four more pixels to the
    // columns' sum.
    return width + 2 * view_.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &view_) +
           view_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view_) + 4;
}

void TColumnFit::Fit() {
    fit();
}

void TColumnFit::fit() {
    scheduled_ = false;
    if (userWidths_) return;
    const int count = header_.count();
    std::vector<int> need(size_t(count), 0);
    int fixed = 0, text = 0, textLeast = 0;
    for (int c = 0; c < count; ++c) {
        need[size_t(c)] = NeededWidth(c);
        // Hidden text columns add 0 to both sums.
        if (textColumns_.contains(c)) {
            text += need[size_t(c)];
            textLeast += header_.isSectionHidden(c) ? 0 : header_.sectionSizeHint(c);
        } else {
            fixed += need[size_t(c)];
        }
    }
    const int available = view_.viewport()->width();
    // The text columns share what the others leave: more than they need when there is room, less
    // (never below their titles) when there is not.
    const int room = std::max(available - fixed, textLeast);
    std::vector<int> widths = need;
    if (text > 0) {
        int given = 0;
        const QList<int> shown = [&] {
            QList<int> columns;
            for (int c : textColumns_)
                if (c >= 0 && c < count && !header_.isSectionHidden(c)) columns << c;
            return columns;
        }();
        for (int i = 0; i < shown.size(); ++i) {
            const int c = shown[i];
            // Each text column gets a share of the room in proportion to its need, and the last
            // shown one takes what is left, so it absorbs the rounding: room 600 with needs 100
            // and 200 (text 300) gives 200 and 400. qint64 keeps the product from overflowing int.
            int width = i + 1 == shown.size() ? room - given : int(qint64(room) * need[size_t(c)] / text);
            // No text column goes below its title's width, so the total can exceed room.
            width = std::max(width, header_.sectionSizeHint(c));
            widths[size_t(c)] = width;
            given += width;
        }
    }
    fitting_ = true;
    for (int c = 0; c < count; ++c)
        if (!header_.isSectionHidden(c)) header_.resizeSection(c, widths[size_t(c)]);
    fitting_ = false;
}

void TColumnFit::contentsChanged() {
    remeasure_ = true;
    schedule();
}

void TColumnFit::schedule() {
    // A fit that is already pending, or held off by the user's widths, is not queued again, so
    // many changes in one pass of the event loop give a single fit.
    if (scheduled_ || userWidths_) return;
    scheduled_ = true;
    // A fit made meanwhile (Fit clears the flag) has already measured what this one would.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (scheduled_) fit();
        },
        Qt::QueuedConnection);
}

void TColumnFit::userResized() {
    // From here on, fit and schedule do nothing, and the widths of all columns are stored under
    // key_.
    userWidths_ = true;
    QList<int> widths;
    for (int c = 0; c < header_.count(); ++c)
        widths << header_.sectionSize(c);
    Setup().GridColumnWidths.insert(key_, widths);
}

bool TColumnFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == headerViewport_) {
        if (event->type() == QEvent::MouseButtonPress) pressed_ = true;
        if (event->type() == QEvent::MouseButtonRelease) pressed_ = false;
    } else if (watched == viewport_ && event->type() == QEvent::Resize) {
        schedule();
    } else if (watched == &view_ && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        contentsChanged();  // the rows measure otherwise now
    }
    // No event is consumed.
    return QObject::eventFilter(watched, event);
}

}  // namespace qx
