// btn_dlg2.cpp — the layout of the two-button question.
#include "ui/btn_dlg2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/widgets/window_geometry.h"

namespace qx {

// Builds the fixed layout once; Fill supplies the caption, the text and the button captions for
// each showing.
TBtnDlg2::TBtnDlg2(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("BtnDlg2"));
    setWindowTitle(QStringLiteral("Диалог"));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("IconImage"));
    // The icon takes the style's standard question icon at the style's message-box icon size, so
    // it matches the platform's own message boxes.
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);

    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("TextLab"));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignCenter);
    // Long questions wrap, and the minimum width keeps a short question from shrinking the window
    // to a narrow strip.
    text_->setMinimumWidth(320);

    first_ = new QPushButton(this);
    first_->setObjectName(QStringLiteral("FirstBut"));
    first_->setDefault(true);
    second_ = new QPushButton(this);
    second_->setObjectName(QStringLiteral("SecondBut"));
    // The two buttons end the dialog with 1 and 2 as their results.
    connect(first_, &QPushButton::clicked, this, [this] { done(1); });
    connect(second_, &QPushButton::clicked, this, [this] { done(2); });
    // Any other result, such as a reject from Esc or the close button, is stored as 0, so answer_
    // only ever holds 0, 1 or 2.
    connect(this, &QDialog::finished, this, [this](int result) { answer_ = result == 1 || result == 2 ? result : 0; });

    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(icon);
    top->addWidget(text_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(first_);
    buttons->addWidget(second_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(14);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
}

// An empty caption falls back to the default title. Windows line breaks become single line breaks,
// and answer_ is reset so Answer() reads 0 until the next showing ends.
void TBtnDlg2::Fill(const QString& text, const QString& first, const QString& second, const QString& caption) {
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Диалог") : caption);
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text_->setText(shown);
    first_->setText(first);
    second_->setText(second);
    answer_ = 0;
}

// adjustSize runs before centring, so the window is centred with the size its new text needs; the
// first button gets focus, matching its default role.
int TBtnDlg2::Execute(const QString& text, const QString& first, const QString& second, const QString& caption) {
    Fill(text, first, second, caption);
    adjustSize();
    CenterOn(*this, parentWidget());
    first_->setFocus();
    exec();
    return answer_;
}

}  // namespace qx
