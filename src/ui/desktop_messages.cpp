// desktop_messages.cpp — message boxes, the row choice and the override cursor.
#include "ui/desktop_messages.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/btn_dlg2.h"

namespace qx {

namespace {

QString shownText(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

// Shows the arrow while a box is open when another cursor is on.
class ArrowWhileOpen {
public:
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

void name(QMessageBox& box, QMessageBox::StandardButton button, const char* text, const char* objectName) {
    if (QAbstractButton* b = box.button(button)) {
        b->setText(QString::fromUtf8(text));
        b->setObjectName(QString::fromLatin1(objectName));
    }
}

// The alternatives of a choice in a grid; the current row is the answer, confirmed or not.
class RowChoiceDialog : public QDialog {
public:
    RowChoiceDialog(const ChoiceRequest& request, QWidget* owner) : QDialog(owner) {
        setObjectName(QStringLiteral("RowChoiceDlg"));
        setWindowTitle(request.Caption);
        auto* label = new QLabel(shownText(request.Text), this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        grid_ = new QTreeWidget(this);
        grid_->setObjectName(QStringLiteral("ChoiceGrid"));
        grid_->setRootIsDecorated(false);
        grid_->setAllColumnsShowFocus(true);
        grid_->setHeaderLabels(request.Columns);
        grid_->setColumnCount(std::max<int>(1, static_cast<int>(request.Columns.size())));
        for (const QStringList& row : request.Rows)
            grid_->addTopLevelItem(new QTreeWidgetItem(row));
        if (request.Current >= 0 && request.Current < grid_->topLevelItemCount())
            grid_->setCurrentItem(grid_->topLevelItem(request.Current));
        grid_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        label->setBuddy(grid_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(grid_, &QTreeWidget::itemActivated, this, &QDialog::accept);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label);
        layout->addWidget(grid_, 1);
        layout->addWidget(buttons);
        resize(560, 320);
    }
    int CurrentRow() const { return grid_->indexOfTopLevelItem(grid_->currentItem()); }

private:
    QTreeWidget* grid_;
};

}  // namespace

QWidget* MessageOwner() {
    if (QWidget* active = QApplication::activeModalWidget()) return active;
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top) && top->isVisible()) return top;
    return nullptr;
}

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
    box.setTextFormat(Qt::PlainText);
    name(box, QMessageBox::Ok, "OK", "OkBut");
    box.exec();
}

bool DesktopMessageHandler::Confirm(const QString& text, bool abortButton) {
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
    box.setEscapeButton(other);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Ok);
}

int DesktopMessageHandler::Buttons(const QString& text, const QString& first, const QString& second,
                                   const QString& caption) {
    QApplication::beep();
    ArrowWhileOpen arrow;
    TBtnDlg2 dialog(MessageOwner());
    return dialog.Execute(text, first, second, caption);
}

int DesktopMessageHandler::ChooseRow(const ChoiceRequest& request) {
    ArrowWhileOpen arrow;
    RowChoiceDialog dialog(request, MessageOwner());
    dialog.exec();
    return dialog.CurrentRow();
}

void DesktopMessageHandler::SetWaitCursor(bool wait) {
    if (wait)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

}  // namespace qx
