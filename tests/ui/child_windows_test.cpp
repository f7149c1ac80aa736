// child_windows_test.cpp — the frame's child windows on a 1366 × 768 desktop: each opens wholly
// inside the frame's area with every column in view and the spare width in its text columns; a
// width the user sets is kept for the next window of the kind; a modified document's caption
// carries the mark, in the sub-window and in the frame while it is maximized.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <functional>

#include "desktop_fixture.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "registry/order_registry.h"
#include "shell/setup.h"
#include "ui/order_form.h"
#include "ui/order_list_form.h"
#include "ui/order_selection_form.h"
#include "ui/selection_prop_dlg.h"

namespace qx {
namespace {

// Qt's warnings while a test step runs.
class WarningLog {
public:
    WarningLog() {
        Texts().clear();
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) Texts() << text;
        });
    }
    ~WarningLog() { qInstallMessageHandler(previous_); }
    static QStringList& Texts() {
        static QStringList texts;
        return texts;
    }

private:
    QtMessageHandler previous_;
};

class ChildWindowsTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        AddConfig("DUV");
        LoadConfig();
        StartFrame();
        // A maximized frame on a 1366 × 768 screen with its task bar.
        frame_->showNormal();
        frame_->setGeometry(0, 0, 1366, 700);
        Pump();
        registry_ = qobject_cast<TOrderListForm*>(frame_->FindChild(TChildKind::Registry));
        ASSERT_NE(registry_, nullptr) << "the registry window opens at start";
        QDir().mkpath(Paths().OrdersDir);
    }

    // An order file of positions with realistic names, registered with a long customer and object.
    QString registeredOrder(const QString& no) {
        TqxfOrder order;
        order.No = no;
        order.Customer = "ООО «Северные окна и двери», филиал Подмосковье";
        order.ObjectName = "Коттедж, Московская обл., пос. Лесной, ул. Центральная, д. 14";
        for (const char* name : {"Окно двустворчатое поворотно-откидное с импостом, кухня",
                                 "Балконный блок с поворотной дверью, гостиная"}) {
            std::unique_ptr<TqxfConstruction> position = order.NewPosition();
            position->PosNo = QString::number(order.Count() + 1);
            position->PosName = name;
            position->Quantity = 12;
            order.AddPosition(std::move(position));
        }
        const QString file = QDir(Paths().OrdersDir).filePath(no + ".qfo370");
        EXPECT_TRUE(SaveOrderToFile(order, file));
        EXPECT_TRUE(RegisterOrder(registry_->Registry(), order, file, no, false, true));
        return file;
    }

    TOrderListForm* registry_ = nullptr;
};

struct ChildCase {
    const char* Name;
    // Opens the window in the frame; its list.
    std::function<TMdiChildForm*(TMainForm& frame, TOrderListForm* registry, const QString& file)> Open;
    std::function<QAbstractItemView*(TMdiChildForm&)> View;
    std::function<QHeaderView*(TMdiChildForm&)> Header;
    std::vector<int> TextColumns;
};

TEST_F(ChildWindowsTest, EachWindowOpensInsideTheAreaWithEveryColumnWholeAndTheSpareWidthInItsTextColumns) {
    const QString file = registeredOrder("2024-117");
    registry_->RefreshView(true);
    const std::vector<ChildCase> cases{
        {"registry",
         [](TMainForm& frame, TOrderListForm* registry, const QString&) -> TMdiChildForm* {
             // Opened again with the orders in it, as at a start.
             registry->SubWindow()->close();
             Pump();
             frame.RegistryCommand();
             Pump();
             return frame.FindChild(TChildKind::Registry);
         },
         [](TMdiChildForm& w) -> QAbstractItemView* { return &static_cast<TOrderListForm&>(w).Grid(); },
         [](TMdiChildForm& w) { return static_cast<TOrderListForm&>(w).Grid().horizontalHeader(); },
         {3, 4}},
        {"order",
         [](TMainForm& frame, TOrderListForm*, const QString& f) -> TMdiChildForm* {
             auto* window = new TOrderForm(frame);
             if (!window->OpenOrderFile(f)) return nullptr;
             frame.AddChild(window);
             return window;
         },
         [](TMdiChildForm& w) -> QAbstractItemView* { return static_cast<TOrderForm&>(w).List(); },
         [](TMdiChildForm& w) { return static_cast<TOrderForm&>(w).List()->header(); },
         {5}},
        {"selection",
         [](TMainForm& frame, TOrderListForm*, const QString& f) -> TMdiChildForm* {
             auto* window = new TOrderSelectionForm(frame, nullptr);
             window->AddOrderFileList({f});
             frame.AddChild(window);
             return window;
         },
         [](TMdiChildForm& w) -> QAbstractItemView* { return &static_cast<TOrderSelectionForm&>(w).Lines(); },
         [](TMdiChildForm& w) { return static_cast<TOrderSelectionForm&>(w).Lines().header(); },
         {6, 7}},
    };
    ASSERT_GT(frame_->MdiArea()->viewport()->width(), 1200);
    for (const ChildCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMdiChildForm* window = c.Open(*frame_, registry_, file);
        ASSERT_NE(window, nullptr);
        QMdiSubWindow* sub = window->SubWindow();
        ASSERT_NE(sub, nullptr);
        Pump(5);
        const QRect area = frame_->MdiArea()->viewport()->rect();
        EXPECT_TRUE(area.contains(sub->geometry()))
            << sub->geometry().x() << "," << sub->geometry().y() << " " << sub->width() << "×" << sub->height()
            << " in " << area.width() << "×" << area.height();
        QAbstractItemView& view = *c.View(*window);
        QHeaderView& header = *c.Header(*window);
        EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0) << "no horizontal scrolling";
        int spare = 0;
        for (int column = 0; column < header.count(); ++column) {
            if (header.isSectionHidden(column)) continue;
            const int needed = std::max(view.sizeHintForColumn(column), header.sectionSizeHint(column));
            SCOPED_TRACE(header.model()->headerData(column, Qt::Horizontal).toString().toStdString());
            EXPECT_GE(header.sectionSize(column), needed) << "the column shows its title and contents whole";
            const bool text = std::find(c.TextColumns.begin(), c.TextColumns.end(), column) != c.TextColumns.end();
            if (text)
                spare += header.sectionSize(column) - needed;
            else
                EXPECT_LE(header.sectionSize(column), needed + 1) << "the spare width goes to the text columns";
        }
        EXPECT_GE(spare, 0);
    }
}

TEST_F(ChildWindowsTest, AWindowOpenedInASmallAreaGrowsWithTheFrameUntilTheUserSizesIt) {
    registeredOrder("2024-120");
    registry_->SubWindow()->close();
    frame_->setGeometry(0, 0, 700, 500);
    Pump();
    // The registry opens at a start before the window manager has maximized the frame.
    frame_->RegistryCommand();
    Pump();
    QMdiSubWindow* sub = frame_->FindChild(TChildKind::Registry)->SubWindow();
    const QRect small = frame_->MdiArea()->viewport()->rect();
    EXPECT_TRUE(small.contains(sub->geometry()));
    const int width = sub->width();
    frame_->setGeometry(0, 0, 1366, 700);
    Pump();
    EXPECT_GT(sub->width(), width);
    EXPECT_TRUE(frame_->MdiArea()->viewport()->rect().contains(sub->geometry()));
    sub->resize(500, 300);
    frame_->setGeometry(0, 0, 1300, 700);
    Pump();
    EXPECT_EQ(sub->size(), QSize(500, 300)) << "a size the user chose stays";
}

TEST_F(ChildWindowsTest, AWidthTheUserSetsIsKeptForTheNextWindowOfTheKind) {
    const QString file = registeredOrder("2024-118");
    auto open = [&] {
        auto* window = new TOrderForm(*frame_);
        EXPECT_TRUE(window->OpenOrderFile(file));
        frame_->AddChild(window);
        Pump(5);
        return window;
    };
    TOrderForm* first = open();
    QHeaderView& header = *first->List()->header();
    const int quantity = 4;  // "Кол-во"
    const int before = header.sectionSize(quantity);
    // The user drags the column's right edge 60 pixels to the right.
    const QPoint edge(header.sectionViewportPosition(quantity) + before - 1, header.height() / 2);
    QTest::mousePress(header.viewport(), Qt::LeftButton, Qt::NoModifier, edge);
    QTest::mouseMove(header.viewport(), edge + QPoint(30, 0));
    QTest::mouseMove(header.viewport(), edge + QPoint(60, 0));
    QTest::mouseRelease(header.viewport(), Qt::LeftButton, Qt::NoModifier, edge + QPoint(60, 0));
    Pump();
    ASSERT_EQ(header.sectionSize(quantity), before + 60);
    first->resize(first->width() - 100, first->height());
    Pump();
    EXPECT_EQ(header.sectionSize(quantity), before + 60) << "not fitted again";
    const QList<int> stored = qx::Setup().GridColumnWidths.value("OrderForm");
    ASSERT_EQ(stored.size(), header.count());
    EXPECT_EQ(stored[quantity], before + 60);

    TOrderForm* second = open();
    EXPECT_EQ(second->List()->header()->sectionSize(quantity), before + 60);
    EXPECT_FALSE(qx::Setup().GridColumnWidths.contains("OrderListForm")) << "other windows keep fitting";
}

TEST_F(ChildWindowsTest, ANewDocumentKeepsTheKeyboardAfterItsPropertiesDialog) {
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    registry_->Grid().setFocus();
    OnNextModal("qx::TSelectionPropDlg", [](QWidget& dialog) {
        dialog.findChild<QLineEdit*>("SelectionNoEdit")->setText("В-1");
        static_cast<TSelectionPropDlg&>(dialog).OkButClick();
    });
    frame_->NewSelection();
    Pump(6);
    TMdiChildForm* selection = frame_->ActiveChild();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->Kind(), TChildKind::Selection) << "the registry the command began in stays behind";
    EXPECT_TRUE(selection->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(ChildWindowsTest, AModifiedDocumentMarksItsCaptionAlsoInTheFrameWhileMaximized) {
    const QString file = registeredOrder("2024-119");
    WarningLog warnings;
    auto* order = new TOrderForm(*frame_);
    ASSERT_TRUE(order->OpenOrderFile(file));
    frame_->AddChild(order);
    auto* selection = new TOrderSelectionForm(*frame_, nullptr);
    frame_->AddChild(selection);
    Pump();
    for (TMdiChildForm* window : std::initializer_list<TMdiChildForm*>{order, selection}) {
        QMdiSubWindow* sub = window->SubWindow();
        SCOPED_TRACE(window->windowTitle().toStdString());
        frame_->ActivateChild(window);
        EXPECT_FALSE(sub->isWindowModified());
        if (window == order)
            order->MovePosition(0, 1);
        else
            selection->AddOrderFileList({file});
        Pump();
        EXPECT_TRUE(sub->isWindowModified());
        EXPECT_EQ(sub->windowTitle(), window->windowTitle() + "[*]");
        sub->showMaximized();
        Pump();
        EXPECT_TRUE(frame_->windowHandle()->title().contains(QDir::toNativeSeparators(window->windowTitle()) + "*]"))
            << frame_->windowHandle()->title().toStdString();
        sub->showNormal();
        Pump();
    }
    EXPECT_TRUE(WarningLog::Texts().filter("placeholder").isEmpty()) << WarningLog::Texts().join("\n").toStdString();
}

}  // namespace
}  // namespace qx
