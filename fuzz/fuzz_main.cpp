// fuzz_main.cpp — the libFuzzer program of one target (QX_FUZZ_TARGET): an offscreen Qt GUI
// application and the fuzz world made once, then every input handed to the target's harness.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "harness/fuzz_targets.h"
#include "harness/fuzz_world.h"

namespace {
const qx::fuzz::FuzzTarget* target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt gets only the program name: the arguments are libFuzzer's.
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    static QGuiApplication app(qtArgc, qtArgv);
    // Questions and boxes outside an input (there should be none) are recorded, never printed.
    static qx::RecordingMessageHandler quiet;
    qx::SetMessageHandler(&quiet);
    target = qx::fuzz::FindFuzzTarget(QStringLiteral(QX_FUZZ_TARGET));
    if (!target) {
        std::fprintf(stderr, "unknown fuzz target %s\n", QX_FUZZ_TARGET);
        std::abort();
    }
    static qx::fuzz::FuzzWorld world;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    target->Run(data, size);
    return 0;
}
