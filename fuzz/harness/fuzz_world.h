// fuzz_world.h — what every fuzz input runs in: the demo catalog with its settings, report templates
// and a demo order, made once per process in a temporary directory and installed as the run's; the
// messages of one input recorded; and what counts as a finding.
#pragma once
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "catalog/data_module.h"
#include "common/error.h"
#include "common/messages.h"
#include "shell/paths.h"
#include "shell/setup.h"

namespace qx {
class TqxfOrder;
class TqxfOrderSelection;
}  // namespace qx

namespace qx::fuzz {

// The demo configuration: catalog.sqlite and QXFurniture.ini in CatalogDir, the demo templates and
// their pictures in ReportDir, the server folders, a demo order with the positions of every demo
// order (OrdersDir/demo.qfo370) and a small order, the first two windows of the first demo order
// (OrdersDir/small.qfo370).
// Its paths, settings and data module are the run's while it lives.
// Needs a Qt GUI application; a world that cannot be made aborts the process.
class FuzzWorld {
public:
    FuzzWorld();
    ~FuzzWorld();
    FuzzWorld(const FuzzWorld&) = delete;
    FuzzWorld& operator=(const FuzzWorld&) = delete;

    // The world of the process; aborts when none lives.
    static FuzzWorld& Current();

    // A directory for the files an input becomes (emptied by nobody; inputs overwrite their files).
    QString ScratchDir() const;
    // The demo order as the file demo.qfo370 holds it: every figure, windows and doors.
    TqxfOrder& DemoOrder() const { return *demoOrder_; }
    QString DemoOrderFile() const;
    // The small order (two windows) as small.qfo370 holds it, and a selection of its positions.
    TqxfOrder& SmallOrder() const { return *smallOrder_; }
    QString SmallOrderFile() const;
    TqxfOrderSelection& SmallSelection() const { return *smallSelection_; }

private:
    QTemporaryDir root_;
    ScopedPaths paths_;  // the run's paths come back when the world goes
    std::unique_ptr<TqxfSetup> setup_;
    std::unique_ptr<ScopedSetup> setupScope_;
    std::unique_ptr<TDM> dm_;
    std::unique_ptr<ScopedDM> dmScope_;
    std::unique_ptr<TqxfOrder> demoOrder_;
    std::unique_ptr<TqxfOrder> smallOrder_;
    std::unique_ptr<TqxfOrderSelection> smallSelection_;
};

// The messages of one input: every message is recorded, every question answered `confirm`.
class InputMessages : public RecordingMessageHandler {
public:
    explicit InputMessages(bool confirm = true) { DefaultConfirm = confirm; }
    // Whether anything reached the user (a box or a question).
    bool AnyShown() const { return !Records.empty(); }

private:
    ScopedMessageHandler scope_{*this};
};

// A finding: prints the target and what went wrong, and aborts (libFuzzer keeps the input).
[[noreturn]] void Finding(const char* target, const QString& what);
inline void Require(bool condition, const char* target, const QString& what) {
    if (!condition) Finding(target, what);
}

// Runs a step of an input. A TqxfError is the system's own message, which the command that started
// the step shows: the step ends there (false). Any other exception is a finding.
template <typename Step>
bool SystemStep(const char* target, Step&& step) {
    try {
        step();
        return true;
    } catch (const TqxfError&) {
        return false;
    } catch (const std::exception& e) {
        Finding(target,
                QStringLiteral("an exception that is not the system's message: ") + QString::fromUtf8(e.what()));
    }
}

// Where two images part, for a finding's text: the offset and the next bytes of each in hex.
QString FirstDifference(const QByteArray& expected, const QByteArray& actual);

// Writes the input into the scratch file `name` and returns its path.
QString WriteInputFile(const QString& name, const uint8_t* data, size_t size);

}  // namespace qx::fuzz
