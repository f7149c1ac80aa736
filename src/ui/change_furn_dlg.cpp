// change_furn_dlg.cpp — the article line dialog.
#include "ui/change_furn_dlg.h"

#include <QAction>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalog/data_module.h"
#include "common/format.h"
#include "ui/select_article_dlg.h"
#include "ui/widgets/catalog_grid_model.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

namespace {

QSpinBox* integerEdit(QWidget* parent, const char* name) {
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setRange(-9999, 99999);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

}  // namespace

TChangeFurnDlg::TChangeFurnDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ChangeFurnDlg"));
    setWindowTitle(QStringLiteral("Изменить"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    articleEdit_ = new QLineEdit(this);
    articleEdit_->setObjectName(QStringLiteral("ArticleEdit"));
    articleButton_ = new QToolButton(this);
    articleButton_->setObjectName(QStringLiteral("ArticleEditButton"));
    articleButton_->setText(QStringLiteral("..."));
    articleButton_->setToolTip(QStringLiteral("Список артикулов (F4)"));
    connect(articleButton_, &QToolButton::clicked, this, &TChangeFurnDlg::ArticleEditButtonClick);
    auto* pick = new QAction(articleEdit_);
    pick->setShortcut(Qt::Key_F4);
    pick->setShortcutContext(Qt::WidgetShortcut);
    articleEdit_->addAction(pick);
    connect(pick, &QAction::triggered, this, &TChangeFurnDlg::ArticleEditButtonClick);
    numEdit_ = integerEdit(this, "NumEdit");
    lenEdit_ = new QLineEdit(this);
    lenEdit_->setObjectName(QStringLiteral("LenEdit"));
    lenEdit_->setMaxLength(7);
    lenEdit_->setAlignment(Qt::AlignRight);
    auto* validator = new QDoubleValidator(0, 99999, 1, lenEdit_);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale(QLocale::Russian));
    lenEdit_->setValidator(validator);
    commentEdit_ = new QLineEdit(this);
    commentEdit_->setObjectName(QStringLiteral("CommentEdit"));
    sideNoEdit_ = integerEdit(this, "SideNoEdit");

    auto* articleRow = new QHBoxLayout;
    articleRow->setSpacing(2);
    articleRow->addWidget(articleEdit_, 1);
    articleRow->addWidget(articleButton_);
    auto* form = new QFormLayout;
    auto addRow = [&](const char* caption, QWidget* field, QLayout* row = nullptr) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(field);
        if (row)
            form->addRow(label, row);
        else
            form->addRow(label, field);
    };
    addRow("&Артикул", articleEdit_, articleRow);
    addRow("&Количество", numEdit_);
    addRow("&L, мм", lenEdit_);
    addRow("К&омментарий", commentEdit_);
    addRow("&Сторона №", sideNoEdit_);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkBut"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBut"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(sizeHint().expandedTo(QSize(380, 0)));
}

TChangeFurnDlg::~TChangeFurnDlg() = default;

void TChangeFurnDlg::Fill(const TFurnLine& line) {
    articleEdit_->setText(line.Article);
    sideNoEdit_->setValue(line.SideNo);
    commentEdit_->setText(line.Comment);
    lenEdit_->setText(Format("%.1f", line.Length));
    numEdit_->setValue(line.Count);
}

TFurnLine TChangeFurnDlg::Line() const {
    TFurnLine line;
    line.Article = articleEdit_->text().trimmed();
    line.SideNo = sideNoEdit_->value();
    line.Comment = commentEdit_->text();
    long double length = 0;
    line.Length = TryParseFloat(lenEdit_->text(), length) ? static_cast<float>(length) : 0;
    line.Count = numEdit_->value();
    return line;
}

bool TChangeFurnDlg::Execute(TFurnLine& line) {
    Fill(line);
    CenterOn(*this, parentWidget());
    articleEdit_->setFocus();
    if (exec() != QDialog::Accepted) return false;
    line = Line();
    return true;
}

void TChangeFurnDlg::ArticleEditButtonClick() {
    if (!articles_) articles_ = std::make_unique<TCatalogGridModel>(DM().T_Catalog);
    TSelectArticleDlg picker(this);
    TCatalogPickerDlg::Request request;
    request.Source = articles_.get();
    request.KeyField = QStringLiteral("ID");
    request.GroupToExpand = 0;
    request.GroupToSelect = 0;
    request.Columns = {{QStringLiteral("ID"), 20, QStringLiteral("Артикул")},
                       {QStringLiteral("Name"), 60, QStringLiteral("Наименование")}};
    if (picker.Execute(request, QString(), QStringLiteral("ID")) && !picker.ChosenKey().isEmpty())
        articleEdit_->setText(picker.ChosenKey());
}

}  // namespace qx
