// firm_info_dlg.cpp — the firm's details dialog.
#include "ui/firm_info_dlg.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/format.h"
#include "common/messages.h"
#include "shell/setup.h"
#include "ui/frame_commands.h"
#include "ui/main_form.h"
#include "ui/widgets/dialog_buttons.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

namespace {

// One editable setting: the edit's object name, its caption and a pointer to the TqxfSetup string
// member it shows, so Fill and Apply can read and write every field through one loop.
struct FirmField {
    const char* Edit;
    const char* Caption;
    QString TqxfSetup::*Field;
};

// The fields in the order of the settings, with their grid places below.
const FirmField kFields[] = {
    {"NameEdit", "Наименование", &TqxfSetup::Name},
    {"AddressEdit", "Адрес", &TqxfSetup::Address},
    {"JustAddressEdit", "Юридический адрес", &TqxfSetup::JustAddress},
    {"Phone1Edit", "Телефон", &TqxfSetup::Phone1},
    {"Phone2Edit", "Телефон", &TqxfSetup::Phone2},
    {"Phone3Edit", "Телефон", &TqxfSetup::Phone3},
    {"ZipCodeEdit", "Код города", &TqxfSetup::ZipCode},
    {"FaxEdit", "Факс", &TqxfSetup::Fax},
    {"EMailEdit", "E-Mail", &TqxfSetup::EMail},
    {"InternetEdit", "Internet", &TqxfSetup::Internet},
    {"INNEdit", "ИНН", &TqxfSetup::INN},
    {"AccountEdit", "Счет", &TqxfSetup::Account},
    {"DirectorEdit", "Директор", &TqxfSetup::Director},
    {"BookKeeperEdit", "Гл. бухгалтер", &TqxfSetup::BookKeeper},
};

// A cell of the dialog's six-column grid: row, first column and column span; a span of 6 fills the
// width, 3 takes a half and 2 a third.
struct Place {
    int Row, Column, Span;
};
// Name, addresses across the dialog; phones, code and fax three a row; the rest two a row.
const Place kPlaces[] = {{0, 0, 6}, {1, 0, 6}, {2, 0, 6}, {3, 0, 2}, {3, 2, 2}, {3, 4, 2}, {4, 0, 2},
                         {4, 2, 2}, {5, 0, 3}, {5, 3, 3}, {6, 0, 3}, {6, 3, 3}, {7, 0, 3}, {7, 3, 3}};

// A field under its caption panel.
QWidget* captioned(QWidget* parent, const QString& caption, QWidget* field) {
    auto* box = new QWidget(parent);
    auto* panel = new QLabel(caption, box);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAlignment(Qt::AlignCenter);
    panel->setBuddy(field);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(panel);
    layout->addWidget(field);
    return box;
}

}  // namespace

TFirmInfoDlg::TFirmInfoDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FirmInfoDlg"));
    setWindowTitle(QStringLiteral("Реквизиты фирмы"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // kFields and kPlaces are read with the same index, so kPlaces needs an entry for each field;
    // edits_ is filled in this same order, which Fill and Apply rely on when they index edits_ and
    // kFields together.
    for (size_t i = 0; i < std::size(kFields); ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(kFields[i].Edit));
        edits_.push_back(edit);
        grid->addWidget(captioned(this, QString::fromUtf8(kFields[i].Caption), edit), kPlaces[i].Row, kPlaces[i].Column,
                        1, kPlaces[i].Span);
    }

    // The logo field sits with its browse button in one full-width row below the eight field rows
    // (row 8), and the preview goes under it (row 9).
    logo_ = new QLineEdit(this);
    logo_->setObjectName(QStringLiteral("LogoEdit"));
    auto* browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("LogoButton"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Выбрать файл логотипа"));
    connect(browse, &QToolButton::clicked, this, &TFirmInfoDlg::ChooseLogo);
    auto* logoRow = new QWidget(this);
    auto* logoLayout = new QHBoxLayout(logoRow);
    logoLayout->setContentsMargins(0, 0, 0, 0);
    logoLayout->setSpacing(2);
    logoLayout->addWidget(logo_);
    logoLayout->addWidget(browse);
    grid->addWidget(captioned(this, QStringLiteral("Логотип"), logoRow), 8, 0, 1, 6);
    // A file name typed into the field is previewed when it names a file.
    connect(logo_, &QLineEdit::editingFinished, this, [this] {
        // The lambda uses image_, which is assigned below; it only runs after the user has edited
        // the field, by which time the constructor has finished. A name that matches no existing
        // file leaves the previous preview in place.
        if (QFileInfo::exists(logo_->text())) showLogo(ReadLogo(logo_->text(), image_->size()));
    });

    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("Image"));
    image_->setFrameShape(QFrame::StyledPanel);
    image_->setAlignment(Qt::AlignCenter);
    // This fixed 180x120 size is also the box that ReadLogo fits each picture into.
    image_->setFixedSize(180, 120);
    grid->addWidget(image_, 9, 0, 1, 6, Qt::AlignHCenter);

    const TDialogButtons buttons = NewDialogButtons(*this, QStringLiteral("OK"), QStringLiteral("Отмена"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons.Row);
    // The width is at least 560 pixels; the height stays the layout's hint, since a zero height
    // never enlarges it.
    resize(sizeHint().expandedTo(QSize(560, 0)));
}

QString TFirmInfoDlg::LogoFilter() {
    return QStringLiteral(
        "Рисунки (*.bmp *.wmf *.png *.jpg *.jpeg *.svg);;Windows Bitmap Files (*.bmp);;Windows Metafile (*.wmf);;"
        "PNG (*.png);;JPEG (*.jpg *.jpeg);;SVG (*.svg)");
}

QPixmap TFirmInfoDlg::ReadLogo(const QString& fileName, const QSize& box) {
    // SVG is chosen by extension alone, ignoring case, so "LOGO.SVG" is rendered as a drawing and
    // every other file goes to QImageReader.
    if (fileName.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(fileName);
        if (!renderer.isValid()) return {};
        // The drawing's own size is scaled up or down to fit the box, keeping its proportions:
        // 100x50 into 180x120 gives 180x90. An empty default size yields a null picture.
        const QSize size = renderer.defaultSize().scaled(box, Qt::KeepAspectRatio);
        if (size.isEmpty()) return {};
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        renderer.render(&painter);
        return picture;
    }
    QImageReader reader(fileName);
    // Applies the orientation stored in the image file, such as a JPEG's rotation, before the size
    // is checked.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) return {};
    const QPixmap picture = QPixmap::fromImage(image);
    // Raster pictures are only shrunk, never enlarged: 360x120 becomes 180x60 in a 180x120 box,
    // while 100x50 stays as it is.
    return picture.size().width() > box.width() || picture.size().height() > box.height()
               ? picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
               : picture;
}

void TFirmInfoDlg::showLogo(const QPixmap& picture) {
    image_->setPixmap(picture);
    // A null picture also clears the label, so a failed or missing logo leaves the preview empty
    // rather than showing an earlier one.
    if (picture.isNull()) image_->setText(QString());
}

// A logo path naming no existing file is still put into the field, but the preview is cleared.
void TFirmInfoDlg::Fill(const TqxfSetup& setup) {
    for (size_t i = 0; i < edits_.size(); ++i)
        edits_[i]->setText(setup.*kFields[i].Field);
    logo_->setText(setup.Logo);
    showLogo(QFileInfo::exists(setup.Logo) ? ReadLogo(setup.Logo, image_->size()) : QPixmap());
}

void TFirmInfoDlg::Apply(TqxfSetup& setup) const {
    for (size_t i = 0; i < edits_.size(); ++i)
        setup.*kFields[i].Field = edits_[i]->text();
    // The logo path is stored exactly as typed, even when it names no file or an unreadable one;
    // only SetLogoFile checks the picture.
    setup.Logo = logo_->text();
}

bool TFirmInfoDlg::SetLogoFile(const QString& fileName) {
    // A relative name is made absolute against the current folder before reading, and that
    // absolute path is what the field stores.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    const QPixmap picture = ReadLogo(path, image_->size());
    // On failure neither the logo field nor the preview changes.
    if (picture.isNull()) {
        ShowError(
            Format("Не удалось прочитать рисунок из файла [%s]: формат не поддерживается или файл "
                   "поврежден. Логотип не изменен.",
                   QDir::toNativeSeparators(path)));
        return false;
    }
    logo_->setText(path);
    showLogo(picture);
    return true;
}

void TFirmInfoDlg::ChooseLogo() {
    // With an empty field no start folder is passed, leaving the file dialog's own default;
    // otherwise it opens in the folder of the current logo path.
    const QString start = QFileInfo(logo_->text()).absolutePath();
    const QString fileName = QFileDialog::getOpenFileName(this, QStringLiteral("Логотип"),
                                                          logo_->text().isEmpty() ? QString() : start, LogoFilter());
    // Cancelling the file dialog returns an empty name, and nothing changes.
    if (!fileName.isEmpty()) SetLogoFile(fileName);
}

bool TFirmInfoDlg::Execute() {
    // The settings are read from Setup() each time the dialog opens and written back only when it
    // is accepted, so Cancel discards every edit.
    Fill(Setup());
    CenterOn(*this, parentWidget());
    if (exec() != QDialog::Accepted) return false;
    Apply(Setup());
    return true;
}

// Registered at program start under the action name "FirmNameItem"; the command's caption is not
// used here.
QX_DIALOG_COMMAND(FirmNameItem, [](TMainForm& frame, const QString&) {
    TFirmInfoDlg dialog(&frame);
    return dialog.Execute();
})

}  // namespace qx
