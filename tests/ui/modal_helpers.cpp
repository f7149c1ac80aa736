// modal_helpers.cpp — the event pump and the modal window closer.
#include "modal_helpers.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

namespace qx {

// Each round delivers what is already posted, then the deferred deletions that processEvents
// leaves pending outside a running loop, then up to 20 ms of other events so due timers fire.
// Later rounds run the work that earlier rounds posted.
void Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// The timer is owned by qApp and polls every 10 ms because the modal's own loop runs inside the
// caller. It skips modals of other classes. It stops and is queued for deletion before the action
// runs, so a modal the action leads to, or an OnNextModal the action arms, is never met by this
// timer again.
void OnNextModal(const char* className, std::function<void(QWidget&)> action, int* opened) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, className, action = std::move(action), opened] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->inherits(className)) return;
        timer->stop();
        timer->deleteLater();
        if (opened) ++*opened;
        action(*modal);
        // The window is closed only if the action left it shown and still the active modal, so an
        // accept or reject done by the action is not repeated.
        if (modal->isVisible() && QApplication::activeModalWidget() == modal) modal->close();
    });
    timer->start();
}

// Example: "A2" typed into a save dialog with suffix qfo370 whose folder is /o gives /o/A2.qfo370.
// Only the file part is checked for a dot, and cleanPath folds any "..".
QStringList AnswerFileDialog(const QFileDialog& dialog, const QString& typed) {
    if (typed.isEmpty()) return {};
    QString name = QDir::isAbsolutePath(typed) ? typed : dialog.directory().filePath(typed);
    if (dialog.acceptMode() == QFileDialog::AcceptSave && !dialog.defaultSuffix().isEmpty() &&
        !QFileInfo(name).fileName().contains(QLatin1Char('.')))
        name += QLatin1Char('.') + dialog.defaultSuffix();
    return {QDir::cleanPath(name)};
}

}  // namespace qx
