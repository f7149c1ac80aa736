// order_screens_test.cpp — the order window with the demo orders' positions, the properties dialog
// and the position dialog, drawn offscreen: the list shows every position with its price, the
// sketch draws. With QX_SCREENSHOT_DIR set they are written there as order-form.png,
// order-prop-dlg.png (and -2, -3 for its other pages), selection-prop-dlg.png (a rate being
// edited in place) and simple-pos-prop-dlg.png (on a real display the whole screen) to be looked at.
#include <gtest/gtest.h>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>

#include "catalog/demo_catalog.h"
#include "documents/order.h"
#include "documents/order_json.h"
#include "documents/order_selection.h"
#include "documents/position_transfer.h"
#include "screen_shot.h"
#include "support/catalog_fixture.h"
#include "ui/main_form.h"
#include "ui/order_form.h"
#include "ui/order_prop_dlg.h"
#include "ui/selection_prop_dlg.h"
#include "ui/simple_pos_prop_dlg.h"
#include "ui/widgets/rate_list.h"
#include "ui/widgets/sketch_view.h"

using namespace qx;

namespace {

void save(QWidget& window, const char* name) {
    const QString dir = qEnvironmentVariable("QX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(ScreenShotOf(window).save(QDir(dir).filePath(QString::fromLatin1(name))));
    }
}

TEST(OrderScreens, TheOrderWindowAndItsDialogsDrawTheDemoOrders) {
    CatalogFixture catalog(DemoCatalogSql());
    TqxfOrder demo;
    for (const auto& [name, json] : DemoOrderFiles()) {
        TqxfOrder part;
        BuildOrderFromSpec(part, ParseOrderSpec(json));
        if (demo.Count() == 0)
            RestoreOrderSnapshot(demo, OrderSnapshot(part));
        else
            AppendPositionImages(demo, PositionImages(part));
    }
    ASSERT_GT(demo.Count(), 8);
    demo.No = "2024-117";
    demo.Customer = "ООО Окна Севера";
    demo.ObjectName = "Коттедж, ул. Лесная 4";

    TMainForm frame;
    auto* window = new TOrderForm(frame);
    RestoreOrderSnapshot(window->Order(), OrderSnapshot(demo));
    window->OpenOrderFile(QString());
    frame.AddChild(window);
    frame.resize(1100, 640);
    frame.show();
    window->SubWindow()->setGeometry(0, 0, 1000, 460);
    window->SelectRow(3);
    QTest::qWait(50);
    EXPECT_EQ(window->List()->topLevelItemCount(), demo.Count());
    EXPECT_FALSE(window->List()->topLevelItem(1)->text(7).isEmpty());
    EXPECT_TRUE(window->Info()->toPlainText().startsWith("Фурнитура: "));
    const QImage sketch = window->Sketch()->Render();
    int ink = 0;
    for (int y = 0; y < sketch.height(); ++y)
        for (int x = 0; x < sketch.width(); ++x)
            if (sketch.pixelColor(x, y) != QColor(Qt::white)) ++ink;
    EXPECT_GT(ink, 300);
    save(frame, "order-form.png");

    TOrderPropDlg properties;
    properties.Fill(window->Order());
    properties.show();
    QTest::qWait(20);
    save(properties, "order-prop-dlg.png");
    properties.Pages()->setCurrentIndex(1);
    QTest::qWait(20);
    save(properties, "order-prop-dlg-2.png");
    properties.Pages()->setCurrentIndex(2);
    QTest::qWait(20);
    EXPECT_EQ(properties.RateList()->topLevelItemCount(), int(window->Order().Currencies.size()));
    save(properties, "order-prop-dlg-3.png");

    properties.hide();  // on a real display one dialog at a time over the frame

    TqxfOrderSelection selection;
    selection.No = "В-1";
    selection.Currencies = window->Order().Currencies;
    selection.Currency = window->Order().Currency;
    TSelectionPropDlg selectionProps;
    selectionProps.Fill(selection);
    selectionProps.show();
    // On a real display the rate is edited only once the window is up and active: an editor opened
    // before would close when the window manager hands the window the focus.
    selectionProps.activateWindow();
    (void)QTest::qWaitForWindowActive(&selectionProps, 1000);  // a wait: offscreen no window is ever made active
    selectionProps.RateList()->EditRate(selectionProps.RateList()->topLevelItemCount() - 1);
    QTest::qWait(20);
    EXPECT_TRUE(selectionProps.RateList()->RateEdit()->isVisible());
    save(selectionProps, "selection-prop-dlg.png");

    selectionProps.hide();

    TSimplePosPropDlg position;
    position.Fill(window->Order());
    position.SetFigure(kArchFigure);
    position.show();
    QTest::qWait(20);
    save(position, "simple-pos-prop-dlg.png");
}

}  // namespace
