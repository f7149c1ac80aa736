// db_navigator.cpp — the navigator's buttons, hints and target.
#include "ui/widgets/db_navigator.h"

#include <QAction>
#include <QIcon>

namespace qx {

namespace {

// One entry per button; TNavigateBtn's value indexes both this table and actions_.
struct ButtonInfo {
    const char* Name;
    const char* Icon;
    const char* Hint;
};

// Entry i must describe the button whose enum value is i, because Hint and the constructor look
// buttons up by that index.
constexpr ButtonInfo kButtons[kNavigateBtnCount] = {
    {"nbFirst", ":/ui/nav_first.svg", "Первая"},
    {"nbPrior", ":/ui/nav_prior.svg", "Предыдущая"},
    {"nbNext", ":/ui/nav_next.svg", "Следующая"},
    {"nbLast", ":/ui/nav_last.svg", "Последняя"},
    {"nbInsert", ":/ui/nav_insert.svg", "Новая запись"},
    {"nbDelete", ":/ui/nav_delete.svg", "Удалить запись"},
    {"nbEdit", ":/ui/nav_edit.svg", "Редактировать"},
    {"nbPost", ":/ui/nav_post.svg", "Записать изменения"},
    {"nbCancel", ":/ui/nav_cancel.svg", "Отменить изменения"},
    {"nbRefresh", ":/ui/nav_refresh.svg", "Обновить данные"},
};

}  // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("DBNavigator"));
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setMovable(false);
    setFloatable(false);
    for (int i = 0; i < kNavigateBtnCount; ++i) {
        const ButtonInfo& info = kButtons[i];
        // Hints are UTF-8 text, hence fromUtf8; names and icon paths are read as Latin-1.
        auto* action = new QAction(QIcon(QString::fromLatin1(info.Icon)), QString::fromUtf8(info.Hint), this);
        action->setObjectName(QString::fromLatin1(info.Name));
        action->setToolTip(QString::fromUtf8(info.Hint));
        action->setStatusTip(QString::fromUtf8(info.Hint));
        const auto button = static_cast<TNavigateBtn>(i);
        // The target is asked again at the click because its state may have changed since the last
        // update; afterwards every button is enabled or disabled to match the new state.
        connect(action, &QAction::triggered, this, [this, button] {
            if (target_ && target_->NavigatorEnabled(button)) target_->NavigatorClick(button);
            UpdateButtons();
        });
        actions_[static_cast<size_t>(i)] = action;
        addAction(action);
    }
    UpdateButtons();
}

QString TDBNavigator::Hint(TNavigateBtn button) {
    return QString::fromUtf8(kButtons[static_cast<int>(button)].Hint);
}

void TDBNavigator::SetVisibleButtons(std::initializer_list<TNavigateBtn> buttons) {
    // Every button is hidden first, so an empty list hides them all.
    for (QAction* action : actions_)
        action->setVisible(false);
    for (TNavigateBtn button : buttons)
        Action(button)->setVisible(true);
}

void TDBNavigator::SetTarget(TNavigatorTarget* target) {
    target_ = target;
    UpdateButtons();
}

// With no target, every button is disabled.
void TDBNavigator::UpdateButtons() {
    for (int i = 0; i < kNavigateBtnCount; ++i)
        actions_[static_cast<size_t>(i)]->setEnabled(target_ &&
                                                     target_->NavigatorEnabled(static_cast<TNavigateBtn>(i)));
}

}  // namespace qx
