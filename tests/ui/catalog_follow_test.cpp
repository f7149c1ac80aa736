// A running program and a catalog replaced under it: installed from another process, copied over
// by hand, written by the program itself, or damaged. The frame notices it at the next catalog
// command, reopens it once, and the open order window keeps what the user did in it.
#include <gtest/gtest.h>

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <functional>

#include "documents/order.h"
#include "documents/order_file.h"
#include "support/impact_catalogs.h"
#include "ui/order_form.h"
#include "workstation/catalog_install.h"

#include "desktop_fixture.h"

namespace qx {
namespace {

// The hinge A-1 costs 12 instead of 10 (in currency 1 at the rate 2).
const char* const kRaisedHinge = "UPDATE Catalog SET Price = 12 WHERE ID = 'A-1';";

class CatalogFollowTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        AddConfig("CUR");
        FillCatalog("CUR", ImpactCatalogSql());
        AddConfig("NEW", false, false);
        FillCatalog("NEW", ImpactCatalogSql() + QString::fromLatin1(kRaisedHinge));
        LoadConfig();
        StartFrame();
        Pump();
        messages_.Records.clear();
    }

    QString catalogFile() const { return QDir(Paths().CatalogDir).filePath(QStringLiteral("catalog.sqlite")); }
    QString newCatalogDir() const { return dir("Catalog/NEW"); }

    // The hinge's price as the run's data module reads it.
    double hingePrice() const {
        const int row = DM().T_Catalog.Locate(QStringLiteral("ID"), {QStringLiteral("A-1")});
        return row < 0 ? -1 : DM().T_Catalog.Value(row, QStringLiteral("Price")).toDouble();
    }

    QStringList infos() const { return messages_.texts(MessageKind::Info); }
    QStringList errors() const { return messages_.texts(MessageKind::Error); }
};

TEST_F(CatalogFollowTest, AnOpenOrderRecalculatesWithACatalogInstalledElsewhereAndKeepsItsEdits) {
    ASSERT_TRUE(QDir().mkpath(Paths().OrdersDir));
    const QString file = QDir(Paths().OrdersDir).filePath(QStringLiteral("A1") + kOrderFileExtension);
    ASSERT_TRUE(WriteImpactOrder(file, QStringLiteral("A1")));
    auto* window = new TOrderForm(*frame_);
    ASSERT_TRUE(window->OpenOrderFile(file));
    frame_->AddChild(window);
    Pump();
    // Under the catalog it was built with: 189 and 20 % VAT.
    EXPECT_EQ(MoneyToDisplay(window->Order().OrderTotal(), 2), "226,80");
    // An edit not yet saved.
    window->MovePosition(0, 1);
    Pump();
    ASSERT_TRUE(window->SubWindow()->isWindowModified());

    // Another workstation installs the new catalog.
    InstallCatalog(newCatalogDir(), Paths().CatalogDir);
    messages_.Records.clear();
    messages_.ConfirmAnswers = {true};
    window->Action(QStringLiteral("RecalcItem"))->trigger();
    Pump();

    const QStringList said = infos();
    ASSERT_EQ(said.size(), 1) << said.join('|').toStdString();
    EXPECT_TRUE(said[0].contains("другом рабочем месте")) << said[0].toStdString();
    EXPECT_TRUE(errors().isEmpty()) << errors().join('|').toStdString();
    EXPECT_DOUBLE_EQ(hingePrice(), 12);
    // Each hinge now 24: K1 sashes 2 × 24 + 3 + 5 = 56, the K2 sash 53; 2 × 56 + 56 + 53 = 221,
    // with VAT 265.20.
    EXPECT_EQ(MoneyToDisplay(window->Order().OrderTotal(), 2), "265,20");
    // The window kept its positions, their new order and its modified mark.
    ASSERT_EQ(window->Order().Count(), 3);
    EXPECT_EQ(window->Order().Positions(0)->PosNo, "2");
    EXPECT_TRUE(window->SubWindow()->isWindowModified());

    // Said once: the next command works on without a word.
    messages_.Records.clear();
    messages_.ConfirmAnswers = {true};
    window->Action(QStringLiteral("RecalcItem"))->trigger();
    Pump();
    EXPECT_TRUE(infos().isEmpty()) << infos().join('|').toStdString();

    // A restore counts as a change too.
    RestoreCatalog(Paths().CatalogDir);
    messages_.Records.clear();
    EXPECT_TRUE(frame_->FollowCatalogChange());
    EXPECT_EQ(infos().size(), 1);
    EXPECT_DOUBLE_EQ(hingePrice(), 10);
}

// What happens to the catalog file, and whether the frame reopens it.
struct FileChange {
    const char* Name;
    std::function<void(CatalogFollowTest&, const QString& file, const QString& newFile)> Change;
    bool Reopened;
    int Errors;
    double HingeAfter;
};

TEST_F(CatalogFollowTest, ACatalogChangedWithoutAnInstallIsFollowedOnlyWhenItIsAnotherFile) {
    const std::vector<FileChange> cases{
        {"the program's own edit of a price",
         [](CatalogFollowTest&, const QString&, const QString&) {
             const int row = DM().T_Catalog.Locate(QStringLiteral("ID"), {QStringLiteral("A-1")});
             DM().T_Catalog.UpdateRow(row, {{QStringLiteral("Price"), 11}});
         },
         false, 0, 11},
        {"a catalog copied over it by hand",
         [](CatalogFollowTest&, const QString& file, const QString& newFile) {
             ASSERT_TRUE(QFile::remove(file));
             ASSERT_TRUE(QFile::copy(newFile, file));
             // Both catalogs may have one size: the copy's time tells them apart.
             QFile copied(file);
             ASSERT_TRUE(copied.open(QIODevice::ReadWrite));
             ASSERT_TRUE(
                 copied.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
         },
         true, 0, 12},
        {"a damaged file put in its place",
         [](CatalogFollowTest&, const QString& file, const QString&) {
             QFile damaged(file);
             ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
             damaged.write(QByteArray(4096, 'x'));
         },
         false, 1, 10},
    };
    for (const FileChange& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from the catalog the configuration was made with.
        FillCatalog("CUR", QStringLiteral("UPDATE Catalog SET Price = 10 WHERE ID = 'A-1';"));
        DM().ConnectCatalog(Paths().CatalogDir);
        ASSERT_EQ(DM().OpenCatalogTables(), 0);
        messages_.Records.clear();

        c.Change(*this, catalogFile(), QDir(newCatalogDir()).filePath(QStringLiteral("catalog.sqlite")));
        EXPECT_EQ(frame_->FollowCatalogChange(), c.Reopened);
        EXPECT_EQ(infos().size(), c.Reopened ? 1 : 0) << infos().join('|').toStdString();
        EXPECT_EQ(errors().size(), c.Errors) << errors().join('|').toStdString();
        EXPECT_DOUBLE_EQ(hingePrice(), c.HingeAfter);
        EXPECT_TRUE(frame_->CatalogOpen());
        // The next command says nothing more about the same file.
        messages_.Records.clear();
        EXPECT_FALSE(frame_->FollowCatalogChange());
        EXPECT_TRUE(messages_.Records.empty());

        // Put the configuration's catalog back for the next case.
        QFile::remove(catalogFile());
        ASSERT_TRUE(QFile::copy(QDir(newCatalogDir()).filePath(QStringLiteral("catalog.sqlite")), catalogFile()));
    }
}

}  // namespace
}  // namespace qx
