// desktop_program_test.cpp — the run from start to end: the event loop only with a usable
// configuration, a missing settings file ending the run, start-up errors shown, the settings and
// the temporary directory handed to the next start.
#include "ui/desktop_program.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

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

// Once the run has installed the toolkit's translation, the standard buttons of message boxes and
// button rows show the texts that translation gives ("Отмена", never "Cancel").
TEST(ToolkitTranslationTest, StandardButtonsSpeakRussian) {
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(dir + "/qtbase_ru.qm"))
        GTEST_SKIP() << "the toolkit's Russian translation (qtbase_ru.qm, package qt6-translations-l10n) is not "
                        "installed in "
                     << dir.toStdString();
    QTranslator reference;
    ASSERT_TRUE(reference.load(dir + "/qtbase_ru.qm"));
    // What the toolkit shows for its English text: the translation's word, or the text itself where
    // the translation keeps it.
    const auto russian = [&reference](const char* english) {
        const QString text = reference.translate("QPlatformTheme", english);
        return text.isEmpty() ? QString::fromLatin1(english) : text;
    };
    ASSERT_EQ(russian("Cancel"), QStringLiteral("Отмена"));

    QTranslator* installed = InstallToolkitTranslation();
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(InstallToolkitTranslation(), installed) << "a second call keeps the one translator";

    struct Case {
        int button;
        const char* english;
        bool translated;  // the translation has its own word for it
    };
    const Case boxCases[] = {{QMessageBox::Ok, "OK", false},
                             {QMessageBox::Cancel, "Cancel", true},
                             {QMessageBox::Yes, "&Yes", true},
                             {QMessageBox::No, "&No", true}};
    QMessageBox box(QMessageBox::Question, QStringLiteral("Заказ"), QStringLiteral("Сохранить заказ?"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    for (const Case& c : boxCases) {
        SCOPED_TRACE(c.english);
        const QAbstractButton* button = box.button(QMessageBox::StandardButton(c.button));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text().toStdString(), russian(c.english).toStdString());
        if (c.translated) {
            EXPECT_NE(button->text(), QString::fromLatin1(c.english));
        }
    }

    const Case rowCases[] = {{QDialogButtonBox::Ok, "OK", false},
                             {QDialogButtonBox::Cancel, "Cancel", true},
                             {QDialogButtonBox::Close, "Close", true},
                             {QDialogButtonBox::Apply, "Apply", true}};
    QDialogButtonBox row(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close |
                         QDialogButtonBox::Apply);
    for (const Case& c : rowCases) {
        SCOPED_TRACE(c.english);
        const QPushButton* button = row.button(QDialogButtonBox::StandardButton(c.button));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text().toStdString(), russian(c.english).toStdString());
        if (c.translated) {
            EXPECT_NE(button->text(), QString::fromLatin1(c.english));
        }
    }
    delete installed;  // the other tests see the toolkit's texts as they were
}

}  // namespace
}  // namespace qx
