// export_fixture.cpp — the shared set-up of the export tests.
#include "export_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "documents/order_file.h"
#include "shell/user_settings.h"

namespace qx {

// Fails the test at once if the temporary folder could not be made, because every path set below
// lives inside it. The current value of the user-settings variable is saved before it is pointed
// at a store file in that folder, so each test starts with an empty store and TearDown can put the
// old value back.
void ExportTest::SetUp() {
    ASSERT_TRUE(tmp_.isValid());
    previousStore_ = qgetenv(kUserSettingsEnv);
    qputenv(kUserSettingsEnv, QFile::encodeName(storeFile()));
    paths_.emplace();
    Paths().ExportDir = exportDir();
    Paths().OrdersDir = dir("Orders");
    // messages() reads this catalog's Messages, so no test may call messages() before this line
    // has run.
    catalog_ = std::make_unique<CatalogFixture>(QString::fromUtf8(kExportCatalog));
    setup_.Name = S("ООО «Окна»");
    setup_.INN = S("7701234567");
    // Installed last, from setup_. Tests change setup_ fields after SetUp and expect the export
    // code to see the change; the params test sets ftpUpload and the FTP tests set host and port
    // this way.
    installed_.emplace(setup_);
}

// Releases the objects in the reverse order of SetUp, and only then restores the saved variable. A
// test that changes the variable itself, as the blocked-store test does, is still undone here.
void ExportTest::TearDown() {
    installed_.reset();
    catalog_.reset();
    paths_.reset();
    qputenv(kUserSettingsEnv, previousStore_);
}

// The ASSERTs inside this void helper end only the helper, not the calling test. Callers that need
// the selection must not go on after a failure here.
void ExportTest::BuildSelection(TqxfOrderSelection& selection) {
    TqxfOrder order;
    BuildSmallOrder(order);
    ASSERT_TRUE(QDir().mkpath(dir("Orders")));
    ASSERT_TRUE(SaveOrderToFile(order, dir("Orders/small.qfo370")));
    selection.No = S("В-3");
    selection.Currencies = {{1, 1.0f}};
    selection.Currency = 1;
    ASSERT_TRUE(selection.AddOrderFile(dir("Orders/small.qfo370")));
    ASSERT_EQ(selection.Count(), 2);
}

// The file name comes from the same rule the tests check. TBM with firm "0042" and number 7 gives
// Z00420007.txt in the export folder.
TqxfExportParams ExportTest::Params(TExportFormat format) const {
    TqxfExportParams params;
    params.FirmID = S("0042");
    params.FirmName = S("ООО «Окна»");
    params.OrderNo = 7;
    params.OrderName = S("З-15");
    params.OrderList = S("З-15");
    params.Date = DateFromQt(QDate(2026, 12, 9));
    params.FileName = ExportFileName(format, params.FirmID, params.OrderNo);
    return params;
}

// A file that cannot be opened reads as an empty array, so a missing file only fails the
// comparison that follows.
QByteArray ExportTest::ReadFile(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Unlike ReadFile, a missing golden file is reported as a non-fatal failure naming the path. The
// empty array is still returned and compared.
QByteArray ExportTest::Golden(const QString& name) {
    const QString path = QStringLiteral(QX_TEST_DATA_DIR "/exports/") + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Parent folders are created first. A failure to open aborts only this helper.
void ExportTest::WriteFile(const QString& fileName, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
    file.write(bytes);
}

}  // namespace qx
