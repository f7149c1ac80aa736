// file_io_test.cpp — files written whole or not at all, devices and pipes directly, other paths refused.
#include "common/file_io.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <thread>

#include "common/error.h"
#include "support/test_text.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace qx {
namespace {

// Each test gets its own fresh temporary directory, so entries() can prove that a write, committed
// or failed, left no temporary file beside its target.
class FileIo : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    // A file that cannot be opened reads as "<missing>" rather than as empty bytes, so an absent
    // file never passes as an empty one.
    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // QDir::System is included so that FIFOs and other special files are listed too; "." and ".."
    // are left out.
    QStringList entries() const {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    }
    // Returns the message of a TqxfError thrown by call, or an empty string if call returns
    // normally; any other exception escapes and fails the test.
    static QString errorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const TqxfError& e) {
            return e.Message;
        }
        return QString();
    }
    QTemporaryDir dir_;
};

TEST_F(FileIo, AFileAppearsOnlyWhenCommittedAndReplacesThePreviousOne) {
    {
        // Nothing reaches the target before Commit: the file is still absent after Write, and
        // destroying the uncommitted object at the closing brace leaves the directory empty.
        OutputFile file(path("a.txt"));
        file.Write("new");
        EXPECT_FALSE(QFileInfo::exists(path("a.txt")));
    }  // never committed
    EXPECT_EQ(entries(), QStringList());

    WriteWholeFile(path("a.txt"), "first");
    {
        OutputFile file(path("a.txt"));
        file.Write("second");
        // Until Commit the previous content stays in place and readable.
        EXPECT_EQ(read(path("a.txt")), "first");
        file.Commit();
    }
    EXPECT_EQ(read(path("a.txt")), "second");
    // Exactly one entry, so the replacement left no temporary file behind.
    EXPECT_EQ(entries(), QStringList{"a.txt"});
    EXPECT_TRUE(IsReplaceableFile(path("a.txt")));
    EXPECT_FALSE(IsReplaceableFile(path("none.txt")));
}

#ifdef Q_OS_UNIX
TEST_F(FileIo, AReplacedFileKeepsItsModeAndALinkStaysALink) {
    WriteWholeFile(path("a.txt"), "first");
    const QByteArray a = QFile::encodeName(path("a.txt"));
    // 02640 holds the set-group-ID bit plus owner read-write and group read; masking with 07777
    // after the rewrite checks that the special bit is carried over too.
    ASSERT_EQ(::chmod(a.constData(), 02640), 0);
    WriteWholeFile(path("a.txt"), "second");
    struct stat st {};
    ASSERT_EQ(::stat(a.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 02640u);

    ASSERT_TRUE(QFile::link(path("a.txt"), path("link.txt")));
    // Writing through the symbolic link changes its target's content, while the link stays a link
    // instead of becoming a regular file.
    WriteWholeFile(path("link.txt"), "third");
    EXPECT_TRUE(QFileInfo(path("link.txt")).isSymLink());
    EXPECT_EQ(read(path("a.txt")), "third");
}

// Character devices and FIFOs, also through links, are written directly and stay what they are;
// their write faults are reported; folders and other kinds of files are refused.
TEST_F(FileIo, DevicesAndPipesAreWrittenDirectlyAndOtherPathsRefused) {
    WriteWholeFile("/dev/null", "nothing");
    ASSERT_TRUE(QFile::link("/dev/null", path("null")));
    // The link resolves to a character device, so the output is direct and Commit writes in place
    // instead of replacing anything.
    OutputFile null(path("null"));
    EXPECT_TRUE(null.IsDirect());
    null.Write("nothing");
    null.Commit();
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_FALSE(IsReplaceableFile("/dev/null"));

    if (QFileInfo::exists("/dev/full")) {
        // Only the prefix is fixed, because the system's reason for the failure follows the colon.
        EXPECT_TRUE(
            errorOf([] { WriteWholeFile("/dev/full", "x"); }).startsWith(S("Ошибка записи в файл \"/dev/full\": ")));
        ASSERT_EQ(::stat("/dev/full", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }

    const QByteArray fifo = QFile::encodeName(path("fifo"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    QByteArray received;
    // Opening a FIFO for reading blocks until a writer opens it, so the reader runs on its own
    // thread; its loop ends at end of file, which comes when the writer closes its end.
    std::thread reader([&] {
        const int fd = ::open(fifo.constData(), O_RDONLY);
        char buffer[256];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            received.append(buffer, n);
        ::close(fd);
    });
    WriteWholeFile(path("fifo"), "through the pipe");
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    ASSERT_EQ(::stat(fifo.constData(), &st), 0);
    // Still a FIFO afterwards: it was written into, not replaced by a regular file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    // A folder at the target path is refused with its own message and left untouched.
    EXPECT_EQ(errorOf([&] { WriteWholeFile(path("folder"), "x"); }),
              S("Не удается создать файл \"") + path("folder") + S("\": по этому пути находится папка"));
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
    EXPECT_TRUE(errorOf([&] {
                    WriteWholeFile(path("no/such/folder/a.txt"), "x");
                }).startsWith(S("Не удается создать файл \"") + path("no/such/folder/a.txt") + S("\": ")));
}

// A bounded read takes a file up to its bound and refuses one byte more, a device that never ends too.
TEST_F(FileIo, AReadStopsAtItsBound) {
    WriteWholeFile(path("ten"), "0123456789");
    // Three bytes are read before the call and passed in as head; they count toward the bound, so
    // bound 10 yields all ten bytes and bound 9 refuses the same file.
    for (const int64_t bound : {int64_t{10}, int64_t{9}}) {
        QFile f(path("ten"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(3);
        if (bound == 10) {
            EXPECT_EQ(ReadFileAtMost(f, bound, head), "0123456789");
        } else {
            EXPECT_EQ(errorOf([&] { ReadFileAtMost(f, bound, head); }),
                      S("Файл \"") + path("ten") + S("\" слишком велик: более 9 байт"));
        }
    }
    QFile zero("/dev/zero");
    if (zero.open(QIODevice::ReadOnly)) {
        // /dev/zero never ends, so only the bound stops the read: one byte past 1000000 raises.
        EXPECT_EQ(errorOf([&] { ReadFileAtMost(zero, 1000000); }),
                  S("Файл \"/dev/zero\" слишком велик: более 1000000 байт"));
    }
}

// The file system refuses to let a file grow beyond 100 bytes: the write fails with its reason, the
// previous file stays, no temporary file is left, also when a writer that takes a device ignores the
// result of its writes.
TEST_F(FileIo, AFailedWriteKeepsThePreviousFile) {
    WriteWholeFile(path("a.txt"), "previous");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; with the
    // signal ignored the write returns an error the code can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString whole = errorOf([&] { WriteWholeFile(path("a.txt"), QByteArray(300, 'x')); });
    const QString device = errorOf([&] {
        OutputFile file(path("a.txt"));
        // Thirty writes of ten bytes reach 300, past the 100-byte limit; their results are
        // ignored, so Commit itself has to detect the failure.
        for (int i = 0; i < 30; ++i)
            file.Device().write(QByteArray(10, 'y'));  // results ignored, as some writers do
        file.Commit();
    });
    // Limit and handler are restored before any check, so a failing expectation cannot leave the
    // process limited.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(whole.startsWith(S("Ошибка записи в файл \"") + path("a.txt") + S("\": "))) << whole.toStdString();
    EXPECT_TRUE(device.startsWith(S("Ошибка записи в файл \"") + path("a.txt") + S("\": "))) << device.toStdString();
    EXPECT_EQ(read(path("a.txt")), "previous");
    // The previous content survives and only a.txt is listed, so both failed attempts removed
    // their temporary files.
    EXPECT_EQ(entries(), QStringList{"a.txt"});
}
#endif

}  // namespace
}  // namespace qx
