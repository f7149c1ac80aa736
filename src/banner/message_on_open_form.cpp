// message_on_open_form.cpp — the layout of the information window.
#include "banner/message_on_open_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "banner/white_window.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

// The window system draws no frame; MakeWhiteBoxWindow puts the box around the content instead.
TMessageOnOpenForm::TMessageOnOpenForm(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("MessageOnOpenForm"));
    setWindowTitle(QStringLiteral("Информация"));
    QFrame* frame = MakeWhiteBoxWindow(*this);

    headline_ = new QLabel(QStringLiteral("ВНИМАНИЕ! ИНФОРМАЦИЯ ДЛЯ ПОЛЬЗОВАТЕЛЯ."), frame);
    headline_->setObjectName(QStringLiteral("HeadLab"));
    headline_->setAlignment(Qt::AlignCenter);
    QFont bold = headline_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    headline_->setFont(bold);
    headline_->setStyleSheet(QStringLiteral("color: #c00000;"));

    memo_ = new QPlainTextEdit(frame);
    memo_->setObjectName(QStringLiteral("MessageMemo"));
    memo_->setReadOnly(true);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #ffffc0; color: black; }"));
    // The read-only text area takes the headline as its accessible name.
    memo_->setAccessibleName(headline_->text());
    headline_->setBuddy(memo_);

    ok_ = new QPushButton(QStringLiteral("OK"), frame);
    ok_->setObjectName(QStringLiteral("OkBut"));
    // As the default button, OK is pressed by Enter anywhere in the window, which accepts the
    // dialog.
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(headline_);
    // Stretch 1: the text area takes all extra height, while the headline and the button row keep
    // theirs.
    layout->addWidget(memo_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The starting size, which the frame and its layout fill.
    resize(480, 300);
}

void TMessageOnOpenForm::SetMessage(const QString& text) {
    QString shown = text;
    // Windows line ends become single line breaks before the text goes into the read-only area.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo_->setPlainText(shown);
}

void TMessageOnOpenForm::Execute(const QString& text) {
    SetMessage(text);
    // The text is set before centring. OK gets the focus, so a single Enter closes the window.
    CenterOn(*this, parentWidget());
    ok_->setFocus();
    exec();
}

}  // namespace qx
