// column_fit.h — the columns of a document or registry list: each as wide as its title and
// contents, the spare width of the view shared by the text columns (which also give way first when
// the view is narrow), and the widths a user sets kept per window in the user's settings.
#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <vector>

class QAbstractItemView;
class QHeaderView;

namespace qx {

class TColumnFit : public QObject {
    Q_OBJECT
public:
    // Fits the view's columns now and again whenever its width or its rows change. `key` names
    // the window in the settings (Setup().GridColumnWidths): widths stored there are applied
    // instead, and a column the user drags to a new width stores the widths of all and ends the
    // fitting.
    TColumnFit(QAbstractItemView& view, QHeaderView& header, QList<int> textColumns, QString key);

    // The width a column needs to show its title and its contents whole (0 when hidden).
    int NeededWidth(int column) const;
    // The view's width (frame and vertical scroll bar included) that shows every column whole.
    int NeededViewWidth() const;
    // Fits now (nothing when the user's widths hold). The rows are measured again when they
    // changed since the last fit (the model tells every change), else their last measure is used.
    void Fit();
    bool UserWidths() const { return userWidths_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Rows changed: their widths are measured again at the next fit.
    void contentsChanged();
    void schedule();
    // Fits with the widths of the contents measured last: a view that only changed its width
    // shares it out anew without measuring every row again.
    void fit();
    // The column's widest row as last measured (measured now when not yet known, or when the
    // rows changed since).
    int contentsWidth(int column) const;
    void userResized();

    QAbstractItemView& view_;
    QHeaderView& header_;
    QList<int> textColumns_;
    QString key_;
    // Compared only: events may come while the view's parts go.
    QObject* viewport_;
    QObject* headerViewport_;
    bool userWidths_ = false;
    bool fitting_ = false;
    bool scheduled_ = false;
    bool pressed_ = false;
    mutable bool remeasure_ = true;
    mutable std::vector<int> contents_;  // per column the width of its widest row; -1: not measured
};

}  // namespace qx
