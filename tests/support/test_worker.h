// test_worker.h — helper processes of a test program: the program started again with
// "--qx-worker NAME ARG…" runs the worker registered under NAME instead of its tests, so that a test
// can have several processes work on one registry or one order file at once.
#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

namespace qx {

// A worker gets its arguments and returns the process's exit status.
using TestWorker = int (*)(const QStringList& args);

struct TestWorkerRegistrar {
    TestWorkerRegistrar(const char* name, TestWorker worker);
};

// Defines and registers a worker in any test file:
//   QX_TEST_WORKER(holdLock) { …; return 0; }      // the body sees `args`
#define QX_TEST_WORKER(name)                                                      \
    static int name##Worker(const QStringList& args);                             \
    static const ::qx::TestWorkerRegistrar name##Registrar(#name, &name##Worker); \
    static int name##Worker([[maybe_unused]] const QStringList& args)

// Starts this test program as the worker NAME with the arguments (stdout and stderr kept apart).
void StartTestWorker(QProcess& process, const QString& name, const QStringList& args);

// For the test main: whether the arguments ask for a worker, and running it (its exit status; 3
// for a name that no worker has).
bool IsTestWorkerCall(int argc, char** argv);
int RunTestWorker(int argc, char** argv);

}  // namespace qx
