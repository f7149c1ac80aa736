// banner_test.cpp — the banner thread's rules (nothing before it is enabled, the same banner every
// 12 ticks, an end within a second) and the banner area opening the link.
#include "banner/banner_thread.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>

#include "banner/banner_view.h"
#include "common/messages.h"

namespace qx {
namespace {

// The handovers of a thread, with the tick count at which each arrived.
struct Handovers {
    // Files, Links and AtMs run in parallel, one entry for each handover.
    QStringList Files;
    QStringList Links;
    // AtMs holds the milliseconds since connect started the clock.
    std::vector<qint64> AtMs;
};

class BannerThreadTest : public ::testing::Test {
protected:
    void connect(TqxfThread& thread) {
        clock_.start();
        // The sink captures the fixture, so the fixture must outlive the thread's handovers.
        thread.SetBannerSink([this](const QString& file, const QString& link) {
            got_.Files << file;
            got_.Links << link;
            got_.AtMs.push_back(clock_.elapsed());
        });
    }
    // Runs events until `count` banners have come or `ms` have passed.
    void waitFor(int count, int ms) {
        QElapsedTimer waited;
        waited.start();
        // Processes events for up to 5 ms at a time. Running out of time is not itself a failure;
        // the callers check the count afterwards.
        while (got_.Files.size() < count && waited.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QElapsedTimer clock_;
    Handovers got_;
};

TEST_F(BannerThreadTest, NothingIsHandedOverBeforeTheThreadIsEnabled) {
    TqxfThread thread;
    thread.SetTickMs(5);
    ASSERT_TRUE(thread.LoadBanners());
    connect(thread);
    thread.start();
    waitFor(1, 300);  // sixty ticks
    EXPECT_TRUE(got_.Files.isEmpty());
    // The thread is already running, so this checks that enabling it later starts the handovers.
    thread.SetEnabled(true);
    waitFor(1, 5000);
    EXPECT_EQ(got_.Files, QStringList{kBuiltInBannerFile});
    EXPECT_EQ(got_.Links, QStringList{kBuiltInBannerLink});
}

TEST_F(BannerThreadTest, TheBuiltInBannerIsHandedOverAgainEveryTwelveTicks) {
    TqxfThread thread;
    const int tick = 10;
    thread.SetTickMs(tick);
    ASSERT_TRUE(thread.LoadBanners());
    ASSERT_EQ(thread.Banners().size(), 1u);
    EXPECT_EQ(thread.Banners()[0].ValidUntil, QDate(2050, 1, 1));
    connect(thread);
    thread.SetEnabled(true);
    thread.start();
    waitFor(4, 20000);
    ASSERT_EQ(got_.Files.size(), 4);
    EXPECT_EQ(got_.Files, QStringList(4, kBuiltInBannerFile));
    for (size_t i = 1; i < got_.AtMs.size(); ++i)
        EXPECT_GE(got_.AtMs[i] - got_.AtMs[i - 1], 12 * tick - 2) << "handover " << i;
    thread.Terminate();
    // Checked right after Terminate returns, so Terminate has to wait for the thread to end.
    EXPECT_TRUE(thread.isFinished());
}

TEST_F(BannerThreadTest, TerminatingEndsTheThreadWithinASecondInTheMiddleOfACycleOrBeforeItWasEnabled) {
    for (const bool enabled : {true, false}) {
        // No SetTickMs here, so the thread runs with its default ticks.
        TqxfThread thread;  // ticks of a real second
        ASSERT_TRUE(thread.LoadBanners());
        // The fixture is shared by both passes of the loop, so the first pass's handovers are
        // cleared.
        got_ = {};
        connect(thread);
        thread.SetEnabled(enabled);
        thread.start();
        if (enabled) {
            waitFor(1, 5000);
            ASSERT_EQ(got_.Files.size(), 1);
        }
        // The wait lands the termination partway into a cycle.
        QTest::qWait(300);
        QElapsedTimer ending;
        ending.start();
        thread.Terminate();
        EXPECT_TRUE(thread.isFinished());
        EXPECT_LT(ending.elapsed(), 1000) << (enabled ? "enabled" : "never enabled");
    }
}

TEST(BannerView, TheBannerOpensItsLinkOnAClickAndFromTheKeyboard) {
    TBannerView view;
    QStringList opened;
    view.SetLinkOpener([&opened](const QUrl& link) {
        opened << link.toString();
        return true;
    });
    view.SetBanner(kBuiltInBannerFile, kBuiltInBannerLink);
    EXPECT_TRUE(view.HasPicture());
    const QImage shot = view.grab().toImage();
    // Compares a corner pixel with an inner pixel, so a uniform fill would not pass.
    EXPECT_NE(shot.pixelColor(5, 5), shot.pixelColor(30, 30)) << "the picture is drawn";
    QTest::mouseClick(&view, Qt::LeftButton);
    QTest::keyClick(&view, Qt::Key_Return);
    // One click and one Return give two openings.
    EXPECT_EQ(opened, (QStringList{kBuiltInBannerLink, kBuiltInBannerLink}));
    // A file that does not exist leaves the view with no picture.
    view.SetBanner("/no/such/banner.png", "https://x.example/");
    EXPECT_FALSE(view.HasPicture());
}

// Without a web browser the click is not lost: the user reads the address and finds it on the
// clipboard.
TEST(BannerView, WithoutAWebBrowserTheAddressIsShownAndCopied) {
    RecordingMessageHandler messages;
    const ScopedMessageHandler scoped(messages);
    TBannerView view;
    view.SetLinkOpener([](const QUrl&) { return false; });
    view.SetBanner(kBuiltInBannerFile, kBuiltInBannerLink);
    // The clipboard is cleared first, so the equality below shows that the click copied the
    // address.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(&view, Qt::LeftButton);
    // Exactly one message: the warning, with nothing before or after it.
    ASSERT_EQ(messages.Records.size(), 1u);
    EXPECT_EQ(messages.Records[0].Kind, MessageKind::Warning);
    EXPECT_TRUE(messages.Records[0].Text.contains(kBuiltInBannerLink)) << messages.Records[0].Text.toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kBuiltInBannerLink);
}

}  // namespace
}  // namespace qx
