// db_navigator.h — TDBNavigator: the navigator of a data grid (first, previous, next, last, new,
// delete, edit, post, cancel, refresh) as a row of tool buttons with their hints. The grid or
// window it serves is its target: it runs the buttons and tells which are enabled.
#pragma once
#include <QToolBar>
#include <array>

class QAction;

namespace qx {

enum class TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
inline constexpr int kNavigateBtnCount = 10;

// What a navigator works on.
class TNavigatorTarget {
public:
    virtual ~TNavigatorTarget() = default;
    virtual void NavigatorClick(TNavigateBtn button) = 0;
    virtual bool NavigatorEnabled(TNavigateBtn button) const = 0;
};

class TDBNavigator : public QToolBar {
    Q_OBJECT
public:
    explicit TDBNavigator(QWidget* parent = nullptr);

    // The hint of each button: "Первая", "Предыдущая", … "Обновить данные".
    static QString Hint(TNavigateBtn button);
    QAction* Action(TNavigateBtn button) const { return actions_[static_cast<size_t>(button)]; }

    // Shows only the given buttons (all ten by default).
    void SetVisibleButtons(std::initializer_list<TNavigateBtn> buttons);
    // The target (not owned; nullptr: every button disabled). The target calls UpdateButtons when
    // its state changes.
    void SetTarget(TNavigatorTarget* target);
    TNavigatorTarget* Target() const { return target_; }
    void UpdateButtons();

private:
    std::array<QAction*, kNavigateBtnCount> actions_{};
    TNavigatorTarget* target_ = nullptr;
};

}  // namespace qx
