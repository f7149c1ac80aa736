// main.cpp — quarnix, the desktop program: the process entry.
#include <QApplication>
#include <QIcon>

#include "common/error.h"
#include "common/messages.h"
#include "shell/startup.h"
#include "ui/desktop_messages.h"
#include "ui/desktop_program.h"

namespace {

// The last net under every event: an error that a window's own handler let through is shown and the
// program goes on, instead of ending without a word (and leaving its temporary folder behind).
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const qx::TqxfError& e) {
            qx::ShowError(e.message());
        } catch (const std::exception& e) {
            qx::ShowError(qx::ExceptionText(e));
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quarnix"));
    QApplication::setOrganizationName(QStringLiteral("Tarkon"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ui/quarnix.svg")));
    QApplication::setQuitOnLastWindowClosed(false);  // the run ends when the main window closes
    // Before any window: the toolkit's own buttons and dialogs speak Russian from the first one on.
    qx::InstallToolkitTranslation();
    qx::DesktopMessageHandler messages;
    qx::ScopedMessageHandler handler(messages);
    qx::InitializePaths(qx::DesktopArguments(QApplication::arguments()));
    const int status = qx::RunDesktopProgram();
    qx::ShutdownPaths();
    return status;
}
