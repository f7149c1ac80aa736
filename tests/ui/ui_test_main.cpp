// ui_test_main.cpp — runs the desktop program's tests inside an offscreen QApplication with a
// recording message handler, so that no test can block on a question.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "common/messages.h"
#include "support/test_worker.h"
#include "support/thread_exit.h"

namespace {

// The offscreen platform's notes about window features it lacks are noise in the test output.
QtMessageHandler g_qtDefaultHandler = nullptr;
void filterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support")) ||
        message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    if (g_qtDefaultHandler) g_qtDefaultHandler(type, context, message);
}

}  // namespace

namespace {

// A scripted answer that the question cannot get fails the test that scripted it.
void failOnAnswerFault(const QString& fault) {
    ADD_FAILURE() << fault.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    qx::WaitForOtherThreadsAtExit();
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    g_qtDefaultHandler = qInstallMessageHandler(filterQtMessages);
    // A helper process of a test (test_worker.h) runs its worker instead of the tests.
    if (qx::IsTestWorkerCall(argc, argv)) {
        QApplication app(argc, argv);
        return qx::RunTestWorker(argc, argv);
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    qx::RecordingMessageHandler fallback;
    qx::SetMessageHandler(&fallback);
    qx::RecordingMessageHandler::SetAnswerFaultHandler(failOnAnswerFault);
    const int rc = RUN_ALL_TESTS();
    qx::SetMessageHandler(nullptr);
    return rc;
}
