// desktop_program_test.cpp — the run from start to end: the event loop only with a usable
// configuration, a missing settings file ending the run, start-up errors shown, the settings and
// the temporary directory handed to the next start.
#include "ui/desktop_program.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include "banner/banner_thread.h"
#include "banner/banner_view.h"
#include "desktop_fixture.h"
#include "shell/paths.h"
#include "shell/setup.h"
#include "shell/startup.h"
#include "shell/user_settings.h"
#include "ui/splash_form.h"

namespace qx {
namespace {

class DesktopProgramTest : public DesktopTest {
protected:
    // One run of the program on the default configuration, chosen without asking; `inLoop` runs
    // once the event loop has started and the frame is then closed.
    int run(const std::function<void(TMainForm&)>& inLoop = {}, QStringList args = {"quarnix", "/nopresentation"}) {
        InitializePaths(args);
        TDesktopOptions options;
        options.Chooser = [](const QStringList& names, int selected) { return ConfigChoice{true, names[selected]}; };
        options.OnEventLoop = [this, inLoop](TMainForm& frame) {
            ++loops_;
            if (inLoop) inLoop(frame);
            frame.close();
        };
        const int status = RunDesktopProgram(options);
        ShutdownPaths();
        return status;
    }
    static bool anyFrame() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<TMainForm*>(top) || qobject_cast<TSplashForm*>(top)) return true;
        return false;
    }
    int loops_ = 0;
};

TEST_F(DesktopProgramTest, ARunReachesTheEventLoopWithTheFrameAndEndsWithEverythingFreed) {
    AddConfig("DUV");
    QString caption, banner;
    bool settings = false, splashGone = true;
    EXPECT_EQ(run([&](TMainForm& frame) {
                  caption = frame.windowTitle();
                  // The banner thread, enabled by the start-up step, hands over its first banner.
                  QElapsedTimer waited;
                  waited.start();
                  while (frame.Banner()->File().isEmpty() && waited.elapsed() < 5000)
                      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                  banner = frame.Banner()->File();
                  settings = HasSetup() && qx::Setup().Loaded;
                  for (QWidget* top : QApplication::topLevelWidgets())
                      if (qobject_cast<TSplashForm*>(top)) splashGone = false;
              }),
              0);
    EXPECT_EQ(loops_, 1);
    EXPECT_EQ(caption, "Quarnix ФУРНИТУРА: [DUV]");
    EXPECT_EQ(banner, kBuiltInBannerFile);
    EXPECT_TRUE(settings);
    EXPECT_TRUE(splashGone);
    EXPECT_FALSE(anyFrame());
    EXPECT_FALSE(HasSetup());
    EXPECT_FALSE(HasDM());
    EXPECT_TRUE(messages_.Records.empty());
    UserSettings reg;
    ASSERT_TRUE(reg.OpenKey(kUserRootKey, false));
    EXPECT_TRUE(reg.ValueExists("TechnologMainWinState")) << "the settings are written at the end";
}

TEST_F(DesktopProgramTest, AMissingSettingsFileIsReportedAndTheRunEndsBeforeNormalWork) {
    AddConfig("DUV", /*withSettings=*/false);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(loops_, 0);
    EXPECT_EQ(messages_.texts(MessageKind::Warning),
              QStringList{"Не найден файл конфигурации!\r\nПроизведите установку в панели управления."});
    EXPECT_FALSE(anyFrame());
    EXPECT_FALSE(QFileInfo::exists(dir("Catalog/DUV/QXFurniture.ini"))) << "a run without its INI never creates one";
}

TEST_F(DesktopProgramTest, AStartUpErrorIsShownAndTheFrameStillRunsToItsEnd) {
    AddConfig("DUV");
    QFile::remove(dir("Catalog/DUV/catalog.sqlite"));
    EXPECT_EQ(run(), 0);
    const QStringList errors = messages_.texts(MessageKind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Ошибка открытия базы данных [")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("catalog.sqlite"));
    EXPECT_EQ(loops_, 1) << "the main window existed: the event loop runs";
    EXPECT_FALSE(anyFrame());
}

TEST_F(DesktopProgramTest, TheNextStartRemovesThisRunsTemporaryDirectory) {
    AddConfig("DUV");
    QString first;
    run([&first](TMainForm&) { first = Paths().TempDir; });
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(QFileInfo(first).isDir()) << "kept until the next start";
    QString second;
    run([&second](TMainForm&) { second = Paths().TempDir; });
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo(second).isDir());
}

}  // namespace
}  // namespace qx
