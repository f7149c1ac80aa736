// startup_test.cpp — a start removes the previous run's temporary directory, never anything else.
#include "shell/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstdio>
#include <optional>

#include "support/test_worker.h"
#include "user_store_fixture.h"

namespace qx {
namespace {

// A run that marks its temporary directory and works until it is killed.
QX_TEST_WORKER(markRunTempDir) {
    QDir().mkpath(args.value(0));
    MarkRunTempDir(args.value(0));
    std::fputs("marked\n", stdout);
    std::fflush(stdout);
    QThread::sleep(120);
    return 0;
}

class StartupTest : public UserStoreTest {
protected:
    void SetUp() override {
        UserStoreTest::SetUp();
        paths_.emplace(TqxfPaths{});
        WriteDBConfig({"Main", dir("Catalog"), dir("Server"), dir("Reports"), dir("Temp")}, true);
    }
    void TearDown() override {
        paths_.reset();
        UserStoreTest::TearDown();
    }
    std::optional<ScopedPaths> paths_;
    // One run of the program up to its end.
    QString run() {
        InitializePaths({"prog"});
        EXPECT_TRUE(StartupLoadConfiguration(nullptr));
        const QString temp = Paths().TempDir;
        QFile file(temp + "/table.tmp");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ShutdownPaths();
        EXPECT_TRUE(QFileInfo(temp).isDir()) << "removed at the next start, not at the end";
        return temp;
    }
};

TEST_F(StartupTest, EachStartRemovesThePreviousRunsTemporaryDirectory) {
    const QString first = run();
    const QString second = run();
    EXPECT_NE(first, second);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo(second).isDir());
    const QString third = run();
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_TRUE(QFileInfo(third).isDir());
    EXPECT_TRUE(messages_.Records.empty());
}

TEST_F(StartupTest, OnlyANumberedTemporaryDirectoryIsEverDeleted) {
    ASSERT_TRUE(QDir().mkpath(dir("Precious/docs")));
    for (const QString& last : {QString(), dir("Temp/424242"), dir("Precious"), dir("Precious/")}) {
        Paths().LastTempDir = last;
        RemoveLastTempDir();
        EXPECT_TRUE(QFileInfo(dir("Precious/docs")).isDir()) << last.toStdString();
    }
    EXPECT_TRUE(messages_.Records.empty());
}

// Runs that were killed leave their temporary directories behind: a later start removes those
// whose process is gone, and nothing of a run that still works, of another workstation or unmarked.
TEST_F(StartupTest, TemporaryDirectoriesOfKilledRunsAreRemoved) {
    const QString root = dir("Temp");
    QProcess killed, running;
    StartTestWorker(killed, "markRunTempDir", {root + "/111"});
    StartTestWorker(running, "markRunTempDir", {root + "/222"});
    for (QProcess* worker : {&killed, &running}) {
        ASSERT_TRUE(worker->waitForReadyRead(30000));
        ASSERT_EQ(worker->readAllStandardOutput(), "marked\n");
    }
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(30000));
    ASSERT_TRUE(QDir().mkpath(root + "/333"));  // no mark: an older run's, or not ours
    ASSERT_TRUE(QDir().mkpath(root + "/444"));
    QFile other(root + "/444/quarnix.run");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("pid=1\nhost=another-workstation\n");
    other.close();

    EXPECT_EQ(RemoveEndedRunTempDirs(root), 1);
    EXPECT_FALSE(QFileInfo::exists(root + "/111"));
    for (const char* kept : {"/222", "/333", "/444"})
        EXPECT_TRUE(QFileInfo(root + kept).isDir()) << kept;

    // The next start, once the other run was killed too.
    running.kill();
    ASSERT_TRUE(running.waitForFinished(30000));
    const QString current = run();
    EXPECT_FALSE(QFileInfo::exists(root + "/222"));
    EXPECT_TRUE(QFileInfo(current).isDir());
    EXPECT_TRUE(QFileInfo(root + "/333").isDir());
}

TEST_F(StartupTest, ACancelledChoiceEndsSilentlyAndTheNextStartDeletesNothingOfIt) {
    InitializePaths({"prog"});
    EXPECT_FALSE(StartupLoadConfiguration([](const QStringList&, int) { return ConfigChoice{false, {}}; }));
    EXPECT_TRUE(messages_.Records.empty());
    EXPECT_TRUE(Paths().TempDir.isEmpty());
    ShutdownPaths();
    InitializePaths({"prog"});
    EXPECT_TRUE(Paths().LastTempDir.isEmpty());
}

TEST_F(StartupTest, SettingsWithoutTheirFileEndTheStartWithTheSystemsWarning) {
    TqxfSetup setup(DBConfigPaths({"Main", dir("Catalog"), dir("Server"), dir("Reports"), ""}));
    EXPECT_FALSE(CheckSettingsLoaded(setup));
    EXPECT_EQ(
        messages_.texts(MessageKind::Warning),
        QStringList{QString::fromUtf8("Не найден файл конфигурации!\r\nПроизведите установку в панели управления.")});
}

}  // namespace
}  // namespace qx
