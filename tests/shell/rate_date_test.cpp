// rate_date_test.cpp — the rate-date file: 8 bytes of one day, anything else read as not updated today.
#include "shell/rate_date.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cstring>
#include <limits>
#include <optional>

#include "shell/paths.h"
#include "user_store_fixture.h"

namespace qx {
namespace {

// Each test gets its own paths object, and the server folder that the rate-date file lives in is
// created before the test body runs.
class RateDateTest : public UserStoreTest {
protected:
    void SetUp() override {
        UserStoreTest::SetUp();
        paths_.emplace(TqxfPaths{});
        // The catalog, server and report folders all point into the test's temporary directory, so
        // the rate-date file path resolves there.
        SetConfigDirs(Paths(), dir("Catalog"), dir("Server"), dir("Reports"));
        ASSERT_TRUE(QDir().mkpath(dir("Server")));
    }
    // The paths object is ended before the base fixture's teardown runs.
    void TearDown() override {
        paths_.reset();
        UserStoreTest::TearDown();
    }
    std::optional<ScopedPaths> paths_;
    void writeBytes(const QByteArray& bytes) {
        QFile file(dir("Server/Quarnix.lcu"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Builds the eight bytes the file should hold: the double's bit pattern in little-endian
    // order, whatever the host's byte order is.
    static QByteArray dayBytes(double day) {
        quint64 bits = 0;
        std::memcpy(&bits, &day, sizeof bits);
        QByteArray bytes(8, '\0');
        qToLittleEndian(bits, bytes.data());
        return bytes;
    }
};

TEST_F(RateDateTest, TheFileHoldsTheDayInEightBytesInTheServerDirectory) {
    EXPECT_EQ(RateDateFilePath(), dir("Server/Quarnix.lcu"));
    EXPECT_TRUE(RatesOutdated()) << "no file yet";
    // Today plus three quarters of a day is written, but the file holds Today() alone, so the time
    // of day is dropped on write.
    WriteRateDate(Today() + 0.75);
    QFile file(dir("Server/Quarnix.lcu"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), dayBytes(Today())) << "the day without its time";
    EXPECT_EQ(ReadRateDate(), Today());
    EXPECT_FALSE(RatesOutdated());
}

TEST_F(RateDateTest, AFileThatIsNotOneDateReadsAsYesterday) {
    const double yesterday = Today() - 1;
    // Empty, seven bytes, nine bytes and a NaN day all count as unreadable. Each reads as
    // Today()-1, so the rates count as outdated.
    for (const QByteArray& bytes : {QByteArray(), dayBytes(Today()).left(7), dayBytes(Today()) + "x",
                                    dayBytes(std::numeric_limits<double>::quiet_NaN())}) {
        writeBytes(bytes);
        EXPECT_EQ(ReadRateDate(), yesterday) << bytes.toHex().toStdString();
        EXPECT_TRUE(RatesOutdated());
    }
    // A valid older day is returned as stored, not moved forward to yesterday.
    writeBytes(dayBytes(Today() - 30));
    EXPECT_EQ(ReadRateDate(), Today() - 30);
}

TEST_F(RateDateTest, AFileThatCannotBeWrittenIsSkippedSilently) {
    // The server folder is moved to a path that does not exist. Writing must neither create it nor
    // post any message.
    SetConfigDirs(Paths(), dir("Catalog"), dir("Unmounted/Server"), dir("Reports"));
    WriteRateDate(Today());
    EXPECT_FALSE(QFile::exists(dir("Unmounted/Server/Quarnix.lcu")));
    EXPECT_TRUE(RatesOutdated());
    EXPECT_TRUE(messages_.Records.empty());
}

}  // namespace
}  // namespace qx
