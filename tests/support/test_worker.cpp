// test_worker.cpp — the registered workers and their start.
#include "support/test_worker.h"

#include <QCoreApplication>
#include <QMap>
#include <cstring>

namespace qx {

namespace {

const char* const kWorkerSwitch = "--qx-worker";

// The map is a function-local static, so the registrars that run during static initialization in
// other files find it already constructed, whatever the files' order.
QMap<QString, TestWorker>& workers() {
    static QMap<QString, TestWorker> registered;
    return registered;
}

}  // namespace

TestWorkerRegistrar::TestWorkerRegistrar(const char* name, TestWorker worker) {
    // QMap::insert replaces: a second worker registered under the same name wins.
    workers().insert(QString::fromUtf8(name), worker);
}

void StartTestWorker(QProcess& process, const QString& name, const QStringList& args) {
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Starts the same test binary again; the worker name follows the switch, then the worker's
    // arguments.
    process.start(QCoreApplication::applicationFilePath(),
                  QStringList{QString::fromLatin1(kWorkerSwitch), name} + args);
}

bool IsTestWorkerCall(int argc, char** argv) {
    // Needs both the switch in argv[1] and a name in argv[2].
    return argc >= 3 && std::strcmp(argv[1], kWorkerSwitch) == 0;
}

int RunTestWorker(int argc, char** argv) {
    // An unknown name gives a null function pointer, and with it exit status 3.
    const TestWorker worker = workers().value(QString::fromLocal8Bit(argv[2]));
    if (!worker) return 3;
    QStringList args;
    for (int i = 3; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return worker(args);
}

}  // namespace qx
