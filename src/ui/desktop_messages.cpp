// desktop_messages.cpp — message boxes, the row choice and the override cursor.
#include "ui/desktop_messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

#include "ui/btn_dlg2.h"
#include "ui/db_lookup2_dlg.h"

namespace qx {

namespace {

// Each "\r\n" pair becomes a single "\n" before the text reaches a box; a lone "\r" is left as it
// is.
QString shownText(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

// Shows the arrow while a box is open when another cursor is on.
class ArrowWhileOpen {
public:
    // The arrow is pushed only when some override cursor is on and it is not already the arrow.
    // active_ records the push, so the destructor pops only what this object pushed and the
    // caller's wait cursor returns afterwards.
    ArrowWhileOpen() {
        const QCursor* current = QGuiApplication::overrideCursor();
        if (current && current->shape() != Qt::ArrowCursor) {
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
            active_ = true;
        }
    }
    ~ArrowWhileOpen() {
        if (active_) QGuiApplication::restoreOverrideCursor();
    }
    ArrowWhileOpen(const ArrowWhileOpen&) = delete;
    ArrowWhileOpen& operator=(const ArrowWhileOpen&) = delete;

private:
    bool active_ = false;
};

// Confirm, and any other kind not listed, gets the question icon.
QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Info:
            return QMessageBox::Information;
        default:
            return QMessageBox::Question;
    }
}

// The standard button gets a new text and object name. A button the box does not have is skipped.
void name(QMessageBox& box, QMessageBox::StandardButton button, const char* text, const char* objectName) {
    if (QAbstractButton* b = box.button(button)) {
        b->setText(QString::fromUtf8(text));
        b->setObjectName(QString::fromLatin1(objectName));
    }
}

// The window manager cuts a caption wider than its window: a box is at least as wide as its caption
// in a bold title font, with room for the window icon and the title buttons.
void widenForCaption(QMessageBox& box) {
    // This works only when the box's layout is a grid. A spacer spanning all columns in a new
    // bottom row keeps the box at least as wide as the caption. For example, a 24 px title bar
    // adds 120 px to the bold caption's width.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont title = box.font();
    title.setBold(true);
    const int room = 5 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int wanted = QFontMetrics(title).horizontalAdvance(box.windowTitle()) + room;
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

// The owner is chosen in this order: the active modal widget, then the active window, then the
// first visible main window. With none of these, the box has no owner.
QWidget* MessageOwner() {
    if (QWidget* active = QApplication::activeModalWidget()) return active;
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top) && top->isVisible()) return top;
    return nullptr;
}

// Confirm, and any kind not listed, gets the confirmation caption.
QString DesktopMessageHandler::Caption(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning:
            return QStringLiteral("Предупреждение");
        case MessageKind::Error:
            return QStringLiteral("Ошибка");
        case MessageKind::Info:
            return QStringLiteral("Информация");
        default:
            return QStringLiteral("Подтверждение");
    }
}

void DesktopMessageHandler::Show(MessageKind kind, const QString& text) {
    // The exclamation sound before a warning, the asterisk before an error; none for information.
    if (kind == MessageKind::Warning || kind == MessageKind::Error) QApplication::beep();
    ArrowWhileOpen arrow;
    QMessageBox box(iconOf(kind), Caption(kind), shownText(text), QMessageBox::Ok, MessageOwner());
    box.setObjectName(QStringLiteral("MessageBox"));
    // Plain text makes "<" and "&" in messages show literally instead of as markup.
    box.setTextFormat(Qt::PlainText);
    name(box, QMessageBox::Ok, "OK", "OkBut");
    // This is called after the text and buttons are set, so the spacer is added to the finished
    // grid.
    widenForCaption(box);
    box.exec();
}

bool DesktopMessageHandler::Confirm(const QString& text, bool abortButton) {
    // Only the variant with an abort button beeps.
    if (abortButton) QApplication::beep();
    ArrowWhileOpen arrow;
    const QMessageBox::StandardButton other = abortButton ? QMessageBox::Abort : QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, Caption(MessageKind::Confirm), shownText(text), QMessageBox::Ok | other,
                    MessageOwner());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    name(box, QMessageBox::Ok, "OK", "OkBut");
    if (abortButton)
        name(box, QMessageBox::Abort, "Прервать", "AbortBut");
    else
        name(box, QMessageBox::Cancel, "Отмена", "CancelBut");
    box.setDefaultButton(QMessageBox::Ok);
    widenForCaption(box);
    // Escape presses Cancel or Abort, so it returns false like a click on that button.
    box.setEscapeButton(other);
    box.exec();
    // Only a click on OK returns true.
    return box.clickedButton() == box.button(QMessageBox::Ok);
}

int DesktopMessageHandler::Buttons(const QString& text, const QString& first, const QString& second,
                                   const QString& caption) {
    // Every two-button question beeps, then goes to TBtnDlg2 under the same owner rule, and its
    // result is returned as it is.
    QApplication::beep();
    ArrowWhileOpen arrow;
    TBtnDlg2 dialog(MessageOwner());
    return dialog.Execute(text, first, second, caption);
}

// The question beeps and shows no standard buttons; every button comes from the list.
int DesktopMessageHandler::Question(const QString& text, const QStringList& buttons, const QString& caption) {
    QApplication::beep();
    ArrowWhileOpen arrow;
    QMessageBox box(QMessageBox::Question, caption, shownText(text), QMessageBox::NoButton, MessageOwner());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> added;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const bool last = i == buttons.size() - 1;
        // The first button gets YesRole and is the default, the last gets RejectRole and is the
        // escape, and the others get NoRole. A single button is both default and escape.
        const QMessageBox::ButtonRole role = i == 0 ? QMessageBox::YesRole
                                             : last ? QMessageBox::RejectRole
                                                    : QMessageBox::NoRole;
        QPushButton* button = box.addButton(buttons.at(i), role);
        button->setObjectName(QStringLiteral("QuestionBut%1").arg(i + 1));
        added << button;
        if (i == 0) box.setDefaultButton(button);
        if (last) box.setEscapeButton(button);
    }
    widenForCaption(box);
    box.exec();
    // The result counts buttons from 1. For example, with "Да", "Нет", "Отмена", clicking "Нет"
    // gives 2 and Escape gives 3. If no listed button was clicked, indexOf gives -1, so the result
    // is 0.
    return static_cast<int>(added.indexOf(box.clickedButton())) + 1;
}

int DesktopMessageHandler::ChooseRow(const ChoiceRequest& request) {
    // The row choice also shows the arrow over a busy cursor and uses the same owner rule as the
    // boxes.
    ArrowWhileOpen arrow;
    return TDBLookup2Dlg::ChooseRow(request, MessageOwner());
}

// The wait cursor goes on Qt's override stack. Each true call needs exactly one later false call
// to pop it.
void DesktopMessageHandler::SetWaitCursor(bool wait) {
    if (wait)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

}  // namespace qx
