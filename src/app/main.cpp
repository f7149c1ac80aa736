// main.cpp — quarnix, the desktop program: the process entry.
#include <QApplication>
#include <QIcon>

#include "shell/startup.h"
#include "ui/desktop_messages.h"
#include "ui/desktop_program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quarnix"));
    QApplication::setOrganizationName(QStringLiteral("Tarkon"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ui/quarnix.svg")));
    QApplication::setQuitOnLastWindowClosed(false);  // the run ends when the main window closes
    qx::DesktopMessageHandler messages;
    qx::ScopedMessageHandler handler(messages);
    qx::InitializePaths(qx::DesktopArguments(QApplication::arguments()));
    const int status = qx::RunDesktopProgram();
    qx::ShutdownPaths();
    return status;
}
