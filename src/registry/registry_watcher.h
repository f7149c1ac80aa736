// registry_watcher.h — asks whether the registry changed on a thread of its own, so that a window
// that wants to know never waits for a slow or silent server.
#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "registry/registry_connection.h"

namespace qx {

class TqxfOrderRegistry;

class TRegistryWatcher {
public:
    // The answer to one question: the registry's change stamp (ChangeStamp, of the watcher's own
    // connection: compare it with its earlier answers only), or why there is none.
    struct TAnswer {
        QString Stamp;
        QString Fault;  // the registry's message when it could not be asked
    };
    using Handler = std::function<void(const TAnswer&)>;

    // Opens its own connection to the registry (registry.sqlite in the directory, or the server of
    // the address) when first asked. Answers are handed to `handler` on the thread of `receiver`,
    // through its event loop, as long as the receiver lives.
    TRegistryWatcher(const QString& registryDir, const QString& registryURL, QObject* receiver, Handler handler,
                     const TRegistryTimeouts& timeouts = {});
    // Ends a question that waits for the server and the thread.
    ~TRegistryWatcher();
    TRegistryWatcher(const TRegistryWatcher&) = delete;
    TRegistryWatcher& operator=(const TRegistryWatcher&) = delete;

    // Asks for the change stamp; nothing while a question is open.
    void Ask();
    // How long the open question has waited, in milliseconds; 0 when none is open.
    qint64 WaitingMs() const;

private:
    void run();

    const QString registryDir_;
    const QString registryURL_;
    const TRegistryTimeouts timeouts_;
    QPointer<QObject> receiver_;
    Handler handler_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool asked_ = false;
    bool open_ = false;
    bool stop_ = false;
    std::chrono::steady_clock::time_point askedAt_;
    TqxfOrderRegistry* registry_ = nullptr;  // the thread's, while it exists (for Interrupt)
    std::thread thread_;
};

}  // namespace qx
