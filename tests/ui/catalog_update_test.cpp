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
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <map>

#include "catalog/data_module.h"
#include "documents/document_lock.h"
#include "documents/order_file.h"
#include "pdf_tools.h"
#include "registry/order_registry.h"
#include "reports/demo_reports.h"
#include "reports/report_list.h"
#include "support/impact_catalogs.h"
#include "support/paradox_tables.h"
#include "ui/catalog_update_dlg.h"
#include "ui/report_list_dlg.h"
#include "ui/report_preview_form.h"
#include "ui/widgets/file_choice.h"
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

// Maps every readable file under the given roots, hidden ones and subfolders included, to the
// SHA-256 of its content. Two snapshots compare equal only when the same paths hold the same
// bytes, so any file written, added or removed by the command shows up as a difference.
std::map<QString, QByteArray> filesUnder(const QStringList& roots) {
    std::map<QString, QByteArray> files;
    for (const QString& root : roots) {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile f(file);
            // A file that cannot be opened is left out rather than failing the snapshot, so it
            // counts as absent on both sides of a comparison.
            if (!f.open(QIODevice::ReadOnly)) continue;
            files[file] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        }
    }
    return files;
}

// Builds three catalogs from the same impact SQL: CUR unchanged, NEW changed by
// kNewCatalogChanges, and BAD without C-1 while the stay's element still names it. It then
// registers orders A1 and A2 with their files, and A3 whose file is removed. The comparison
// therefore sees two orders it can recompute and one it cannot. Every file dialog of the frame
// answers with chosen_, so a test picks the catalog to compare by setting chosen_ before
// runCommand.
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
        // The configuration is loaded before the frame starts, and the registry and file dialog
        // runner below are set on the running frame.
        LoadConfig();
        StartFrame();
        ASSERT_TRUE(QDir().mkpath(Paths().OrdersDir));
        TqxfOrderRegistry registry(Paths().RegistryDir);
        for (const char* no : {"A1", "A2"}) {
            const QString file = QDir(Paths().OrdersDir).filePath(QString::fromLatin1(no) + kOrderFileExtension);
            ASSERT_TRUE(WriteImpactOrder(file, QString::fromLatin1(no)));
            TqxfOrder order;
            ASSERT_TRUE(order.LoadFromFile(file));
            // The registry row is built from the order as loaded from its file, so the registered
            // number and total match what the file holds.
            registry.InsertRow(RegRowFromOrder(order, file));
        }
        // A registered order whose file is gone.
        const QString gone = QDir(Paths().OrdersDir).filePath(QStringLiteral("A3") + kOrderFileExtension);
        ASSERT_TRUE(WriteImpactOrder(gone, QStringLiteral("A3")));
        TqxfOrder order;
        ASSERT_TRUE(order.LoadFromFile(gone));
        registry.InsertRow(RegRowFromOrder(order, gone));
        // The file goes only after its row is registered, so the registry names a file that no
        // longer exists; this is the A3 row the window reports as "не найден".
        ASSERT_TRUE(QFile::remove(gone));
        chosen_ = dir("Catalog/NEW");
        // The lambda reads chosen_ when the dialog runs, not when it is set, so a test that
        // changes chosen_ after SetUp (BAD, Temp, Paradox) is answered with its own folder.
        frame_->SetFileDialogRunner([this](QFileDialog& dialog) { return AnswerFileDialog(dialog, chosen_); });
    }

    // Runs the menu command; `inspect` sees the result window while it is open.
    void runCommand(std::function<void(TCatalogUpdateDlg&)> inspect) {
        // Counts how many times the handler ran; the final EXPECT requires exactly one result
        // window.
        int opened = 0;
        // The handler is registered before the trigger because the dialog is modal: once it opens,
        // only this handler can look at it and let the run go on.
        OnNextModal(
            "qx::TCatalogUpdateDlg", [&](QWidget& w) { inspect(static_cast<TCatalogUpdateDlg&>(w)); }, &opened);
        QAction* item = frame_->Action(QStringLiteral("CatalogUpdateItem"));
        // A disabled QAction ignores trigger(), so without this check a disabled menu item would
        // show up only as opened == 0.
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        Pump();
        EXPECT_EQ(opened, 1);
    }

    // Folder the frame's file dialog answers with; NEW unless a test changes it.
    QString chosen_;
};

TEST_F(CatalogUpdateTest, ListsEveryOrderAsTheEngineComparesItAndShowsTheCurrentOrdersLines) {
    const QString currentDir = Paths().CatalogDir;
    // Snapshot of catalog, server and order files, compared at the end to prove that only showing
    // the comparison writes nothing.
    const auto before = filesUnder({dir("Catalog"), dir("Server"), Paths().OrdersDir});

    // What the engine says of the same orders, for the rows to match.
    TCatalogImpactRun expected(currentDir, chosen_, RegisteredImpactOrders(*OpenConfiguredRegistry()), 1);
    ASSERT_TRUE(expected.Run());
    // Indices into Summaries() in display order, changed orders first; three here: A1, A2 and the
    // missing A3.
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
            // Only A3 is not compared, since its file is gone; every compared order changes its
            // total because the hinge price rose.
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
        // Sorting back by the number column must restore the changed-first order. OrderIndexOfRow
        // maps the visible row to its summary index whatever the sort has done.
        list->sortItems(TCatalogUpdateDlg::ColNo, Qt::AscendingOrder);
        EXPECT_EQ(dialog.OrderIndexOfRow(0), rows[0]);

        // The list has the focus; the details follow the current row.
        EXPECT_EQ(dialog.focusWidget(), list);
        list->setCurrentItem(list->topLevelItem(0));
        const QString first = list->currentItem()->text(TCatalogUpdateDlg::ColNo);
        ASSERT_EQ(first, "A1");
        QTreeWidget* details = dialog.Details();
        // The details list holds one top-level item per position of the current order.
        ASSERT_EQ(details->topLevelItemCount(), 3);  // the order's three positions
        // Position 1 (kit K1): the stay C-1 removed, C-2 added, the hinge A-1 at a new price.
        const QTreeWidgetItem* position = details->topLevelItem(0);
        QStringList articles;
        for (int i = 0; i < position->childCount(); ++i)
            articles << position->child(i)->text(0);
        // Children of position 1 are its changed articles in this order: A-1 with a new price, C-1
        // removed, C-2 added in its place.
        EXPECT_EQ(articles, (QStringList{"A-1", "C-1", "C-2"}));
        // Column 5 of the position carries the note naming the removed article.
        EXPECT_TRUE(position->text(5).contains("C-1")) << position->text(5).toStdString();
        // Position 3 (kit K2) has the hinge's new price only.
        EXPECT_EQ(details->topLevelItem(2)->childCount(), 1);

        // Each Down key moves the current row, and the details refill for it: A2 also shows three
        // positions, while A3 shows a single line saying its file was not found.
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentItem()->text(TCatalogUpdateDlg::ColNo), "A2");
        ASSERT_EQ(details->topLevelItemCount(), 3);
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentItem()->text(TCatalogUpdateDlg::ColNo), "A3");
        ASSERT_EQ(details->topLevelItemCount(), 1);
        EXPECT_TRUE(details->topLevelItem(0)->text(0).contains("не найден"));
    });

    // Unchanged hashes under all three roots, plus no backup, show that listing the comparison
    // installs and saves nothing.
    EXPECT_EQ(filesUnder({dir("Catalog"), dir("Server"), Paths().OrdersDir}), before);
    EXPECT_TRUE(CatalogBackups(currentDir).isEmpty());
}

TEST_F(CatalogUpdateTest, InstallKeepsTheOldCatalogAsABackupAndTheProgramWorksOnTheNewOne) {
    const QString currentDir = Paths().CatalogDir;
    runCommand([&](TCatalogUpdateDlg& dialog) {
        // Answers the reprice question asked after the install with no, so the test sees the
        // install alone.
        messages_.ConfirmAnswers.push_back(false);  // no repricing here
        dialog.InstallButton()->click();
        EXPECT_TRUE(dialog.Installed());
        // After a successful install the button is disabled, so the same catalog cannot be
        // installed twice from one window.
        EXPECT_FALSE(dialog.InstallButton()->isEnabled());
        const QStringList backups = CatalogBackups(currentDir);
        ASSERT_EQ(backups.size(), 1);
        // The backup the dialog reports is the only one on disk, and the final info message names
        // it.
        EXPECT_EQ(QFileInfo(dialog.InstalledBackup()).fileName(), QFileInfo(backups.first()).fileName());
        const QStringList info = messages_.texts(MessageKind::Info);
        ASSERT_FALSE(info.isEmpty());
        EXPECT_TRUE(info.last().contains(QFileInfo(backups.first()).fileName())) << info.last().toStdString();
    });
    // The program's catalog is the new one: the stay C-1 is no longer there.
    QFile installed(currentDir + "/catalog.sqlite");
    QFile source(chosen_ + "/catalog.sqlite");
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    // Byte equality shows the chosen catalog file is installed as it is, not rebuilt.
    EXPECT_EQ(installed.readAll(), source.readAll());
    // The data module already works on the new catalog: C-1 is gone and C-2 is there without a
    // restart.
    EXPECT_LT(DM().T_Catalog.Locate(QStringLiteral("ID"), {QStringLiteral("C-1")}), 0);
    EXPECT_GE(DM().T_Catalog.Locate(QStringLiteral("ID"), {QStringLiteral("C-2")}), 0);
}

TEST_F(CatalogUpdateTest, NoCatalogIsInstalledUnderAnOpenOrderWindow) {
    const QString currentDir = Paths().CatalogDir;
    // An order child window in the frame must block the install; its title is expected in the
    // refusal.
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
    // The refused install leaves no backup, and the open catalog still has the stay C-1.
    EXPECT_TRUE(CatalogBackups(currentDir).isEmpty());
    EXPECT_GE(DM().T_Catalog.Locate(QStringLiteral("ID"), {QStringLiteral("C-1")}), 0);
}

TEST_F(CatalogUpdateTest, ACatalogTheCheckRefusesIsNotInstalledAndItsReportIsShown) {
    const QString currentDir = Paths().CatalogDir;
    // BAD lacks C-1 while an element still refers to it, so the check before installing refuses
    // it.
    chosen_ = dir("Catalog/BAD");
    QFile file(currentDir + "/catalog.sqlite");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray was = file.readAll();
    // Closed so the reopen below reads the file again from the start after the command.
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
    // The current catalog's bytes are the same as before the refused install.
    EXPECT_EQ(file.readAll(), was);
    EXPECT_TRUE(CatalogBackups(currentDir).isEmpty());
}

TEST_F(CatalogUpdateTest, CtrlPPrintsTheListAsSortedAndThePreviewExportsIt) {
    RegisterDemoReports(Paths().ReportDir);
    const QString pdf = dir("Temp/impact.pdf");
    ASSERT_TRUE(QDir().mkpath(dir("Temp")));
    // Each entry is "No Before After" joined by spaces and trimmed. For the missing A3 both totals
    // are empty, so "A3  " trims to "A3" and splits into one part, which skips the money check
    // below.
    QStringList rows;  // the window's rows as shown: order, total now, total after
    int lists = 0;
    int previews = 0;
    runCommand([&](TCatalogUpdateDlg& dialog) {
        EXPECT_EQ(dialog.PrintButton()->text(), "&Печать");
        // The print follows the list's sorting, here by the total after, largest first.
        dialog.List()->sortItems(TCatalogUpdateDlg::ColAfter, Qt::DescendingOrder);
        for (int r = 0; r < dialog.List()->topLevelItemCount(); ++r) {
            const QTreeWidgetItem* item = dialog.List()->topLevelItem(r);
            rows << QStringList{item->text(TCatalogUpdateDlg::ColNo), item->text(TCatalogUpdateDlg::ColBefore),
                                item->text(TCatalogUpdateDlg::ColAfter)}
                        .join(' ')
                        .trimmed();
        }
        // The preview opens modally from inside the report list's handler, so its handler must be
        // registered there before PreviewButClick.
        OnNextModal(
            "qx::TReportListDlg",
            [&](QWidget& w) {
                auto& print = static_cast<TReportListDlg&>(w);
                EXPECT_EQ(print.List().Group(), kImpactReportGroup);
                ASSERT_EQ(print.List().Rows().size(), 1u);
                EXPECT_EQ(print.List().Rows()[0].Name, "Обновление каталога");
                OnNextModal(
                    "qx::TReportPreviewForm",
                    [&](QWidget& p) {
                        // Every file choice while the chooser exists returns the test's pdf path,
                        // so the export runs without a dialog.
                        const ScopedFileChooser chooser([&](QWidget*, const TFileChoice&) { return pdf; });
                        EXPECT_EQ(static_cast<TReportPreviewForm&>(p).ExportCommand(TReportFileFormat::Pdf),
                                  QStringList{pdf});
                    },
                    &previews);
                print.PreviewButClick();
            },
            &lists);
        // The dialog must be the active window for the Ctrl+P key press to reach its shortcut.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(dialog.List(), Qt::Key_P, Qt::ControlModifier);
        // Focus returns to the list after printing.
        EXPECT_EQ(dialog.focusWidget(), dialog.List());
    });
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(previews, 1);
    ASSERT_EQ(rows.size(), 3);
    const QString text = PdfFlowText(pdf);
    // The printout names the chosen catalog folder in the platform's separators.
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(chosen_))) << text.toStdString();
    qsizetype at = 0;
    for (int r = 0; r < rows.size(); ++r) {
        // "1 A2 05.03.2024 Иванов 226,80 …": line number, order, date and customer, then the totals.
        const QStringList parts = rows[r].split(' ');
        // Each search starts at the previous match, so rows must appear in the window's order. For
        // example, the second row with number A2 must be found as "2 A2" at or after where "1 …"
        // was found. A missing match gives -1 and fails the EXPECT_GE below.
        const qsizetype found = text.indexOf(QString("%1 %2").arg(r + 1).arg(parts[0]), at);
        EXPECT_GE(found, at) << rows[r].toStdString() << "\n" << text.toStdString();
        if (parts.size() == 3) {
            const QString money = parts[1] + " " + parts[2];
            // Both totals, as displayed, must follow the row's own number in the text.
            EXPECT_TRUE(text.indexOf(money, found) > found) << money.toStdString() << "\n" << text.toStdString();
        }
        // Keeps the search position from moving back.
        at = std::max(at, found);
    }
    // The missing order is printed with its note too.
    EXPECT_TRUE(text.contains("не найден")) << text.toStdString();
}

// A firm's report list set up before the impact list could be printed gets the program's template for it
// at the first print; once the group has a template, nothing more is added.
TEST_F(CatalogUpdateTest, APrintWithoutATemplateOfItsGroupRegistersTheProgramsOwn) {
    RegisterDemoReports(Paths().ReportDir);
    const QString impactFile = QDir(Paths().ReportDir).filePath("impact.html");
    {
        QSqlQuery q(DM().ReportDb());
        // Removes every report of the impact group and its template file, as in a report list set
        // up before that group existed.
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM \"Report\" WHERE \"Group\" = %1").arg(kImpactReportGroup)));
    }
    ASSERT_TRUE(QFile::remove(impactFile));
    int lists = 0;
    runCommand([&](TCatalogUpdateDlg& dialog) {
        OnNextModal(
            "qx::TReportListDlg",
            [&](QWidget& w) {
                auto& print = static_cast<TReportListDlg&>(w);
                EXPECT_EQ(print.List().Group(), kImpactReportGroup);
                ASSERT_EQ(print.List().Rows().size(), 1u);
                EXPECT_EQ(print.List().Rows()[0].Name, "Обновление каталога");
            },
            &lists);
        // Pressing Print must register the template again, since the list shown has the impact
        // report.
        dialog.PrintButton()->click();
    });
    EXPECT_EQ(lists, 1);
    EXPECT_TRUE(QFile::exists(impactFile));
    // Once the template is back, a second registration adds nothing.
    EXPECT_FALSE(RegisterMissingDemoReports(kImpactReportGroup, Paths().ReportDir));
}

// Returns an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray fileBytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// After the install the ticked orders are reselected and repriced under the new catalog and saved:
// their totals are the comparison's "after" ones, in the files and in the registry; an unticked
// order and one open on another workstation stay byte for byte as they were.
TEST_F(CatalogUpdateTest, InstallRepricesTheTickedOrdersAndLeavesTheOthersAsTheyWere) {
    // A fourth registered order, open on another workstation.
    const QString locked = QDir(Paths().OrdersDir).filePath(QStringLiteral("A4") + kOrderFileExtension);
    // A4 is registered like the others, and a lock file naming workstation WS-3 is written beside
    // it, so this run may not save it.
    ASSERT_TRUE(WriteImpactOrder(locked, "A4"));
    {
        TqxfOrder order;
        ASSERT_TRUE(order.LoadFromFile(locked));
        TqxfOrderRegistry(Paths().RegistryDir).InsertRow(RegRowFromOrder(order, locked));
        QFile lock(TqxfDocumentLock::LockFileName(locked));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write("4711\nquarnix\nWS-3\nmachine\nboot\nuser=ivanova\nsince=2025-03-12T11:05:00.000Z\n");
    }
    const QString a1 = QDir(Paths().OrdersDir).filePath(QStringLiteral("A1") + kOrderFileExtension);
    const QString a2 = QDir(Paths().OrdersDir).filePath(QStringLiteral("A2") + kOrderFileExtension);
    // Bytes before the run, to show later which files were left untouched.
    const QByteArray a1Was = fileBytes(a1), a2Was = fileBytes(a2), a4Was = fileBytes(locked);

    TCatalogImpactRun expected(Paths().CatalogDir, chosen_, RegisteredImpactOrders(*OpenConfiguredRegistry()), 1);
    ASSERT_TRUE(expected.Run());
    std::map<QString, Money> after;
    for (const auto& s : expected.Summaries())
        if (s && s->State == TOrderImpactState::Compared) after[s->No] = s->TotalAfter;
    // Three orders are compared (A1, A2, A4); A3 has no file.
    ASSERT_EQ(after.size(), 3u);
    ASSERT_NE(after["A1"], expected.Summaries()[0]->TotalBefore);

    runCommand([&](TCatalogUpdateDlg& dialog) {
        QTreeWidget* list = dialog.List();
        // The changed orders start ticked; the missing one has no box.
        std::map<QString, QTreeWidgetItem*> rows;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            rows[list->topLevelItem(r)->text(TCatalogUpdateDlg::ColNo)] = list->topLevelItem(r);
        // Four rows: A1, A2, A3 and A4.
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows["A1"]->checkState(TCatalogUpdateDlg::ColNo), Qt::Checked);
        EXPECT_EQ(rows["A2"]->checkState(TCatalogUpdateDlg::ColNo), Qt::Checked);
        // The missing order has no check box and no check state at all, not merely an unchecked
        // one.
        EXPECT_FALSE(rows["A3"]->flags() & Qt::ItemIsUserCheckable);
        EXPECT_FALSE(rows["A3"]->data(TCatalogUpdateDlg::ColNo, Qt::CheckStateRole).isValid());
        // Space on the current row unticks it, and again ticks it.
        list->setCurrentItem(rows["A2"]);
        // Three presses of Space on A2 untick, tick and untick it, leaving A1 and A4 ticked.
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_EQ(rows["A2"]->checkState(TCatalogUpdateDlg::ColNo), Qt::Unchecked);
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_EQ(rows["A2"]->checkState(TCatalogUpdateDlg::ColNo), Qt::Checked);
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_EQ(dialog.TickedFiles().size(), 2);  // A1 and A4

        messages_.Records.clear();
        dialog.InstallButton()->click();
        ASSERT_TRUE(dialog.Installed());
        // The install asks before repricing, and the empty ConfirmAnswers lets it go ahead here.
        EXPECT_TRUE(messages_.texts(MessageKind::Confirm).contains("Пересчитать отмеченные заказы по новому каталогу?"))
            << messages_.texts(MessageKind::Confirm).join('|').toStdString();
        ASSERT_EQ(dialog.RepriceResults().size(), 2u);
        const QStringList errors = messages_.texts(MessageKind::Error);
        ASSERT_EQ(errors.size(), 1);
        // One error sums up the run: A1 saved and A4 refused because its lock belongs to another
        // workstation.
        EXPECT_TRUE(errors[0].contains("Пересчитано и сохранено заказов: 1 из 2.")) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains("№ A4: Заказ открыт на другом рабочем месте")) << errors[0].toStdString();
        EXPECT_TRUE(rows["A1"]->text(TCatalogUpdateDlg::ColNote).startsWith("пересчитан и сохранен"));
        EXPECT_TRUE(rows["A4"]->text(TCatalogUpdateDlg::ColNote).startsWith("не пересчитан: Заказ открыт"));
        // A failed order stays ticked, and its note gives the reason.
        EXPECT_EQ(rows["A4"]->checkState(TCatalogUpdateDlg::ColNo), Qt::Checked);
    });

    // A1 is saved with the comparison's total after, in its file and in its registry row.
    TqxfOrder saved;
    ASSERT_TRUE(saved.LoadFromFile(a1));
    // The saved total equals the comparison's total after; the lock taken to save A1 is released.
    EXPECT_EQ(saved.OrderTotal(), after["A1"]);
    EXPECT_NE(fileBytes(a1), a1Was);
    EXPECT_FALSE(QFile::exists(TqxfDocumentLock::LockFileName(a1)));
    std::map<QString, Money> registered;
    for (const TRegRow& row : TqxfOrderRegistry(Paths().RegistryDir).Rows())
        registered[row.No] = row.Cost;
    // Only A1's registry row is updated; the unticked A2 and the locked A4 keep their old totals.
    EXPECT_EQ(registered["A1"], after["A1"]);
    EXPECT_NE(registered["A2"], after["A2"]);
    EXPECT_NE(registered["A4"], after["A4"]);
    // The unticked and the locked order are untouched; the other workstation's lock stays.
    EXPECT_EQ(fileBytes(a2), a2Was);
    EXPECT_EQ(fileBytes(locked), a4Was);
    // The other workstation's lock file is left in place.
    EXPECT_TRUE(fileBytes(TqxfDocumentLock::LockFileName(locked)).contains("WS-3"));
}

// Runs the menu command where no result window is expected: one that opens all the same is closed
// and counted.
int resultWindowsOf(TMainForm& frame) {
    // Every 10 ms, while Pump runs the command, the timer looks for a modal window of the update
    // dialog class, counts it and closes it. A window that opens against the test's expectation
    // therefore cannot block it, and it is still counted.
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
    // Sees every show event in the application. The cancel is queued, so it runs from the event
    // loop after the dialog has finished showing, not inside its show event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->inherits("QProgressDialog")) {
            ++Shown;
            QMetaObject::invokeMethod(static_cast<QProgressDialog*>(watched), &QProgressDialog::cancel,
                                      Qt::QueuedConnection);
        }
        // Returns false so the show event still reaches the progress window.
        return false;
    }
    int Shown = 0;
};

TEST_F(CatalogUpdateTest, ACancelledRunShowsNoResult) {
    CancelProgress cancel;
    // The filter is installed only around the command, so no other progress window of the fixture
    // is cancelled.
    qApp->installEventFilter(&cancel);
    const int opened = resultWindowsOf(*frame_);
    qApp->removeEventFilter(&cancel);
    EXPECT_GE(cancel.Shown, 1);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(messages_.texts(MessageKind::Error).isEmpty());
}

TEST_F(CatalogUpdateTest, AFolderWithoutACatalogIsSaidAndNoWindowOpens) {
    // An existing folder without catalog.sqlite; the single error must name the file it looked
    // for.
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
    // The same NEW catalog written out as the supplier's Paradox tables in chosen_.
    WriteCatalogAsParadox(dir("Catalog/NEW"), chosen_);
    runCommand([&](TCatalogUpdateDlg& dialog) {
        ASSERT_EQ(dialog.List()->topLevelItemCount(), 3);
        const QTreeWidgetItem* row = dialog.List()->topLevelItem(0);
        // The first row and its total after are the same as for the SQLite form of the catalog.
        EXPECT_EQ(row->text(TCatalogUpdateDlg::ColNo), first.No);
        EXPECT_EQ(row->text(TCatalogUpdateDlg::ColAfter), MoneyToDisplay(first.TotalAfter, 2));
        EXPECT_NE(first.TotalAfter, first.TotalBefore);
    });
    EXPECT_TRUE(messages_.texts(MessageKind::Error).isEmpty())
        << messages_.texts(MessageKind::Error).join('|').toStdString();
    // Comparing the Paradox tables leaves no catalog.sqlite in their folder.
    EXPECT_FALSE(QFileInfo::exists(chosen_ + "/catalog.sqlite"));
}

}  // namespace
}  // namespace qx
