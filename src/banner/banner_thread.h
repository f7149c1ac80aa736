// banner_thread.h — TqxfThread: the background thread that hands the main window its banner every
// 12 seconds once start-up has finished, and the built-in banner list.
#pragma once
#include <QDate>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <functional>
#include <vector>

namespace qx {

// One banner.
struct TqxfBannerItem {
    QDate ValidUntil;  // nothing evaluates it
    QString Link;      // opened when the banner is clicked
    QString Text;
    QString File;  // the banner's picture
};

// The built-in banner of the demo supplier DUV: its picture (built into the program) and its link.
inline constexpr const char* kBuiltInBannerFile = ":/banner/duv_banner.svg";
inline constexpr const char* kBuiltInBannerLink = "https://duv.example/";

class TqxfThread : public QThread {
    Q_OBJECT
public:
    // Receives the banner to show (picture file and link); called on the user-interface thread.
    using BannerSink = std::function<void(const QString& file, const QString& link)>;

    // Creates the empty list; the thread is started by start() and stays idle until enabled.
    explicit TqxfThread(QObject* parent = nullptr);
    // Terminates and joins the thread when it still runs.
    ~TqxfThread() override;

    // Empties the list and appends the built-in banner; false (index -1) when that fails.
    // User-interface thread, before the thread is enabled.
    bool LoadBanners();
    const std::vector<TqxfBannerItem>& Banners() const { return banners_; }
    int CurrentIndex() const { return currentIndex_; }

    void SetBannerSink(BannerSink sink) { sink_ = std::move(sink); }
    // Set by the main window when its start-up step has finished: nothing is shown before.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    // A text for the information window at start-up; no step of the system sets one.
    QString MessageText() const { return messageText_; }
    void SetMessageText(const QString& text) { messageText_ = text; }

    // Asks the thread to end and waits for it; it ends within one tick (at once when sleeping).
    void Terminate();

    // The length of one tick (1000 ms); tests shorten it. Set before start().
    void SetTickMs(int ms) { tickMs_ = ms; }
    int TickMs() const { return tickMs_; }

    // Showing the next banner (user-interface thread): nothing for an empty list; past the last
    // banner the index starts again at 0; the banner goes to the sink and the index moves on.
    void ShowNextBanner();

protected:
    void run() override;

private:
    bool terminated() const { return terminate_.load(); }
    // Sleeps one tick, waking at once on termination (and, untilEnabled, when enabled).
    void sleepTick(bool untilEnabled);
    // Runs `work` on the user-interface thread and waits for it (or for termination).
    void callOnUiThread(std::function<void()> work);

    std::vector<TqxfBannerItem> banners_;
    std::atomic<int> currentIndex_{-1};
    std::atomic<bool> enabled_{false};
    std::atomic<bool> terminate_{false};
    bool resetDone_ = false;
    int tickMs_ = 1000;
    QString messageText_;
    BannerSink sink_;
    QMutex mutex_;
    QWaitCondition wake_;
};

}  // namespace qx
