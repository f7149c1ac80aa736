// catalog_update_screens_test.cpp — the catalog update window on the demo orders against the demo
// catalog with prices raised by 8 % and one lock article removed. With QX_SCREENSHOT_DIR set it is
// written there as catalog-update.png (on a real display the whole screen) to be looked at.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>

#include "screen_shot.h"
#include "ui/catalog_update_dlg.h"
#include "workstation/demo_configuration.h"

#include "desktop_fixture.h"

namespace qx {
namespace {

class CatalogUpdateScreens : public DesktopTest {};

TEST_F(CatalogUpdateScreens, TheDemoOrdersUnderADearerCatalogWithoutOneArticle) {
    const TDemoConfiguration demo = CreateDemoConfiguration(QStringLiteral("DEMO"), dir("demo"), true);
    ASSERT_EQ(demo.OrderFiles.size(), 5);
    const QString next = dir("new");
    ASSERT_TRUE(QDir().mkpath(next));
    ASSERT_TRUE(QFile::copy(demo.Config.CatalogDir + "/catalog.sqlite", next + "/catalog.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("screens_new"));
        db.setDatabaseName(next + "/catalog.sqlite");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Catalog SET Price = ROUND(Price * 1.08, 2)")));
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Catalog WHERE ID = 'DUV-13001'")));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("screens_new"));

    LoadConfig();
    StartFrame();
    frame_->SetFileDialogRunner([&](QFileDialog& dialog) { return AnswerFileDialog(dialog, next); });
    int opened = 0;
    OnNextModal(
        "qx::TCatalogUpdateDlg",
        [&](QWidget& w) {
            auto& dialog = static_cast<TCatalogUpdateDlg&>(w);
            QTreeWidget* list = dialog.List();
            ASSERT_EQ(list->topLevelItemCount(), 5);
            list->setCurrentItem(list->topLevelItem(0));
            EXPECT_EQ(list->currentItem()->text(TCatalogUpdateDlg::ColNo), "DEMO-001");
            // The lock DUV-13001 is named where a position used it.
            bool named = false;
            QTreeWidget* details = dialog.Details();
            for (int i = 0; i < details->topLevelItemCount(); ++i)
                named = named || details->topLevelItem(i)->text(5).contains("DUV-13001");
            EXPECT_TRUE(named);
            const QString shots = qEnvironmentVariable("QX_SCREENSHOT_DIR");
            if (!shots.isEmpty()) {
                EXPECT_TRUE(ScreenShotOf(dialog).save(QDir(shots).filePath("catalog-update.png")));
            }
        },
        &opened);
    frame_->Action(QStringLiteral("CatalogUpdateItem"))->trigger();
    Pump();
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace qx
