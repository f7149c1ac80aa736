// banner_thread.cpp — the banner thread's cycles and its calls onto the user-interface thread.
#include "banner/banner_thread.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <memory>

namespace qx {

namespace {

// A banner is handed on at each tick whose remaining count is a multiple of this, so with 1000 ms
// ticks one banner comes every 12 seconds.
constexpr int kTicksPerBanner = 12;
constexpr int kFirstCycleTicks = 12;
// Cycles after the first run 300 ticks, which at 12 ticks per banner gives 25 banners per cycle,
// with the enabled check between cycles.
constexpr int kLaterCycleTicks = 300;

}  // namespace

TqxfThread::TqxfThread(QObject* parent) : QThread(parent) {}

TqxfThread::~TqxfThread() {
    Terminate();
}

bool TqxfThread::LoadBanners() {
    banners_.clear();
    // Set before the try, so a failed append leaves -1, which run() reads as nothing to show.
    currentIndex_ = -1;
    try {
        banners_.push_back(TqxfBannerItem{QDate(2050, 1, 1), QString::fromLatin1(kBuiltInBannerLink), QString(),
                                          QString::fromLatin1(kBuiltInBannerFile)});
        currentIndex_ = 0;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TqxfThread::SetEnabled(bool enabled) {
    enabled_ = enabled;
    // The wake is sent under the mutex, so a sleepTick that waits for enabling cannot miss it.
    QMutexLocker lock(&mutex_);
    wake_.wakeAll();
}

void TqxfThread::Terminate() {
    {
        // Setting the flag under the mutex means a thread between its check and its wait either
        // sees it or is woken.
        QMutexLocker lock(&mutex_);
        terminate_ = true;
        wake_.wakeAll();
    }
    if (isRunning()) wait();
}

void TqxfThread::ShowNextBanner() {
    if (banners_.empty()) return;
    // The index wraps here. With one banner it is 1 after the first show, so the next call resets
    // it and shows banner 0 again.
    if (currentIndex_ < 0 || currentIndex_ >= static_cast<int>(banners_.size())) currentIndex_ = 0;
    const TqxfBannerItem& banner = banners_[static_cast<size_t>(currentIndex_.load())];
    ++currentIndex_;
    if (sink_) sink_(banner.File, banner.Link);
}

void TqxfThread::sleepTick(bool untilEnabled) {
    // One deadline covers the whole tick: a spurious wake-up waits again only for the time that
    // remains, and a timeout ends the loop.
    QDeadlineTimer deadline(tickMs_);
    QMutexLocker lock(&mutex_);
    while (!terminated() && !(untilEnabled && enabled_))
        if (!wake_.wait(&mutex_, deadline)) break;
}

void TqxfThread::callOnUiThread(std::function<void()> work) {
    // The wait ends when the work has run or the thread is asked to end: the user-interface thread
    // may be waiting for this thread to end, and must never wait for a call it cannot run.
    struct Done {
        bool value = false;
    };
    // Shared, so the queued call can still set it after this wait has ended on termination.
    auto done = std::make_shared<Done>();
    QMetaObject::invokeMethod(
        this,
        [this, done, work = std::move(work)] {
            work();
            QMutexLocker lock(&mutex_);
            done->value = true;
            wake_.wakeAll();
        },
        Qt::QueuedConnection);
    QMutexLocker lock(&mutex_);
    while (!done->value && !terminated())
        wake_.wait(&mutex_);
}

void TqxfThread::run() {
    resetDone_ = false;
    int cycle = kFirstCycleTicks;
    while (!terminated()) {
        while (!enabled_ && !terminated())
            sleepTick(true);
        // Counting down from 12, tick 12 shows a banner before the first sleep, so the first
        // banner appears at once after enabling. A cycle of 300 shows at ticks 300, 288, … 12.
        for (int tick = cycle; tick >= 1 && !terminated(); --tick) {
            if (tick % kTicksPerBanner == 0 && currentIndex_ != -1) callOnUiThread([this] { ShowNextBanner(); });
            sleepTick(false);
        }
        // After the first cycle only, the index goes back to 0 on the user-interface thread, so
        // the later cycles start at the first banner.
        if (!resetDone_ && !terminated()) {
            callOnUiThread([this] {
                if (!banners_.empty()) currentIndex_ = 0;
            });
            resetDone_ = true;
        }
        cycle = kLaterCycleTicks;
    }
}

}  // namespace qx
