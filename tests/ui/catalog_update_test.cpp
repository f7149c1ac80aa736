// The catalog update window driven from the frame's menu on a configuration whose catalog is a small
// one built here, against a new catalog made of it with raised prices and one article replaced.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <map>

#include "documents/order_file.h"
#include "registry/order_registry.h"
#include "support/impact_catalogs.h"
#include "support/paradox_tables.h"
#include "ui/catalog_update_dlg.h"
#include "workstation/catalog_install.h"

#include "desktop_fixture.h"

namespace qx {
namespace {

// The hinge A-1 costs 12 instead of 10; the stay C-1 is gone, the kits take C-2 instead.
const char* const kNewCatalogChanges = R"(
UPDATE Catalog SET Price = 12 WHERE ID = 'A-1';
UPDATE FrnArt SET CatalogID = 'C-2' WHERE ID = 'E3';
DELETE FROM Catalog WHERE ID = 'C-1';
)";

std::map<QString, QByteArray> filesUnder(const QStringList& roots) {
    std::map<QString, QByteArray> files;
    for (const QString& root : roots) {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) continue;
            files[file] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        }
    }
    return files;
}

class CatalogUpdateTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        AddConfig("CUR");
        FillCatalog("CUR", ImpactCatalogSql());
        AddConfig("NEW", false, false);
        FillCatalog("NEW", ImpactCatalogSql() + QString::fromUtf8(kNewCatalogChanges));
        // The stay's element names an article this catalog lacks: the check refuses it.
        AddConfig("BAD", false, false);
        FillCatalog("BAD", ImpactCatalogSql() + QStringLiteral("DELETE FROM Catalog WHERE ID = 'C-1';"));
        LoadConfig();
        StartFrame();
        ASSERT_TRUE(QDir().mkpath(Paths().OrdersDir));
        TqxfOrderRegistry registry(Paths().RegistryDir);
        for (const char* no : {"A1", "A2"}) {
            const QString file = QDir(Paths().OrdersDir).filePath(QString::fromLatin1(no) + kOrderFileExtension);
            ASSERT_TRUE(WriteImpactOrder(file, QString::fromLatin1(no)));
            TqxfOrder order;
            ASSERT_TRUE(order.LoadFromFile(file));
            registry.InsertRow(RegRowFromOrder(order, file));
        }
        // A registered order whose file is gone.
        const QString gone = QDir(Paths().OrdersDir).filePath(QStringLiteral("A3") + kOrderFileExtension);
        ASSERT_TRUE(WriteImpactOrder(gone, QStringLiteral("A3")));
        TqxfOrder order;
        ASSERT_TRUE(order.LoadFromFile(gone));
        registry.InsertRow(RegRowFromOrder(order, gone));
        ASSERT_TRUE(QFile::remove(gone));
        chosen_ = dir("Catalog/NEW");
        frame_->SetFileDialogRunner([this](QFileDialog& dialog) { return AnswerFileDialog(dialog, chosen_); });
    }

    // Runs the menu command; `inspect` sees the result window while it is open.
    void runCommand(std::function<void(TCatalogUpdateDlg&)> inspect) {
        int opened = 0;
        OnNextModal(
            "qx::TCatalogUpdateDlg", [&](QWidget& w) { inspect(static_cast<TCatalogUpdateDlg&>(w)); }, &opened);
        QAction* item = frame_->Action(QStringLiteral("CatalogUpdateItem"));
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        Pump();
        EXPECT_EQ(opened, 1);
    }

    QString chosen_;
};

TEST_F(CatalogUpdateTest, ListsEveryOrderAsTheEngineComparesItAndShowsTheCurrentOrdersLines) {
    const QString currentDir = Paths().CatalogDir;
    const auto before = filesUnder({dir("Catalog"), dir("Server"), Paths().OrdersDir});

    // What the engine says of the same orders, for the rows to match.
    TCatalogImpactRun expected(currentDir, chosen_, RegisteredImpactOrders(*OpenConfiguredRegistry()), 1);
    ASSERT_TRUE(expected.Run());
    const std::vector<int> rows = expected.ChangedFirst();
    ASSERT_EQ(rows.size(), 3u);

    runCommand([&](TCatalogUpdateDlg& dialog) {
        QTreeWidget* list = dialog.List();
        ASSERT_EQ(list->topLevelItemCount(), 3);
        for (int r = 0; r < 3; ++r) {
            const TOrderImpactSummary& s = *expected.Summaries()[static_cast<size_t>(rows[r])];
            const QTreeWidgetItem* item = list->topLevelItem(r);
            SCOPED_TRACE(s.No.toStdString());
            EXPECT_EQ(item->text(TCatalogUpdateDlg::ColNo), s.No);
            if (s.State == TOrderImpactState::Compared) {
                EXPECT_EQ(item->text(TCatalogUpdateDlg::ColBefore), MoneyToDisplay(s.TotalBefore, 2));
                EXPECT_EQ(item->text(TCatalogUpdateDlg::ColAfter), MoneyToDisplay(s.TotalAfter, 2));
                EXPECT_EQ(item->text(TCatalogUpdateDlg::ColDiff), MoneyToDisplay(s.TotalAfter - s.TotalBefore, 2));
                EXPECT_EQ(item->text(TCatalogUpdateDlg::ColChanged), QString::number(s.ChangedPositions));
                EXPECT_NE(s.TotalAfter, s.TotalBefore);
            } else {
                EXPECT_EQ(s.No, "A3");
                EXPECT_TRUE(item->text(TCatalogUpdateDlg::ColNote).contains("не найден"))
                    << item->text(TCatalogUpdateDlg::ColNote).toStdString();
            }
        }

        // Sorting by a column and back by the first one gives the changed-first order again.
        list->sortItems(TCatalogUpdateDlg::ColAfter, Qt::DescendingOrder);
        list->sortItems(TCatalogUpdateDlg::ColNo, Qt::AscendingOrder);
        EXPECT_EQ(dialog.OrderIndexOfRow(0), rows[0]);

        // The list has the focus; the details follow the current row.
        EXPECT_EQ(dialog.focusWidget(), list);
        list->setCurrentItem(list->topLevelItem(0));
        const QString first = list->currentItem()->text(TCatalogUpdateDlg::ColNo);
        ASSERT_EQ(first, "A1");
        QTreeWidget* details = dialog.Details();
        ASSERT_EQ(details->topLevelItemCount(), 3);  // the order's three positions
        // Position 1 (kit K1): the stay C-1 removed, C-2 added, the hinge A-1 at a new price.
        const QTreeWidgetItem* position = details->topLevelItem(0);
        QStringList articles;
        for (int i = 0; i < position->childCount(); ++i)
            articles << position->child(i)->text(0);
        EXPECT_EQ(articles, (QStringList{"A-1", "C-1", "C-2"}));
        EXPECT_TRUE(position->text(5).contains("C-1")) << position->text(5).toStdString();
        // Position 3 (kit K2) has the hinge's new price only.
        EXPECT_EQ(details->topLevelItem(2)->childCount(), 1);

        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentItem()->text(TCatalogUpdateDlg::ColNo), "A2");
        ASSERT_EQ(details->topLevelItemCount(), 3);
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentItem()->text(TCatalogUpdateDlg::ColNo), "A3");
        ASSERT_EQ(details->topLevelItemCount(), 1);
        EXPECT_TRUE(details->topLevelItem(0)->text(0).contains("не найден"));
    });

    EXPECT_EQ(filesUnder({dir("Catalog"), dir("Server"), Paths().OrdersDir}), before);
    EXPECT_TRUE(CatalogBackups(currentDir).isEmpty());
}

TEST_F(CatalogUpdateTest, InstallKeepsTheOldCatalogAsABackupAndTheProgramWorksOnTheNewOne) {
    const QString currentDir = Paths().CatalogDir;
    runCommand([&](TCatalogUpdateDlg& dialog) {
        dialog.InstallButton()->click();
        EXPECT_TRUE(dialog.Installed());
        EXPECT_FALSE(dialog.InstallButton()->isEnabled());
        const QStringList backups = CatalogBackups(currentDir);
        ASSERT_EQ(backups.size(), 1);
        EXPECT_EQ(QFileInfo(dialog.InstalledBackup()).fileName(), QFileInfo(backups.first()).fileName());
        const QStringList info = messages_.texts(MessageKind::Info);
        ASSERT_FALSE(info.isEmpty());
        EXPECT_TRUE(info.last().contains(QFileInfo(backups.first()).fileName())) << info.last().toStdString();
    });
    // The program's catalog is the new one: the stay C-1 is no longer there.
    QFile installed(currentDir + "/catalog.sqlite");
    QFile source(chosen_ + "/catalog.sqlite");
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), source.readAll());
    EXPECT_LT(DM().T_Catalog.Locate(QStringLiteral("ID"), {QStringLiteral("C-1")}), 0);
    EXPECT_GE(DM().T_Catalog.Locate(QStringLiteral("ID"), {QStringLiteral("C-2")}), 0);
}

TEST_F(CatalogUpdateTest, NoCatalogIsInstalledUnderAnOpenOrderWindow) {
    const QString currentDir = Paths().CatalogDir;
    auto* window = new TestChild(*frame_, TChildKind::Order, QStringLiteral("Заказ A1"));
    frame_->AddChild(window);
    Pump();
    runCommand([&](TCatalogUpdateDlg& dialog) {
        messages_.Records.clear();
        dialog.InstallButton()->click();
        EXPECT_FALSE(dialog.Installed());
        EXPECT_TRUE(dialog.InstallButton()->isEnabled());
        const QStringList errors = messages_.texts(MessageKind::Error);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains("закройте окна")) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains("Заказ A1")) << errors[0].toStdString();
    });
    EXPECT_TRUE(CatalogBackups(currentDir).isEmpty());
    EXPECT_GE(DM().T_Catalog.Locate(QStringLiteral("ID"), {QStringLiteral("C-1")}), 0);
}

TEST_F(CatalogUpdateTest, ACatalogTheCheckRefusesIsNotInstalledAndItsReportIsShown) {
    const QString currentDir = Paths().CatalogDir;
    chosen_ = dir("Catalog/BAD");
    QFile file(currentDir + "/catalog.sqlite");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray was = file.readAll();
    file.close();
    runCommand([&](TCatalogUpdateDlg& dialog) {
        messages_.Records.clear();
        dialog.InstallButton()->click();
        EXPECT_FALSE(dialog.Installed());
        const QStringList errors = messages_.texts(MessageKind::Error);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains("не установлен")) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains("C-1")) << errors[0].toStdString();
    });
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), was);
    EXPECT_TRUE(CatalogBackups(currentDir).isEmpty());
}

// Runs the menu command where no result window is expected: one that opens all the same is closed
// and counted.
int resultWindowsOf(TMainForm& frame) {
    int opened = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&opened] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->inherits("qx::TCatalogUpdateDlg")) {
            ++opened;
            modal->close();
        }
    });
    watch.start(10);
    frame.Action(QStringLiteral("CatalogUpdateItem"))->trigger();
    Pump();
    return opened;
}

// Presses "Отмена" of every progress window as soon as it shows.
class CancelProgress : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->inherits("QProgressDialog")) {
            ++Shown;
            QMetaObject::invokeMethod(static_cast<QProgressDialog*>(watched), &QProgressDialog::cancel,
                                      Qt::QueuedConnection);
        }
        return false;
    }
    int Shown = 0;
};

TEST_F(CatalogUpdateTest, ACancelledRunShowsNoResult) {
    CancelProgress cancel;
    qApp->installEventFilter(&cancel);
    const int opened = resultWindowsOf(*frame_);
    qApp->removeEventFilter(&cancel);
    EXPECT_GE(cancel.Shown, 1);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(messages_.texts(MessageKind::Error).isEmpty());
}

TEST_F(CatalogUpdateTest, AFolderWithoutACatalogIsSaidAndNoWindowOpens) {
    chosen_ = dir("Temp");
    ASSERT_TRUE(QDir().mkpath(chosen_));
    EXPECT_EQ(resultWindowsOf(*frame_), 0);
    const QStringList errors = messages_.texts(MessageKind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("catalog.sqlite")) << errors[0].toStdString();
}

TEST_F(CatalogUpdateTest, ASuppliersParadoxTablesAreComparedAsTheCatalogTheyHold) {
    // What the engine says of the new catalog itself.
    TCatalogImpactRun expected(Paths().CatalogDir, chosen_, RegisteredImpactOrders(*OpenConfiguredRegistry()), 1);
    ASSERT_TRUE(expected.Run());
    const TOrderImpactSummary& first = *expected.Summaries()[static_cast<size_t>(expected.ChangedFirst()[0])];
    // The same catalog as the supplier's Paradox tables.
    chosen_ = dir("Paradox");
    WriteCatalogAsParadox(dir("Catalog/NEW"), chosen_);
    runCommand([&](TCatalogUpdateDlg& dialog) {
        ASSERT_EQ(dialog.List()->topLevelItemCount(), 3);
        const QTreeWidgetItem* row = dialog.List()->topLevelItem(0);
        EXPECT_EQ(row->text(TCatalogUpdateDlg::ColNo), first.No);
        EXPECT_EQ(row->text(TCatalogUpdateDlg::ColAfter), MoneyToDisplay(first.TotalAfter, 2));
        EXPECT_NE(first.TotalAfter, first.TotalBefore);
    });
    EXPECT_TRUE(messages_.texts(MessageKind::Error).isEmpty())
        << messages_.texts(MessageKind::Error).join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(chosen_ + "/catalog.sqlite"));
}

}  // namespace
}  // namespace qx
