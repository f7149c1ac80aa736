// change_furn_dlg.cpp — the article line dialog.
#include "ui/change_furn_dlg.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalog/data_module.h"
#include "common/format.h"
#include "ui/select_article_dlg.h"
#include "ui/widgets/catalog_grid_model.h"
#include "ui/widgets/dialog_buttons.h"
#include "ui/widgets/number_edit.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

// Builds five fields in a form. The article row puts the line edit beside a "..." button. F4 and
// the button both open the same article picker.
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
    // With WidgetShortcut, F4 fires only while the article field has focus, so F4 pressed in any
    // other field of the dialog does nothing here.
    pick->setShortcutContext(Qt::WidgetShortcut);
    articleEdit_->addAction(pick);
    connect(pick, &QAction::triggered, this, &TChangeFurnDlg::ArticleEditButtonClick);
    // The quantity and side number use the same range, -9999 to 99999, so negative values pass the
    // spin boxes.
    numEdit_ = NewIntegerEdit(this, QStringLiteral("NumEdit"), -9999, 99999);
    lenEdit_ = NewDecimalEdit(this, QStringLiteral("LenEdit"), 5, 1);
    commentEdit_ = new QLineEdit(this);
    commentEdit_->setObjectName(QStringLiteral("CommentEdit"));
    sideNoEdit_ = NewIntegerEdit(this, QStringLiteral("SideNoEdit"), -9999, 99999);

    auto* articleRow = new QHBoxLayout;
    articleRow->setSpacing(2);
    articleRow->addWidget(articleEdit_, 1);
    articleRow->addWidget(articleButton_);
    auto* form = new QFormLayout;
    // The label is the buddy of the field itself even when the row shown is a compound layout, so
    // the & mnemonic (for example Alt+А) moves focus into the edit rather than to the button.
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

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(NewDialogButtons(*this, QStringLiteral("OK"), QStringLiteral("Отмена")).Row);
    // The width is at least 380 px and the height is what the layout asks for.
    resize(sizeHint().expandedTo(QSize(380, 0)));
}

TChangeFurnDlg::~TChangeFurnDlg() = default;

void TChangeFurnDlg::Fill(const TFurnLine& line) {
    articleEdit_->setText(line.Article);
    sideNoEdit_->setValue(line.SideNo);
    commentEdit_->setText(line.Comment);
    // The length is shown with one decimal, so 12.34 appears as "12.3", and Line reads back 12.3
    // even if the user never touched the field.
    lenEdit_->setText(Format("%.1f", line.Length));
    numEdit_->setValue(line.Count);
}

TFurnLine TChangeFurnDlg::Line() const {
    TFurnLine line;
    // Only the article is trimmed. The comment keeps its spaces as typed.
    line.Article = articleEdit_->text().trimmed();
    line.SideNo = sideNoEdit_->value();
    line.Comment = commentEdit_->text();
    line.Length = 0;
    ReadDecimal(*lenEdit_, line.Length);
    line.Count = numEdit_->value();
    return line;
}

// The caller's line is overwritten only on OK. Cancel leaves it exactly as passed in.
bool TChangeFurnDlg::Execute(TFurnLine& line) {
    Fill(line);
    CenterOn(*this, parentWidget());
    articleEdit_->setFocus();
    if (exec() != QDialog::Accepted) return false;
    line = Line();
    return true;
}

void TChangeFurnDlg::ArticleEditButtonClick() {
    // The catalog model is built on the first click and kept for the dialog's lifetime, so later
    // clicks reuse it.
    if (!articles_) articles_ = std::make_unique<TCatalogGridModel>(DM().T_Catalog);
    TSelectArticleDlg picker(this);
    TCatalogPickerDlg::Request request;
    request.Source = articles_.get();
    request.KeyField = QStringLiteral("ID");
    request.GroupToExpand = 0;
    request.GroupToSelect = 0;
    request.Columns = {{QStringLiteral("ID"), 20, QStringLiteral("Артикул")},
                       {QStringLiteral("Name"), 60, QStringLiteral("Наименование")}};
    // The field is replaced only when the picker returns OK with a non-empty key. Cancelling, or
    // choosing nothing, keeps the typed article.
    if (picker.Execute(request, QString(), QStringLiteral("ID")) && !picker.ChosenKey().isEmpty())
        articleEdit_->setText(picker.ChosenKey());
}

}  // namespace qx
