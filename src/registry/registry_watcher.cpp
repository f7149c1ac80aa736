// registry_watcher.cpp — the change stamp asked on a thread with a connection of its own.
#include "registry/registry_watcher.h"

#include <QMetaObject>
#include <exception>

#include "common/error.h"
#include "registry/order_registry.h"

namespace qx {

TRegistryWatcher::TRegistryWatcher(const QString& registryDir, const QString& registryURL, QObject* receiver,
                                   Handler handler, const TRegistryTimeouts& timeouts)
    : registryDir_(registryDir),
      registryURL_(registryURL),
      timeouts_(timeouts),
      receiver_(receiver),
      handler_(std::move(handler)),
      thread_([this] { run(); }) {}

TRegistryWatcher::~TRegistryWatcher() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        if (registry_) registry_->Interrupt();
    }
    wake_.notify_all();
    thread_.join();
}

void TRegistryWatcher::Ask() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (open_ || stop_) return;
        asked_ = open_ = true;
        askedAt_ = std::chrono::steady_clock::now();
    }
    wake_.notify_all();
}

qint64 TRegistryWatcher::WaitingMs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return 0;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - askedAt_).count();
}

void TRegistryWatcher::run() {
    std::unique_ptr<TqxfOrderRegistry> registry;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return asked_ || stop_; });
            if (stop_) break;
            asked_ = false;
        }
        TAnswer answer;
        try {
            if (!registry) {
                registry = std::make_unique<TqxfOrderRegistry>(registryDir_, registryURL_, timeouts_);
                std::lock_guard<std::mutex> lock(mutex_);
                registry_ = registry.get();
                if (stop_) break;
            }
            answer.Stamp = registry->ChangeStamp();
        } catch (const std::exception& e) {
            answer.Fault = ExceptionText(e);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = false;
            if (stop_) break;
            if (receiver_) {
                Handler handler = handler_;
                QMetaObject::invokeMethod(
                    receiver_, [handler, answer] { handler(answer); }, Qt::QueuedConnection);
            }
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    registry_ = nullptr;
    // The connection goes with the thread that made it.
    registry.reset();
}

}  // namespace qx
