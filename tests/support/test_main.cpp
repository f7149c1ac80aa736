// test_main.cpp — runs GoogleTest inside an offscreen QGuiApplication with a recording message handler,
// or one helper process of a test (test_worker.h).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>

#include "common/messages.h"
#include "support/test_worker.h"
#include "support/thread_exit.h"

namespace {

// A scripted answer that the question cannot get fails the test that scripted it.
void failOnAnswerFault(const QString& fault) {
    ADD_FAILURE() << fault.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    qx::WaitForOtherThreadsAtExit();
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A helper process of a test (test_worker.h) runs its worker instead of the tests.
    if (qx::IsTestWorkerCall(argc, argv)) {
        QGuiApplication app(argc, argv);
        return qx::RunTestWorker(argc, argv);
    }
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    // Nothing in a test may block on a question: unscripted questions get the recorder's defaults.
    qx::RecordingMessageHandler fallback;
    qx::SetMessageHandler(&fallback);
    qx::RecordingMessageHandler::SetAnswerFaultHandler(failOnAnswerFault);
    int rc = RUN_ALL_TESTS();
    qx::SetMessageHandler(nullptr);
    return rc;
}
