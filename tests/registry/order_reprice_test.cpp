// order_reprice_test.cpp — an order reselected, repriced and saved under the installed catalog: its
// new total in the file and in its registry row; an order whose selection fails stays byte for byte.
#include "registry/order_reprice.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>
#include <optional>

#include "documents/document_lock.h"
#include "documents/order_file.h"
#include "registry/order_registry.h"
#include "shell/paths.h"
#include "support/impact_catalogs.h"

namespace qx {
namespace {

QByteArray fileBytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An order written and registered under the firm's catalog, then the new catalog (that one with the
// test's changes) installed as the run's catalog.
class OrderRepriceTest : public ::testing::Test {
protected:
    void prepare(const QString& changes) {
        written_ = std::make_unique<CatalogFixture>(ImpactCatalogSql());
        TqxfPaths paths;
        SetConfigDirs(paths, written_->CatalogDir(), written_->Root() + QStringLiteral("/data"), written_->ReportDir());
        paths_.emplace(paths);
        ASSERT_TRUE(QDir().mkpath(paths.OrdersDir));
        TqxfOrderRegistry::CreateIfMissing(paths.RegistryDir);
        registry_ = std::make_unique<TqxfOrderRegistry>(paths.RegistryDir);
        file_ = QDir(paths.OrdersDir).filePath(QStringLiteral("З-1") + kOrderFileExtension);
        ASSERT_TRUE(WriteImpactOrder(file_, QStringLiteral("З-1")));
        TqxfOrder order;
        ASSERT_TRUE(order.LoadFromFile(file_));
        registry_->InsertRow(RegRowFromOrder(order, file_));
        installed_ = std::make_unique<CatalogFixture>(ImpactCatalogSql() + changes);
    }
    QString registeredCost() const {
        const std::vector<TRegRow> rows = registry_->Rows();
        return rows.size() == 1 ? MoneyToText(rows[0].Cost) : QStringLiteral("rows: %1").arg(rows.size());
    }

    std::unique_ptr<CatalogFixture> written_;
    std::optional<ScopedPaths> paths_;
    std::unique_ptr<TqxfOrderRegistry> registry_;
    QString file_;
    std::unique_ptr<CatalogFixture> installed_;
};

TEST_F(OrderRepriceTest, AnOrderIsSavedWithItsTotalUnderTheInstalledCatalogAndItsRowFollows) {
    prepare(QStringLiteral("UPDATE Catalog SET Price = 12 WHERE ID = 'A-1';"));
    const TRepriceResult result = RepriceOrderFile(file_, registry_.get());
    EXPECT_EQ(result.State, TRepriceState::Saved);
    EXPECT_TRUE(result.Reason.isEmpty()) << result.Reason.toStdString();
    EXPECT_EQ(result.No, QStringLiteral("З-1"));
    EXPECT_EQ(MoneyToText(result.TotalBefore), "226.8000");
    EXPECT_EQ(MoneyToText(result.TotalAfter), "265.2000");
    TqxfOrder saved;
    ASSERT_TRUE(saved.LoadFromFile(file_));
    EXPECT_EQ(MoneyToText(saved.OrderTotal()), "265.2000");
    EXPECT_EQ(registeredCost(), "265.2000");
    EXPECT_FALSE(QFile::exists(TqxfDocumentLock::LockFileName(file_)));
}

TEST_F(OrderRepriceTest, AnOrderWhoseSelectionFailsIsLeftAsItWasWithTheSelectionsMessage) {
    // Dearer hinges that no longer fit the 800 mm sash of position 1.
    prepare(
        QStringLiteral("UPDATE Catalog SET Price = 12 WHERE ID = 'A-1'; UPDATE FrnArt SET FFBMax = 70 WHERE ID = "
                       "'E1';"));
    const QByteArray before = fileBytes(file_);
    const TRepriceResult result = RepriceOrderFile(file_, registry_.get());
    EXPECT_EQ(result.State, TRepriceState::Failed);
    EXPECT_TRUE(result.Reason.contains(QStringLiteral("не найден подходящий")) &&
                result.Reason.contains(QStringLiteral("[Позиция: 1]")))
        << result.Reason.toStdString();
    EXPECT_EQ(fileBytes(file_), before);
    EXPECT_EQ(registeredCost(), "226.8000");
    EXPECT_FALSE(QFile::exists(TqxfDocumentLock::LockFileName(file_)));
    EXPECT_EQ(RepriceFaultLines({result}), QStringList{QStringLiteral("№ З-1: ") + result.Reason});
}

}  // namespace
}  // namespace qx
