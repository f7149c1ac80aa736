// set_furn_screens_test.cpp — the sash hardware dialog's three tabs for a two-sash door of the demo
// catalog, drawn offscreen: every tab draws, the sketch shows the sashes. With QX_SCREENSHOT_DIR set
// the tabs are written there as set-furn-1.png … set-furn-3.png (on a real display the whole screen) to
// be looked at.
#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "catalog/demo_catalog.h"
#include "construction/flugel.h"
#include "documents/order.h"
#include "documents/order_json.h"
#include "screen_shot.h"
#include "support/catalog_fixture.h"
#include "ui/set_furn_dlg.h"
#include "ui/widgets/lookup_combo.h"
#include "ui/widgets/sketch_view.h"

using namespace qx;

namespace {

// Pixels of the image that are not white.
int inkOf(const QImage& image) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white)) ++ink;
    return ink;
}

TEST(SetFurnScreens, TheThreeTabsOfATwoSashDoorOfTheDemoCatalogDraw) {
    CatalogFixture catalog(DemoCatalogSql());
    TqxfOrder order;
    for (const auto& [name, json] : DemoOrderFiles())
        if (name == QLatin1String("05-doors.json")) BuildOrderFromSpec(order, ParseOrderSpec(json));
    ASSERT_EQ(order.Count(), 3);
    order.Material = 1;
    TqxfConstruction& door = *order.Positions(2);
    ASSERT_EQ(door.FlugelMode, kTwoSashesLeftActive);

    TSetFurnDlg dialog;
    ASSERT_TRUE(dialog.Fill(&door, order));
    dialog.show();
    QTest::qWait(50);
    const QString dir = qEnvironmentVariable("QX_SCREENSHOT_DIR");
    auto* tabs = dialog.findChild<QTabWidget*>("PC");
    for (int tab = 0; tab < 3; ++tab) {
        tabs->setCurrentIndex(tab);
        QTest::qWait(20);
        const QImage shot = dialog.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        if (!dir.isEmpty()) {
            EXPECT_TRUE(ScreenShotOf(dialog).save(QDir(dir).filePath(QStringLiteral("set-furn-%1.png").arg(tab + 1))));
        }
    }
    EXPECT_EQ(tabs->currentIndex(), 2) << "the article list applied: " << catalog.Messages.lastText().toStdString();
    EXPECT_GT(dialog.findChild<QTreeWidget*>("ItemListView")->topLevelItemCount(), 10);
    const QImage sketch = dialog.findChild<TSketchView*>("PaintBox")->Render();
    EXPECT_GT(inkOf(sketch), 500) << "two sashes with their markers";
}

// A demo order read back from its file (which does not hold the material) drops its main kit list
// down with the demo's window kits. With QX_SCREENSHOT_DIR set the screen is written there as
// reopened-order-kits.png (run on a real display to see the list).
TEST(SetFurnScreens, TheKitListOfAReopenedDemoOrderDropsDown) {
    CatalogFixture catalog(DemoCatalogSql());
    TqxfOrder built;
    for (const auto& [name, json] : DemoOrderFiles())
        if (name == QLatin1String("01-windows.json")) BuildOrderFromSpec(built, ParseOrderSpec(json));
    QTemporaryDir files;
    const QString file = files.filePath("DEMO-001.qfo370");
    ASSERT_TRUE(built.SaveToFile(file));
    TqxfOrder order;
    ASSERT_TRUE(order.LoadFromFile(file));
    ASSERT_EQ(order.Material, 0) << "the file does not hold it";

    TSetFurnDlg dialog;
    ASSERT_TRUE(dialog.Fill(order.Positions(0), order));
    dialog.show();
    QTest::qWait(100);
    LookupCombo& kits = *dialog.ComponentCombo(kcKit);
    kits.showPopup();
    QTest::qWait(200);
    ASSERT_TRUE(kits.PopupShown());
    EXPECT_GT(kits.view()->model()->rowCount(), 1);
    EXPECT_TRUE(dialog.EmptyListHint().isEmpty());
    const QString dir = qEnvironmentVariable("QX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(dir).filePath(QStringLiteral("reopened-order-kits.png"))));
    }
    kits.hidePopup();
}

}  // namespace
