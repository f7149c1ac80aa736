// config_list_dlg.cpp — the configuration choice dialog.
#include "ui/config_list_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/widgets/window_geometry.h"

namespace qx {

// The combo is not editable, so only one of the listed names can be returned.
TConfigListDlg::TConfigListDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ConfigListDlg"));
    setWindowTitle(QStringLiteral("Конфигурация"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* label = new QLabel(QStringLiteral("&Конфигурация"), this);
    label->setObjectName(QStringLiteral("ConfigLab"));
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("ConfigCombo"));
    combo_->setEditable(false);
    combo_->setMaxVisibleItems(15);
    combo_->setMinimumContentsLength(14);
    label->setBuddy(combo_);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OkBut"));
    // OK is the default button, so Enter anywhere in the dialog accepts the current name.
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CancelBut"));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setVerticalSpacing(10);
    grid->addWidget(label, 0, 0);
    grid->addWidget(combo_, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    grid->addLayout(buttons, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // A fixed dialog of 260 × 92 that grows only where the platform's fonts need more room.
    const QSize needed = sizeHint().expandedTo(QSize(260, 92));
    // The size is fixed, so the user cannot resize the dialog.
    setFixedSize(needed);
}

void TConfigListDlg::Fill(const QStringList& names, int selected) {
    combo_->clear();
    combo_->addItems(names);
    // The index is clamped into the list. With 3 names, selected 7 gives index 2 and selected -1
    // gives 0. An empty list gets -1, and Choice then reports no choice.
    combo_->setCurrentIndex(names.isEmpty() ? -1 : std::clamp(selected, 0, static_cast<int>(names.size()) - 1));
}

ConfigChoice TConfigListDlg::Choice() const {
    // The result is "not chosen" on Cancel and also on OK with an empty list, because nothing is
    // current then.
    if (result() != QDialog::Accepted || combo_->currentIndex() < 0) return ConfigChoice{false, {}};
    return ConfigChoice{true, combo_->currentText()};
}

ConfigChoice TConfigListDlg::Execute(const QStringList& names, int selected) {
    Fill(names, selected);
    CenterOnScreen(*this);
    combo_->setFocus();
    // The return value of exec is not needed here, because Choice reads result(), which exec has
    // set.
    exec();
    return Choice();
}

ConfigChooser TConfigListDlg::Chooser() {
    // Each call makes a new ownerless dialog, shows it modally and returns its answer. The dialog
    // is destroyed when the call ends.
    return [](const QStringList& names, int selected) {
        TConfigListDlg dialog;
        return dialog.Execute(names, selected);
    };
}

}  // namespace qx
