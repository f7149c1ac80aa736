// first_run_dlg.cpp — the set-up of a workstation.
#include "ui/first_run_dlg.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/error.h"
#include "common/messages.h"
#include "ui/widgets/window_geometry.h"
#include "workstation/demo_configuration.h"
#include "workstation/workstation_check.h"

namespace qx {

namespace {

// The name preset in the name field when no configuration is being set up again.
const char* const kDefaultConfigName = "DUV";

// A line edit for one entry of the join section, at least 360 pixels wide to fit long folder
// paths.
QLineEdit* folderEdit(QWidget* owner, const char* name) {
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(360);
    return edit;
}

}  // namespace

// replaceable_ keeps the name of the configuration being set up again; Apply lets the demo replace
// only that one.
TFirstRunDlg::TFirstRunDlg(const QString& configName, QWidget* owner) : QDialog(owner), replaceable_(configName) {
    setObjectName(QStringLiteral("FirstRunDlg"));
    setWindowTitle(QStringLiteral("Настройка рабочего места"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* intro = new QLabel(
        configName.isEmpty()
            ? QStringLiteral("На этом рабочем месте еще нет конфигурации базы данных.\nВыберите, с чем работать:")
            : QStringLiteral("Папки конфигурации %1 не найдены.\nНастройте рабочее место заново:").arg(configName),
        this);
    intro->setObjectName(QStringLiteral("IntroLab"));

    auto* nameLabel = new QLabel(QStringLiteral("&Имя конфигурации"), this);
    // A configuration that is set up again keeps its own name here; a first set-up starts from
    // kDefaultConfigName.
    name_ = new QLineEdit(configName.isEmpty() ? QString::fromLatin1(kDefaultConfigName) : configName, this);
    name_->setObjectName(QStringLiteral("ConfigNameEdit"));
    nameLabel->setBuddy(name_);

    demo_ = new QRadioButton(QStringLiteral("&Демонстрационная конфигурация (справочник DUV, примеры заказов)"), this);
    demo_->setObjectName(QStringLiteral("DemoRadio"));
    // The demo is the default choice; it is overridden below when an existing configuration can be
    // read.
    demo_->setChecked(true);
    demoDir_ = new QLabel(this);
    demoDir_->setObjectName(QStringLiteral("DemoDirLab"));
    demoDir_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    join_ = new QRadioButton(QStringLiteral("&Подключиться к установке фирмы"), this);
    join_->setObjectName(QStringLiteral("JoinRadio"));

    joinBox_ = new QWidget(this);
    joinBox_->setObjectName(QStringLiteral("JoinBox"));
    auto* joinGrid = new QGridLayout(joinBox_);
    joinGrid->setContentsMargins(20, 0, 0, 0);
    catalogDir_ = folderEdit(joinBox_, "CatalogDirEdit");
    serverDir_ = folderEdit(joinBox_, "ServerDirEdit");
    reportDir_ = folderEdit(joinBox_, "ReportDirEdit");
    registryURL_ = folderEdit(joinBox_, "RegistryURLEdit");
    registryURL_->setPlaceholderText(QStringLiteral("postgresql://ПОЛЬЗОВАТЕЛЬ@СЕРВЕР[:ПОРТ]/БАЗА"));
    // Each row of the join section: its caption (with '&' marking the mnemonic), its edit, and the
    // object name of its browse button, or nullptr where the row has no button.
    struct Row {
        const char* caption;
        QLineEdit* edit;
        const char* button;
    };
    const Row rows[] = {{"Папка &справочника", catalogDir_, "CatalogDirBut"},
                        {"&Общая папка данных", serverDir_, "ServerDirBut"},
                        {"Папка &отчетов", reportDir_, "ReportDirBut"},
                        {"&Реестр на сервере PostgreSQL (необязательно)", registryURL_, nullptr}};
    int row = 0;
    for (const Row& r : rows) {
        auto* label = new QLabel(QString::fromUtf8(r.caption), joinBox_);
        label->setBuddy(r.edit);
        joinGrid->addWidget(label, row, 0);
        joinGrid->addWidget(r.edit, row, 1);
        if (r.button) {
            auto* browse = new QPushButton(QStringLiteral("..."), joinBox_);
            browse->setObjectName(QString::fromLatin1(r.button));
            // The mnemonic marker is removed for the accessible name and for the folder dialog's
            // title, so "Папка &отчетов" becomes "Папка отчетов".
            browse->setAccessibleName(QString::fromUtf8(r.caption).remove(QLatin1Char('&')));
            browse->setFixedWidth(32);
            QLineEdit* edit = r.edit;
            const QString caption = QString::fromUtf8(r.caption).remove(QLatin1Char('&'));
            // The edit pointer and the caption are copied into the lambda, so each button opens
            // the folder dialog for its own row.
            connect(browse, &QPushButton::clicked, this, [this, edit, caption] { chooseFolder(edit, caption); });
            joinGrid->addWidget(browse, row, 2);
        }
        ++row;
    }

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OkBut"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CancelBut"));
    // A configuration set up again starts from the folders it names, joined as before: a share that
    // is only not mounted is taken again as it was once it is back.
    TqxfDBConfig current;
    // The old folders are preset and the join option selected only when ReadDBConfig succeeds;
    // otherwise the fields stay empty and the demo stays chosen.
    if (!configName.isEmpty() && ReadDBConfig(configName, current)) {
        catalogDir_->setText(current.CatalogDir);
        serverDir_->setText(current.ServerDir);
        reportDir_->setText(current.ReportDir);
        registryURL_->setText(current.RegistryURL);
        join_->setChecked(true);
    }

    connect(ok_, &QPushButton::clicked, this, &TFirstRunDlg::OkButClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Both radio buttons share one parent and so exclude each other: choosing join_ unchecks
    // demo_, so this one signal covers both choices.
    connect(demo_, &QRadioButton::toggled, this, &TFirstRunDlg::updateControls);
    // The demo folder shown follows the name as it is typed.
    connect(name_, &QLineEdit::textChanged, this, &TFirstRunDlg::updateControls);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(intro);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(name_, 1);
    layout->addLayout(nameRow);
    layout->addSpacing(6);
    layout->addWidget(demo_);
    auto* demoRow = new QHBoxLayout;
    demoRow->setContentsMargins(20, 0, 0, 0);
    demoRow->addWidget(demoDir_, 1);
    layout->addLayout(demoRow);
    layout->addSpacing(6);
    layout->addWidget(join_);
    layout->addWidget(joinBox_);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    // Sets the folder label and the enabled states for the choice made above, including a join
    // preset from the old configuration.
    updateControls();
}

QString TFirstRunDlg::DemoDir() const {
    // The name is trimmed here as in Apply, so the folder shown is the one the demo will use.
    return DefaultDemoDir(name_->text().trimmed());
}

void TFirstRunDlg::updateControls() {
    demoDir_->setText(QStringLiteral("Папка: %1").arg(DemoDir()));
    // Only the section of the chosen option is enabled.
    demoDir_->setEnabled(demo_->isChecked());
    joinBox_->setEnabled(join_->isChecked());
}

void TFirstRunDlg::chooseFolder(QLineEdit* edit, const QString& caption) {
    const QString dir = QFileDialog::getExistingDirectory(this, caption, edit->text());
    // A folder picked in the dialog is shown with the platform's separators.
    if (!dir.isEmpty()) edit->setText(QDir::toNativeSeparators(dir));
}

bool TFirstRunDlg::Apply() {
    const QString name = name_->text().trimmed();
    try {
        // A name containing a slash or backslash is refused, for example "firm/a", and so is an
        // empty or all-space name; the error reaches the user through the catch below.
        if (name.isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/')))
            throw TqxfError(QStringLiteral("Неверное имя конфигурации \"%1\"").arg(name));
        WaitCursorGuard wait;
        if (demo_->isChecked()) {
            // The demo replaces an existing configuration only when the name typed is the one
            // being set up again, compared ignoring case: setting up "DUV" again and typing "duv"
            // replaces it, while any other name does not.
            const bool replace = !replaceable_.isEmpty() && name.compare(replaceable_, Qt::CaseInsensitive) == 0;
            CreateDemoConfiguration(name, DemoDir(), true, replace);
        } else {
            TqxfDBConfig config;
            config.Name = name;
            // The join folders are passed as typed, without trimming; JoinConfiguration runs the
            // checks.
            config.CatalogDir = catalogDir_->text();
            config.ServerDir = serverDir_->text();
            config.ReportDir = reportDir_->text();
            config.RegistryURL = registryURL_->text();
            JoinConfiguration(config);
        }
    } catch (const TqxfError& e) {
        ShowError(e.message());
        return false;
    }
    // made_ is set only after every step has succeeded, so Execute reports a name only for a
    // configuration that was actually made.
    made_ = name;
    return true;
}

void TFirstRunDlg::OkButClick() {
    // A failed Apply keeps the dialog open so the user can correct the choice.
    if (Apply()) accept();
}

QString TFirstRunDlg::Execute() {
    // Centred on the screen rather than on an owner; Runner creates the dialog without one.
    CenterOnScreen(*this);
    if (exec() != QDialog::Accepted) return QString();
    return made_;
}

std::function<QString(const QString&)> TFirstRunDlg::Runner() {
    return [](const QString& configName) {
        // Each call builds a fresh dialog with no owner and returns the name of the configuration
        // made, or an empty string after Cancel.
        TFirstRunDlg dialog(configName);
        return dialog.Execute();
    };
}

}  // namespace qx
