// options_dlg.cpp — the behaviour switches dialog.
#include "ui/options_dlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "shell/setup.h"
#include "ui/frame_commands.h"
#include "ui/main_form.h"
#include "ui/widgets/dialog_buttons.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

namespace {

// Makes a check box inside its group box. The text is converted from UTF-8 so the Cyrillic
// captions show as written, and the object name is set so the box can be found by name.
QCheckBox* newCheck(QWidget* parent, const char* name, const char* text) {
    auto* check = new QCheckBox(QString::fromUtf8(text), parent);
    check->setObjectName(QString::fromLatin1(name));
    return check;
}

}  // namespace

// Builds two groups of switches, the OK/Cancel row and a size the user cannot change. Fill and
// Apply use the same five boxes in the same order.
TOptionsDlg::TOptionsDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("OptionsDlg"));
    setWindowTitle(QStringLiteral("Параметры"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* common = new QGroupBox(QStringLiteral("Общие"), this);
    alertIfNotFull_ = newCheck(common, "AlertIfNotFullCheck", "Выдавать сообщение при расчете неполного заказа");
    autoLoadCurrency_ = newCheck(common, "AutoLoadCurrencyCheck", "Автозагрузка курсов валют");
    auto* commonLayout = new QVBoxLayout(common);
    commonLayout->addWidget(alertIfNotFull_);
    commonLayout->addWidget(autoLoadCurrency_);

    auto* registry = new QGroupBox(QStringLiteral("Реестр и файлы заказов"), this);
    autoReg_ = newCheck(registry, "AutoRegCheck", "Авторегистрация и обновление при сохранении заказа");
    autoOpenReg_ = newCheck(registry, "AutoOpenRegCheck", "Автоматическая загрузка реестра при загрузке");
    moveToRecycled_ = newCheck(registry, "MoveToRecycledCheck", "Перемещать удаленные из реестра заказы в мусорку");
    auto* registryLayout = new QVBoxLayout(registry);
    registryLayout->addWidget(autoReg_);
    registryLayout->addWidget(autoOpenReg_);
    registryLayout->addWidget(moveToRecycled_);

    const TDialogButtons buttons = NewDialogButtons(*this, QStringLiteral("OK"), QStringLiteral("Отмена"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(common);
    layout->addWidget(registry);
    layout->addStretch();
    layout->addLayout(buttons.Row);
    // The layout sets the height and the width is at least 420. A hint of 380 × 260 becomes a
    // fixed 420 × 260, and a hint of 500 × 260 stays as it is.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

// Copies each of the five settings flags into its box. No other state of the dialog is set, so it
// can be filled again before each run.
void TOptionsDlg::Fill(const TqxfSetup& setup) {
    alertIfNotFull_->setChecked(setup.AlertIfNotFull);
    autoLoadCurrency_->setChecked(setup.AutoLoadCurrency);
    autoReg_->setChecked(setup.AutoReg);
    autoOpenReg_->setChecked(setup.AutoOpenReg);
    moveToRecycled_->setChecked(setup.MoveToRecycled);
}

// The reverse of Fill, box by box. Execute calls it only after OK, so Cancel leaves the settings
// exactly as they were.
void TOptionsDlg::Apply(TqxfSetup& setup) const {
    setup.AlertIfNotFull = alertIfNotFull_->isChecked();
    setup.AutoLoadCurrency = autoLoadCurrency_->isChecked();
    setup.AutoReg = autoReg_->isChecked();
    setup.AutoOpenReg = autoOpenReg_->isChecked();
    setup.MoveToRecycled = moveToRecycled_->isChecked();
}

// Setup() is both the source and the target: the boxes show the current settings, and the same
// object gets the changes.
bool TOptionsDlg::Execute() {
    Fill(Setup());
    CenterOn(*this, parentWidget());
    if (exec() != QDialog::Accepted) return false;
    Apply(Setup());
    return true;
}

// The dialog command of the action named OptionsItem. It returns Execute's result, so
// RunDialogCommand yields false when the user cancels.
QX_DIALOG_COMMAND(OptionsItem, [](TMainForm& frame, const QString&) {
    TOptionsDlg dialog(&frame);
    return dialog.Execute();
})

}  // namespace qx
