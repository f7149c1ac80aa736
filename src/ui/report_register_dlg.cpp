// report_register_dlg.cpp — the report table row of a template.
#include "ui/report_register_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/messages.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

// Each group item carries its group constant as item data: Fill selects the item by findData and
// Row reads the value back with currentData. The dialog size is fixed from sizeHint only after the
// whole layout is in place.
TReportRegisterDlg::TReportRegisterDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ReportRegisterDlg"));
    setWindowTitle(QStringLiteral("Регистрация отчета"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    fileLab_ = new QLabel(this);
    fileLab_->setObjectName(QStringLiteral("FileLab"));
    fileLab_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("NameEdit"));
    // The name is capped at 100 characters, and the field is about 48 average characters wide.
    nameEdit_->setMaxLength(100);
    nameEdit_->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    groupCombo_ = new QComboBox(this);
    groupCombo_->setObjectName(QStringLiteral("GroupCombo"));
    groupCombo_->addItem(QStringLiteral("Заказы"), kOrderReportGroup);
    groupCombo_->addItem(QStringLiteral("Выборки"), kSelectionReportGroup);
    groupCombo_->addItem(QStringLiteral("Справочник комплектующих"), kArticleReportGroup);
    groupCombo_->addItem(QStringLiteral("Обновление каталога"), kImpactReportGroup);
    copiesEdit_ = new QSpinBox(this);
    copiesEdit_->setObjectName(QStringLiteral("CopiesEdit"));
    // The range 1..99 matches what Row can return; Fill raises a stored 0 or a negative count to 1
    // before setting it.
    copiesEdit_->setRange(1, 99);
    defaultCheck_ = new QCheckBox(QStringLiteral("Печатать в &группе"), this);
    defaultCheck_->setObjectName(QStringLiteral("DefaultCheck"));
    useCheck_ = new QCheckBox(QStringLiteral("&Используется"), this);
    useCheck_->setObjectName(QStringLiteral("UseCheck"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Файл"), fileLab_);
    auto* nameLab = new QLabel(QStringLiteral("&Наименование"), this);
    nameLab->setBuddy(nameEdit_);
    form->addRow(nameLab, nameEdit_);
    auto* groupLab = new QLabel(QStringLiteral("&Документы"), this);
    groupLab->setBuddy(groupCombo_);
    form->addRow(groupLab, groupCombo_);
    auto* copiesLab = new QLabel(QStringLiteral("&Копий"), this);
    copiesLab->setBuddy(copiesEdit_);
    form->addRow(copiesLab, copiesEdit_);
    // The check boxes get rows with empty labels, so they line up under the edit fields.
    form->addRow(QString(), defaultCheck_);
    form->addRow(QString(), useCheck_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkBut"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBut"));
    // The box's accepted signal is left unconnected, so OK closes the dialog only through
    // OkButClick and its name check.
    connect(ok, &QPushButton::clicked, this, &TReportRegisterDlg::OkButClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setFixedSize(sizeHint());
}

// Fill keeps FileName and Version in members because no widget edits them, and Row copies them
// back unchanged. A group that findData cannot find (-1) falls back to index 0, the first group.
// Only the value 1 checks Default or Use, so a stored 2 shows unchecked and comes back from Row as
// 0. Copies below 1 show as 1, and the spin box clamps anything above 99.
void TReportRegisterDlg::Fill(const TReportListRow& row) {
    fileName_ = row.FileName;
    version_ = row.Version;
    fileLab_->setText(row.FileName);
    nameEdit_->setText(row.Name);
    groupCombo_->setCurrentIndex(std::max(0, groupCombo_->findData(row.Group)));
    defaultCheck_->setChecked(row.Default == 1);
    copiesEdit_->setValue(std::max(1, row.Copies));
    useCheck_->setChecked(row.Use == 1);
}

// Row builds a fresh row from the widgets and the two stored members. Name is trimmed, Group comes
// from the item data, and each check box becomes 1 or 0.
TReportListRow TReportRegisterDlg::Row() const {
    TReportListRow row;
    row.Name = nameEdit_->text().trimmed();
    row.FileName = fileName_;
    row.Version = version_;
    row.Default = defaultCheck_->isChecked() ? 1 : 0;
    row.Copies = copiesEdit_->value();
    row.Group = groupCombo_->currentData().toInt();
    row.Use = useCheck_->isChecked() ? 1 : 0;
    return row;
}

// A name made only of spaces counts as empty. The dialog stays open with focus on the name field.
void TReportRegisterDlg::OkButClick() {
    if (nameEdit_->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Не указано наименование отчета!"));
        nameEdit_->setFocus();
        return;
    }
    accept();
}

// The caller's row is replaced only after OK. Cancel leaves it untouched. The assignment replaces
// the whole struct, so any field Row does not set takes its default value.
bool TReportRegisterDlg::Execute(TReportListRow& row) {
    Fill(row);
    CenterOn(*this, parentWidget());
    nameEdit_->setFocus();
    nameEdit_->selectAll();
    if (exec() != QDialog::Accepted) return false;
    row = Row();
    return true;
}

}  // namespace qx
