// export_dlg.cpp — the shared supplier export dialog.
#include "ui/export_dlg.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "common/datetime.h"
#include "common/messages.h"
#include "documents/order.h"
#include "documents/order_selection.h"
#include "exports/export_formats.h"
#include "ui/widgets/file_choice.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

TRequestNoEdit::TRequestNoEdit(QWidget* parent) : QSpinBox(parent) {
    setRange(0, std::numeric_limits<int>::max());
    setAlignment(Qt::AlignRight);
}

QString TRequestNoEdit::textFromValue(int value) const {
    return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
}

namespace {

QLineEdit* lineEdit(QWidget* owner, const QString& objectName) {
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(objectName);
    return edit;
}

void addRow(QFormLayout* form, const QString& label, QWidget* field) {
    auto* caption = new QLabel(label, form->parentWidget());
    caption->setBuddy(field->focusProxy() ? field->focusProxy() : field);
    form->addRow(caption, field);
}

}  // namespace

TExportDlg::TExportDlg(TExportFormat format, const QString& caption, QWidget* owner) : QDialog(owner), format_(format) {
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const bool xml = format == TExportFormat::VBH;

    firmIdEdit_ = lineEdit(this, QStringLiteral("FirmIDEdit"));
    firmNameEdit_ = lineEdit(this, QStringLiteral("FirmNameEdit"));
    orderNoEdit_ = new TRequestNoEdit(this);
    orderNoEdit_->setObjectName(QStringLiteral("OrderNoEdit"));
    orderDateEdit_ = new QDateEdit(this);
    orderDateEdit_->setObjectName(QStringLiteral("OrderDateEdit"));
    orderDateEdit_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    orderDateEdit_->setCalendarPopup(true);
    fileNameEdit_ = lineEdit(this, QStringLiteral("FileNameEdit"));
    fileNameEdit_->setMinimumWidth(fontMetrics().averageCharWidth() * 52);
    fileNameBut_ = new QPushButton(QStringLiteral("..."), this);
    fileNameBut_->setObjectName(QStringLiteral("FileNameBut"));
    fileNameBut_->setToolTip(QStringLiteral("Выбрать файл экспорта"));
    fileNameBut_->setAutoDefault(false);
    fileNameBut_->setFixedWidth(fileNameBut_->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 20);
    connect(fileNameBut_, &QPushButton::clicked, this, &TExportDlg::chooseFile);
    auto* fileRow = new QWidget(this);
    auto* fileLayout = new QHBoxLayout(fileRow);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->setSpacing(4);
    fileLayout->addWidget(fileNameEdit_, 1);
    fileLayout->addWidget(fileNameBut_);
    fileRow->setFocusProxy(fileNameEdit_);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* formHost = new QWidget(this);
    formHost->setLayout(form);
    addRow(form, QStringLiteral("&Шифр фирмы"), firmIdEdit_);
    addRow(form, QStringLiteral("Наименование &фирмы"), firmNameEdit_);
    addRow(form, QStringLiteral("&Номер заявки"), orderNoEdit_);
    if (xml) {
        addRow(form, QStringLiteral("&Дата"), orderDateEdit_);
        orderListEdit_ = lineEdit(this, QStringLiteral("OrderListEdit"));
        orderCommentEdit_ = lineEdit(this, QStringLiteral("OrderCommentEdit"));
        addRow(form, QStringLiteral("Список &заказов"), orderListEdit_);
        addRow(form, QStringLiteral("Ко&мментарии"), orderCommentEdit_);
    } else {
        orderNameEdit_ = lineEdit(this, QStringLiteral("OrderNameEdit"));
        addRow(form, QStringLiteral("Наименование за&явки"), orderNameEdit_);
        addRow(form, QStringLiteral("&Дата"), orderDateEdit_);
    }
    addRow(form, QStringLiteral("Файл &экспорта"), fileRow);
    if (xml) {
        uploadFtpCheck_ = new QCheckBox(QStringLiteral("Загружать файл экспорта на &FTP"), this);
        uploadFtpCheck_->setObjectName(QStringLiteral("UploadFTPCheck"));
        form->addRow(QString(), uploadFtpCheck_);
    }
    // Only the number and date fields keep their natural width.
    orderNoEdit_->setMaximumWidth(orderNoEdit_->sizeHint().width() + fontMetrics().averageCharWidth() * 6);
    orderDateEdit_->setMaximumWidth(orderDateEdit_->sizeHint().width() + fontMetrics().averageCharWidth() * 4);

    okBut_ = new QPushButton(QStringLiteral("&OK"), this);
    okBut_->setObjectName(QStringLiteral("OkBut"));
    okBut_->setDefault(true);
    cancelBut_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelBut_->setObjectName(QStringLiteral("CancelBut"));
    connect(okBut_, &QPushButton::clicked, this, &TExportDlg::OkButClick);
    connect(cancelBut_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okBut_);
    buttons->addWidget(cancelBut_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(formHost);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    // The file name follows the customer code and the request number; the user may edit it after.
    connect(firmIdEdit_, &QLineEdit::textChanged, this, &TExportDlg::fileNameRule);
    connect(orderNoEdit_, &QSpinBox::valueChanged, this, &TExportDlg::fileNameRule);
    setFixedHeight(sizeHint().height());
}

void TExportDlg::fileNameRule() {
    fileNameEdit_->setText(ExportFileName(format_, firmIdEdit_->text(), orderNoEdit_->value()));
}

void TExportDlg::chooseFile() {
    TFileChoice choice;
    choice.Caption = QStringLiteral("Файл экспорта");
    choice.Path = fileNameEdit_->text();
    choice.Filters = {
        format_ == TExportFormat::VBH ? QStringLiteral("Файлы XML (*.xml)") : QStringLiteral("Текстовые файлы (*.txt)"),
        QStringLiteral("Все файлы (*)")};
    // The export asks itself before it replaces a file.
    const QString file = ChooseFile(this, choice);
    if (!file.isEmpty()) fileNameEdit_->setText(QDir::toNativeSeparators(file));
}

void TExportDlg::Fill(const TqxfExportParams& params) {
    filled_ = params;
    firmIdEdit_->setText(params.FirmID);
    firmNameEdit_->setText(params.FirmName);
    orderNoEdit_->setValue(params.OrderNo);
    orderDateEdit_->setDate(DateToQt(params.Date));
    if (orderNameEdit_) orderNameEdit_->setText(params.OrderName);
    if (orderListEdit_) orderListEdit_->setText(params.OrderList);
    if (orderCommentEdit_) orderCommentEdit_->setText(params.Comment);
    if (uploadFtpCheck_) uploadFtpCheck_->setChecked(params.Upload);
    fileNameEdit_->setText(params.FileName);  // as proposed, after the rule ran on the fields
}

TqxfExportParams TExportDlg::Params() const {
    TqxfExportParams params = filled_;
    params.FirmID = firmIdEdit_->text();
    params.FirmName = firmNameEdit_->text();
    params.OrderNo = orderNoEdit_->value();
    QDateTime date = DateTimeToQt(filled_.Date);
    date.setDate(orderDateEdit_->date());
    params.Date = DateTimeFromQt(date);
    if (orderNameEdit_) params.OrderName = orderNameEdit_->text();
    if (orderListEdit_) params.OrderList = orderListEdit_->text();
    if (orderCommentEdit_) params.Comment = orderCommentEdit_->text();
    if (uploadFtpCheck_) params.Upload = uploadFtpCheck_->isChecked();
    params.FileName = fileNameEdit_->text().trimmed();
    return params;
}

void TExportDlg::OkButClick() {
    if (fileNameEdit_->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Не указан файл экспорта!"));
        fileNameEdit_->setFocus();
        return;
    }
    accept();
}

bool TExportDlg::execute(const QString& documentNo, const TMatListBuilder& materials) {
    Fill(ProposeExportParams(format_, documentNo));
    CenterOn(*this, parentWidget());
    firmIdEdit_->setFocus();
    if (exec() != QDialog::Accepted) return false;
    const TqxfExportParams params = Params();
    RunExport(format_, params, materials, UploadProgressHandler());
    ExportDone(params);
    return true;
}

bool TExportDlg::Execute(TqxfOrder* order) {
    if (!order) return false;
    return execute(order->No, OrderMaterials(*order));
}

bool TExportDlg::Execute(TqxfOrderSelection* selection) {
    if (!selection) return false;
    return execute(selection->No, SelectionMaterials(*selection));
}

}  // namespace qx
