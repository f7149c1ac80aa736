// main_form_test.cpp — the frame: caption, formats, tool bands, command states, the start-up
// commands with the rate-date file, closing child by child, the shared file dialogs, keys.
#include "ui/main_form.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "banner/banner_thread.h"
#include "catalog/data_module.h"
#include "common/format.h"
#include "desktop_fixture.h"
#include "shell/rate_date.h"
#include "shell/user_settings.h"
#include "ui/desktop_program.h"
#include "ui/frame_commands.h"
#include "ui/order_list_form.h"
#include "ui/widgets/db_navigator.h"

namespace qx {
namespace {

// Fixture for the main-frame tests. Its helpers add a recording child through the frame and read
// an action's state by its object name. The two scoped members keep the program's own registry and
// selection factories empty for the whole test, so those two kinds come only from the test.
class MainFormTest : public DesktopTest {
protected:
    // Child windows of the three kinds that the test makes through the frame's registries.
    TestChild* child(TChildKind kind, const QString& title) {
        // The child is built on the frame and handed to AddChild. Pump then runs the queued
        // events, so activation and the toolbar and command updates are done before the caller
        // checks them.
        auto* window = new TestChild(*frame_, kind, title);
        frame_->AddChild(window);
        Pump();
        return window;
    }
    // Both helpers look the action up by its object name in the frame. Names are passed as Latin-1
    // literals such as "SaveItem".
    bool enabled(const char* action) const { return frame_->Action(QString::fromLatin1(action))->isEnabled(); }
    bool visible(const char* action) const { return frame_->Action(QString::fromLatin1(action))->isVisible(); }

    // The frame is tested with recording children: the program's own registry and selection
    // windows stay out.
    ScopedChildWindow withoutRegistryWindow_{TChildKind::Registry, {}};
    ScopedChildWindow withoutSelectionWindow_{TChildKind::Selection, {}};
};

// The caption puts the configuration name in brackets after the program title. The minimum size of
// 640×480 is enforced on resize.
TEST_F(MainFormTest, TheCaptionNamesTheConfigurationAndTheFrameKeepsItsMinimumSize) {
    AddConfig("DUV");
    LoadConfig();
    TMainForm& frame = StartFrame();
    EXPECT_EQ(frame.windowTitle(), "Quarnix ФУРНИТУРА: [DUV]");
    EXPECT_EQ(frame.minimumSize(), QSize(640, 480));
    frame.resize(300, 200);
    // Qt clamps the request for 300×200 to the minimum size, so the frame stays at 640×480.
    EXPECT_EQ(frame.size(), QSize(640, 480));
    EXPECT_TRUE(frame.isVisible());
    EXPECT_FALSE(frame.TerminateRequested());
    EXPECT_TRUE(HasSetup());
    EXPECT_EQ(qx::Setup().Name, "ООО Тест");
    // Starting against a fresh data folder must create registry.sqlite in RegistryDir.
    EXPECT_TRUE(QFile::exists(Paths().RegistryDir + "/registry.sqlite")) << "a new data folder gets its registry";
    // A clean start shows no message boxes at all.
    EXPECT_TRUE(messages_.Records.empty());
}

// Four starts share one settings store. The first start has nothing stored, so it maximizes. Each
// later start restores what the previous close wrote.
TEST_F(MainFormTest, AFirstStartFillsTheWorkAreaAndLaterOnesShowTheFrameAsTheUserLeftIt) {
    AddConfig("DUV");
    LoadConfig();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    TMainForm& first = StartFrame();
    Pump();
    EXPECT_TRUE(first.isMaximized());
    EXPECT_TRUE(work.contains(first.geometry())) << "inside the work area";
    // The width check asks for at least 90% of the work area: for a 1920-pixel work area that is
    // 1728 pixels or more.
    EXPECT_GE(first.width() * 10, work.width() * 9) << "filling it";
    first.showNormal();
    // The normal geometry is set before the close, so it is the one the frame stores.
    first.setGeometry(work.left() + 40, work.top() + 30, 700, 500);
    CloseFrame();

    TMainForm& second = StartFrame();
    EXPECT_FALSE(second.isMaximized());
    EXPECT_EQ(second.geometry(), QRect(work.left() + 40, work.top() + 30, 700, 500));
    // The maximized flag is stored apart from the normal rectangle. The third start shows both
    // come back.
    second.showMaximized();
    CloseFrame();

    TMainForm& third = StartFrame();
    EXPECT_TRUE(third.isMaximized()) << "maximized as left";
    third.showNormal();
    EXPECT_EQ(third.geometry(), QRect(work.left() + 40, work.top() + 30, 700, 500)) << "and its normal place kept";
    // A place on a screen that is no longer there comes back inside the work area.
    third.setGeometry(work.right() + 500, work.bottom() + 500, work.width() + 300, 500);
    // The stored rectangle now starts past the bottom-right corner and is 300 pixels wider than
    // the work area. The fourth start must pull it back inside.
    CloseFrame();
    TMainForm& fourth = StartFrame();
    EXPECT_TRUE(work.contains(fourth.geometry())) << fourth.geometry().x() << "," << fourth.geometry().y();
}

// "%m" money formatting takes its currency text and number of decimals from the active document's
// context.
TEST_F(MainFormTest, MoneyShowsTheActiveDocumentsCurrencyWithFourDecimals) {
    AddConfig("DUV");
    LoadConfig();
    StartFrame();
    // Without a document the amount has two decimals, and thousands are grouped with a space.
    EXPECT_EQ(Format("%m", 1234.5), "1 234,50  ") << "no document: the currency text is a blank";
    EXPECT_EQ(FormatShortDate(DateFromQt(QDate(2024, 3, 7))), "07.03.2024");
    TestChild* order = child(TChildKind::Order, "Заказ 1");
    order->CurrencyName = "руб.";
    // The order is made the frame's active child and then makes its own context current. The next
    // Format reads "руб." and four decimals from that context.
    frame_->ActivateChild(order);
    order->ActivateContext();
    EXPECT_EQ(Format("%m", 1234.5), "1 234,5000 руб.");
    // A value this close to zero rounds to 0,0000 and shows no minus sign.
    EXPECT_EQ(Format("%m", -0.00004), "0,0000 руб.");
}

// A name typed and taken with Enter before its completion list went leaves that list open; it
// would keep the keyboard from the window just opened, so it goes with the dialog.
TEST_F(MainFormTest, TheFileDialogsCompletionListGoesWithTheDialog) {
    AddConfig("DUV");
    LoadConfig();
    StartFrame();
    frame_->show();
    QWidget* completions = nullptr;
    // The runner replaces the modal run of the shared dialog. It shows the dialog, pops up the
    // completer list, hides the dialog and returns an empty list, as a cancelled dialog does.
    frame_->SetFileDialogRunner([&](QFileDialog& dialog) {
        dialog.show();
        const QList<QCompleter*> completers = dialog.findChildren<QCompleter*>();
        EXPECT_FALSE(completers.isEmpty());
        if (!completers.isEmpty()) {
            completions = completers.front()->popup();
            completions->show();
        }
        dialog.hide();
        return QStringList();
    });
    frame_->OpenFiles();
    ASSERT_NE(completions, nullptr);
    // The popup was still shown when the runner returned. OpenFiles must therefore hide it before
    // returning.
    EXPECT_FALSE(completions->isVisible());
}

// Each document kind has its own toolbar, and only the band of the active child's kind is shown.
TEST_F(MainFormTest, TheDocumentBandsFollowTheActiveChildWindow) {
    AddConfig("DUV");
    LoadConfig();
    TMainForm& frame = StartFrame();
    // With no child only the main bar is shown.
    EXPECT_FALSE(frame.MainToolBar()->isHidden());
    EXPECT_TRUE(frame.OrderToolBar()->isHidden());
    EXPECT_TRUE(frame.RegistryToolBar()->isHidden());

    TestChild* order = child(TChildKind::Order, "Заказ 1");
    EXPECT_FALSE(frame.OrderToolBar()->isHidden());
    EXPECT_TRUE(frame.RegistryToolBar()->isHidden());
    // Adding a child activates it, so the registry band replaces the order band.
    TestChild* registry = child(TChildKind::Registry, "Реестр заказов");
    EXPECT_TRUE(frame.OrderToolBar()->isHidden());
    EXPECT_FALSE(frame.RegistryToolBar()->isHidden());
    // Switching back to the order brings its band back.
    frame.ActivateChild(order);
    Pump();
    EXPECT_FALSE(frame.OrderToolBar()->isHidden());

    // CloseAllCommand closes every child. With no active child, both document bands are hidden
    // again.
    frame.CloseAllCommand();
    Pump();
    EXPECT_TRUE(frame.Children().isEmpty());
    EXPECT_TRUE(frame.OrderToolBar()->isHidden());
    EXPECT_TRUE(frame.RegistryToolBar()->isHidden());
    (void)registry;
}

// Two passes. Without the switch, "/developer-mode" does not turn developer mode on. With it,
// "--Developer" does. Both argument forms still turn presentations off.
TEST_F(MainFormTest, CommandsOfWindowsNotBuiltAreDisabledAndTheDeveloperCommandsNeedTheSwitch) {
    AddConfig("DUV");
    // An empty order factory for this test means no window kind can be created or opened. That is
    // why the file and document commands below are disabled.
    const ScopedChildWindow noOrders(TChildKind::Order, {});
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "/developer" : "no switch");
        // Each pass loads the configuration again with its own arguments before starting a fresh
        // frame.
        LoadConfig(DesktopArguments(developer ? QStringList{"quarnix", "--nopresentation", "--Developer"}
                                              : QStringList{"quarnix", "/nopresentation", "/developer-mode"}));
        EXPECT_FALSE(Paths().ShowPresentations);
        StartFrame();
        for (const char* name : {"ReportDesignItem", "CatalogItem", "FTPItem"})
            EXPECT_EQ(visible(name), developer) << name;
        for (const char* name :
             {"OrderListItem", "NewItem", "OpenItem", "SaveItem", "SaveAsItem", "SaveAllItem", "CloseItem",
              "CloseAllItem", "RegistryBtn", "NewBtn", "OpenBtn", "SaveBtn", "PrintBtn"})
            EXPECT_FALSE(enabled(name)) << name;
        // A settings dialog's command is enabled once its unit registers the dialog.
        for (const char* name : {"FirmNameItem", "OptionsItem", "PriceGrpItem", "AboutItem"})
            EXPECT_EQ(enabled(name), FindDialogCommand(QString::fromLatin1(name)) != nullptr) << name;
        // These commands depend on no window kind, so they are enabled in both passes.
        for (const char* name :
             {"ExitItem", "AboutUsItem", "DebugModeItem", "CascadeItem", "TileItem", "CurrencyItem", "PrinterSetup"})
            EXPECT_TRUE(enabled(name)) << name;
        // The frame is closed at the end of each pass so the next StartFrame builds a new one.
        CloseFrame();
    }
}

// The order factory records each child it makes. Its open slot is empty, so Open stays disabled
// while New is enabled.
TEST_F(MainFormTest, RegisteredWindowsAndDialogsEnableTheirCommandsAndCloseNeedsAChild) {
    AddConfig("DUV");
    LoadConfig();
    std::vector<TestChild*> made;
    ScopedChildWindow orders(TChildKind::Order, {[&made](TMainForm& f, TMdiChildForm*) {
                                                     made.push_back(new TestChild(f, TChildKind::Order, "Новый заказ"));
                                                     return made.back();
                                                 },
                                                 {}});
    // Registering a handler for FirmNameItem is enough to enable that menu command.
    ScopedDialogCommand firm("FirmNameItem", [](TMainForm&, const QString&) { return true; });
    TMainForm& frame = StartFrame();
    EXPECT_TRUE(enabled("NewItem"));
    EXPECT_TRUE(enabled("NewOrderItem"));
    // New selection stays disabled because the fixture leaves the selection factory empty.
    EXPECT_FALSE(enabled("NewOrderSelectionItem"));
    EXPECT_TRUE(enabled("NewBtn"));
    EXPECT_FALSE(enabled("OpenItem")) << "no window opens files yet";
    EXPECT_TRUE(enabled("FirmNameItem"));
    EXPECT_FALSE(enabled("CloseItem"));
    EXPECT_FALSE(enabled("SaveItem"));

    // Triggering the command runs the factory, then runs the Properties command on the new child,
    // which records it in Commands.
    frame.Action("NewOrderItem")->trigger();
    Pump();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->Commands, std::vector<TChildCommand>{TChildCommand::Properties})
        << "a new order starts with its properties dialog";
    EXPECT_TRUE(enabled("CloseItem"));
    EXPECT_TRUE(enabled("CloseAllItem"));
    EXPECT_TRUE(enabled("SaveItem")) << "the active child sets the document commands";
    // Closing the only child leaves no active child, so the close and document commands turn off
    // again.
    frame.Action("CloseItem")->trigger();
    Pump();
    EXPECT_FALSE(enabled("CloseItem"));
    EXPECT_FALSE(enabled("SaveItem"));
}

// The block scope ends the settings object before LoadConfig reads TechnologOrderWinState. A
// stored value of 2 loads as wsMaximized.
TEST_F(MainFormTest, ANewOrderTakesTheStoredStateOnlyWhenItIsTheOnlyWindow) {
    AddConfig("DUV");
    {
        UserSettings reg;
        reg.OpenKey(kUserRootKey, true);
        reg.WriteInteger("TechnologOrderWinState", 2);
    }
    LoadConfig();
    ScopedChildWindow orders(
        TChildKind::Order,
        {[](TMainForm& f, TMdiChildForm*) { return new TestChild(f, TChildKind::Order, "Новый заказ"); }, {}});
    TMainForm& frame = StartFrame();
    EXPECT_EQ(qx::Setup().OrderWinState, TWindowState::wsMaximized);
    // The first order is the only window, so it opens maximized from the stored state.
    frame.NewOrder();
    Pump();
    ASSERT_EQ(frame.Children().size(), 1);
    EXPECT_TRUE(frame.Children()[0]->SubWindow()->isMaximized());
    // Restoring the first window to normal means the second window's state comes only from the
    // frame's own choice.
    frame.Children()[0]->SubWindow()->showNormal();
    frame.NewOrder();
    Pump();
    ASSERT_EQ(frame.Children().size(), 2);
    // The second order is neither maximized nor minimized, because the stored state applies only
    // to a sole window.
    EXPECT_FALSE(frame.Children()[1]->SubWindow()->isMaximized());
    EXPECT_FALSE(frame.Children()[1]->SubWindow()->isMinimized());
}

TEST_F(MainFormTest, NewCreatesASelectionWhileASelectionIsActiveAndAsksBeforeUsingRegistryRows) {
    AddConfig("DUV");
    LoadConfig();
    std::vector<TMdiChildForm*> sources;
    ScopedChildWindow orders(
        TChildKind::Order,
        {[](TMainForm& f, TMdiChildForm*) { return new TestChild(f, TChildKind::Order, "Заказ"); }, {}});
    // The selection factory gets the child the selection is built from and records it; nullptr
    // means an empty selection.
    ScopedChildWindow selections(TChildKind::Selection, {[&sources](TMainForm& f, TMdiChildForm* source) {
                                                             sources.push_back(source);
                                                             return new TestChild(f, TChildKind::Selection, "Выборка");
                                                         },
                                                         {}});
    TMainForm& frame = StartFrame();
    TestChild* registry = child(TChildKind::Registry, "Реестр заказов");
    // With three rows selected in the active registry, NewSelection asks first. ConfirmAnswers
    // queues the reply "yes".
    registry->SelectedRows = 3;
    messages_.ConfirmAnswers = {true};
    frame.NewSelection();
    Pump();
    ASSERT_EQ(sources.size(), 1u);
    // After "yes" the registry window is passed as the source.
    EXPECT_EQ(sources[0], registry);
    EXPECT_EQ(messages_.texts(MessageKind::Confirm), QStringList{"Создать выборку на основании выделенных заказов?"});

    ASSERT_EQ(frame.ActiveChild()->Kind(), TChildKind::Selection);
    // With a selection active, the generic New command routes to the selection factory, without a
    // source.
    frame.NewCommand();
    Pump();
    ASSERT_EQ(sources.size(), 2u) << "New with a selection active makes a selection";
    EXPECT_EQ(sources[1], nullptr);
    frame.ActivateChild(registry);
    // A "no" answer still creates a selection, but passes no source.
    messages_.ConfirmAnswers = {false};
    frame.NewSelection();
    Pump();
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[2], nullptr) << "Cancel: an empty selection";
}

TEST_F(MainFormTest, WithoutARateUpdateTodayTheRateDialogRunsAtStartAndOkWritesTheDate) {
    AddConfig("DUV");
    LoadConfig();
    QStringList captions;
    bool answer = false;
    // The handler records the caption it is asked with and returns the current answer. False means
    // the dialog was cancelled.
    ScopedDialogCommand rates("CurrencyItem", [&](TMainForm&, const QString& caption) {
        captions << caption;
        return answer;
    });
    // The rate-date file lives in the server folder and is written only when the dialog ends with
    // OK.
    const QString file = Paths().ServerDir + "/Quarnix.lcu";
    StartFrame();
    Pump();
    // The caption carries today's date in short form.
    EXPECT_EQ(captions, QStringList{"Курсы валют на " + FormatShortDate(Today())});
    EXPECT_FALSE(QFile::exists(file)) << "Cancel writes nothing";
    CloseFrame();

    // This start answers OK, so the dialog runs again, since no date was written before, and the
    // file is written.
    answer = true;
    StartFrame();
    Pump();
    EXPECT_EQ(captions.size(), 2);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The written file is eight bytes long, and ReadRateDate reads today's date back from it.
    EXPECT_EQ(written.size(), 8);
    EXPECT_EQ(ReadRateDate(), Today());
    CloseFrame();

    StartFrame();
    Pump();
    EXPECT_EQ(captions.size(), 2) << "the next start on the same day does not ask";
    frame_->Action("CurrencyItem")->trigger();
    Pump();
    EXPECT_EQ(captions.size(), 3) << "the menu command always asks";
}

TEST_F(MainFormTest, ThePresentationShowsAtStartAndOnAboutUsAndTheThreadsMessageInTheInformationWindow) {
    AddConfig("DUV");
    LoadConfig({"quarnix"});
    // The banner thread carries a message with CRLF line breaks. The information window shows it
    // with plain LF, as the expected list shows.
    TqxfThread banners;
    banners.SetMessageText("Обновлен каталог фурнитуры.\r\nПроверьте цены.");
    QStringList shown;
    // The recorder keeps the window title, the message memo and the footnote when they exist. It
    // then closes the modal window with Escape.
    auto record = [&shown](QWidget& w) {
        shown << w.windowTitle();
        if (auto* memo = w.findChild<QPlainTextEdit*>("MessageMemo")) shown << memo->toPlainText();
        if (auto* footnote = w.findChild<QLabel*>("FootnoteLab")) shown << footnote->text();
        QTest::keyClick(&w, Qt::Key_Escape);
    };
    // The handler for the information window is armed only inside the presentation's handler. This
    // makes the order fixed: presentation first, information second.
    OnNextModal("qx::TPresentationDUVDlg", [&](QWidget& w) {
        record(w);
        OnNextModal("qx::TMessageOnOpenForm", record);
    });
    // The second member of the start context is the banner thread whose message the frame shows.
    TMainForm& frame = StartFrame(TMainFormContext{nullptr, &banners});
    // Pumping is capped at 50 rounds and stops once all four strings have been recorded.
    for (int i = 0; i < 50 && shown.size() < 4; ++i)
        Pump();
    const QString footnote =
        "* При подборе фурнитуры следует учитывать диаграммы применения и допустимые \n"
        "соотношения сторон в соответствии с официальной технической документацией \n"
        "производителя фурнитуры";
    EXPECT_EQ(shown, (QStringList{"DUV", footnote, "Информация", "Обновлен каталог фурнитуры.\nПроверьте цены."}));

    shown.clear();
    // AboutUsItem shows the presentation again. Only its title is checked.
    OnNextModal("qx::TPresentationDUVDlg", record);
    frame.Action("AboutUsItem")->trigger();
    for (int i = 0; i < 50 && shown.isEmpty(); ++i)
        Pump();
    EXPECT_EQ(shown.value(0), "DUV");
    CloseFrame();  // before the thread it reports to
}

// The configuration made by AddConfig asks for the registry at start. The window is posted to the
// event loop instead of being built during start-up.
TEST_F(MainFormTest, TheRegistryWindowOpensAtStartWhenTheSettingAsksForIt) {
    AddConfig("DUV");
    LoadConfig();
    ScopedChildWindow registries(
        TChildKind::Registry,
        {[](TMainForm& f, TMdiChildForm*) { return new TestChild(f, TChildKind::Registry, "Реестр"); }, {}});
    TMainForm& frame = StartFrame();
    EXPECT_TRUE(frame.Children().isEmpty()) << "posted, not run inside the start-up step";
    Pump();
    ASSERT_EQ(frame.Children().size(), 1);
    EXPECT_EQ(frame.Children()[0]->Kind(), TChildKind::Registry);
    // The registry command reuses the existing window instead of adding a second one.
    frame.RegistryCommand();
    Pump();
    EXPECT_EQ(frame.Children().size(), 1) << "the registry command shows the window that exists";
}

// Another workstation changed the catalog: a dialog open at that moment finishes with the catalog
// it started with; once it is gone the program reads the catalog again and says so.
TEST_F(MainFormTest, ACatalogChangedElsewhereIsReadAgainWhenNoDialogIsOpen) {
    AddConfig("DUV");
    LoadConfig();
    TMainForm& frame = StartFrame();
    Pump();
    ASSERT_TRUE(frame.CatalogOpen());
    const QString id = QStringLiteral("T-1");
    const double price = 5;
    // storePrice writes through a separate TDM connection, as another workstation would. Binding
    // Price before ID matches the order of the placeholders in both the INSERT and the UPDATE.
    auto storePrice = [&](const char* sql, double value) {
        TDM other;  // another workstation's connection to the catalog
        other.Connect(Paths().CatalogDir, QString(), QString());
        QSqlQuery q(other.CatalogDb());
        q.prepare(QString::fromLatin1(sql));
        q.addBindValue(value);
        q.addBindValue(id);
        ASSERT_TRUE(q.exec());
    };
    storePrice(R"(INSERT INTO "Catalog" ("Price", "ID") VALUES (?, ?))", price);
    // ReopenCatalog makes the frame read the inserted row, so Locate finds it at price 5.
    frame.ReopenCatalog();
    ASSERT_GE(DM().T_Catalog.Locate("ID", {id}), 0);
    // The other connection changes the price to 5 + 7 = 12. The frame's copy still shows 5 until
    // it rereads.
    storePrice(R"(UPDATE "Catalog" SET "Price" = ? WHERE "ID" = ?)", price + 7);
    auto priceShown = [&] { return DM().T_Catalog.Real(DM().T_Catalog.Locate("ID", {id}), "Price"); };
    // runEvents spins the event loop for a fixed time in slices of up to 50 ms. This gives the
    // frame's timers a chance to fire.
    auto runEvents = [](int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    };

    // The modal dialog stands open over the frame while the change is signalled, and the check
    // below confirms it is the active modal widget.
    QDialog dialog(&frame);
    dialog.setModal(true);
    dialog.show();
    Pump();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    // The change is announced while the dialog is open. After 1.5 s the frame still shows 5 and no
    // reread status.
    frame.CatalogChangedElsewhere();
    runEvents(1500);
    EXPECT_EQ(priceShown(), price) << "not under an open dialog";
    EXPECT_NE(frame.StatusText(0), "Каталог изменен на другом рабочем месте и прочитан заново");

    // Once the dialog has closed, the pending reread runs. The price becomes 12 and panel 0
    // reports the reread.
    dialog.close();
    runEvents(1500);
    EXPECT_EQ(priceShown(), price + 7);
    EXPECT_EQ(frame.StatusText(0), "Каталог изменен на другом рабочем месте и прочитан заново");
    EXPECT_TRUE(frame.CatalogOpen());
}

TEST_F(MainFormTest, ClosingTheFrameClosesChildrenFromTheLastAndStopsAtARefusal) {
    AddConfig("DUV");
    LoadConfig();
    TMainForm& frame = StartFrame();
    int closed = 0;
    // Closed counts how many times the frame really finished closing.
    QObject::connect(&frame, &TMainForm::Closed, [&closed] { ++closed; });
    child(TChildKind::Order, "A");
    TestChild* b = child(TChildKind::Order, "B");
    child(TChildKind::Order, "C");
    // B refuses, so the close must stop at B and leave A untouched.
    b->RefuseClose = true;
    // Children are asked from the last one added: C closes, then B refuses. close() returns false
    // and Closed is not emitted.
    EXPECT_FALSE(frame.close());
    Pump();
    EXPECT_EQ(TestChild::CloseLog(), (QStringList{"C", "B"}));
    EXPECT_EQ(closed, 0);
    ASSERT_EQ(frame.Children().size(), 2);
    EXPECT_EQ(frame.Children()[0]->windowTitle(), "A");
    EXPECT_TRUE(frame.isVisible());

    // CloseLog keeps adding across attempts. The second close asks B again, then A, giving C, B,
    // B, A.
    b->RefuseClose = false;
    EXPECT_TRUE(frame.close());
    Pump();
    EXPECT_EQ(TestChild::CloseLog(), (QStringList{"C", "B", "B", "A"}));
    EXPECT_EQ(closed, 1);
}

TEST_F(MainFormTest, CtrlSOnAnUntitledOrderAsksForTheNameInTheOrdersFolderAndOnATitledOneSaves) {
    AddConfig("DUV");
    LoadConfig();
    TMainForm& frame = StartFrame();
    QStringList titles, filters, folders, offered;
    QString answer;
    // The runner records the title, the filters joined with "|", the folder and the offered file
    // name (the last path segment). It returns the answer, or an empty list when the answer is
    // empty.
    frame.SetFileDialogRunner([&](QFileDialog& dialog) {
        titles << dialog.windowTitle();
        filters << dialog.nameFilters().join("|");
        folders << dialog.directory().absolutePath();
        offered << dialog.selectedFiles().value(0).section('/', -1);
        return answer.isEmpty() ? QStringList() : QStringList{answer};
    });
    TestChild* order = child(TChildKind::Order, "Заказ");
    // DefaultName is the name the save dialog offers for an order that has no file yet.
    order->DefaultName = "З-17.qfo370";
    // The frame must be the active window for the Ctrl+S key click to reach its shortcut.
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // The key goes to the focused widget when there is one, as a real key press would.
    auto ctrlS = [&frame] {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &frame, Qt::Key_S,
                        Qt::ControlModifier);
    };

    ctrlS();
    EXPECT_TRUE(order->SavedAs.isEmpty()) << "a cancelled dialog saves nothing";
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles[0], "Сохранить заказ...");
    EXPECT_EQ(filters[0], "Заказ (*.qfo370)|Все файлы (*)");
    EXPECT_EQ(folders[0], QDir(Paths().OrdersDir).absolutePath());
    EXPECT_EQ(offered[0], "З-17.qfo370");

    // With a path as the answer, the next Ctrl+S shows the dialog again and saves under that path.
    answer = Paths().OrdersDir + "/З-17.qfo370";
    ctrlS();
    EXPECT_EQ(titles.size(), 2);
    EXPECT_EQ(order->SavedAs, QStringList{answer});
    // The third press shows no dialog and saves again under the same name.
    ctrlS();
    EXPECT_EQ(titles.size(), 2) << "a titled order saves under its name";
    EXPECT_EQ(order->SavedAs, (QStringList{answer, answer}));

    // A selection child is now active. Save As takes the selection's title, filter and folder, and
    // saves once with the answer still set.
    TestChild* selection = child(TChildKind::Selection, "Выборка");
    frame.SaveAsCommand();
    EXPECT_EQ(titles.back(), "Сохранить выборку...");
    EXPECT_EQ(filters.back(), "Выборка (*.qfs370)|Все файлы (*)");
    EXPECT_EQ(folders.back(), QDir(Paths().SelectionDir).absolutePath());
    EXPECT_EQ(selection->SavedAs.size(), 1);
}

TEST_F(MainFormTest, OpenChoosesTheFilterByTheActiveWindowAndOpensEachFileInAWindow) {
    AddConfig("DUV");
    LoadConfig();
    QStringList openedOrders, openedSelections;
    // The order opener records every file it is given and returns nullptr for bad.qfo370, so that
    // file gets no window.
    ScopedChildWindow orders(TChildKind::Order, {{}, [&](TMainForm& f, const QString& file) -> TMdiChildForm* {
                                                     openedOrders << file;
                                                     if (file.endsWith("bad.qfo370")) return nullptr;
                                                     return new TestChild(f, TChildKind::Order, file);
                                                 }});
    ScopedChildWindow selections(TChildKind::Selection, {{}, [&](TMainForm& f, const QString& file) {
                                                             openedSelections << file;
                                                             return new TestChild(f, TChildKind::Selection, file);
                                                         }});
    TMainForm& frame = StartFrame();
    QStringList filter, folder;
    // All three names reach the order opener, b.qfo included. Only a.qfo370 and b.qfo end up as
    // windows.
    QStringList answer{"/o/a.qfo370", "/o/bad.qfo370", "/o/b.qfo"};
    // The runner checks that the open dialog allows several existing files and carries the generic
    // title.
    frame.SetFileDialogRunner([&](QFileDialog& dialog) {
        filter << dialog.selectedNameFilter();
        folder << dialog.directory().absolutePath();
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(dialog.windowTitle(), "Открыть...");
        return answer;
    });
    // Open is enabled because both kinds now register an open function.
    EXPECT_TRUE(enabled("OpenItem"));
    frame.Action("OpenItem")->trigger();
    Pump();
    // With no active child, the dialog starts on the order filter in the orders folder.
    EXPECT_EQ(filter.back(), "Заказ 370 (*.qfo370)");
    EXPECT_EQ(folder.back(), QDir(Paths().OrdersDir).absolutePath());
    EXPECT_EQ(openedOrders, answer);
    EXPECT_EQ(frame.Children().size(), 2) << "a file that did not open shows no window";

    answer = QStringList{"/s/x.qfs370"};
    // With the argument 3, the dialog starts on the selection filter and folder, and the file goes
    // to the selection opener.
    frame.OpenFiles(3);
    EXPECT_EQ(filter.back(), "Выборка (*.qfs370)");
    EXPECT_EQ(folder.back(), QDir(Paths().SelectionDir).absolutePath());
    EXPECT_EQ(openedSelections, answer);
    Pump();
    ASSERT_EQ(frame.ActiveChild()->Kind(), TChildKind::Selection);
    frame.OpenFiles(0);
    EXPECT_EQ(filter.back(), "Выборка (*.qfs370)") << "a selection window is active";
}

// A name typed into the shared open dialog is gone when the dialog shows again, for the same
// command or another: each command prepares the dialog from scratch.
TEST_F(MainFormTest, TheOpenDialogNeverOffersTheNameTypedLastTime) {
    AddConfig("DUV");
    LoadConfig();
    ScopedChildWindow orders(TChildKind::Order, {{}, [](TMainForm& f, const QString& file) {
                                                     return new TestChild(f, TChildKind::Order, file);
                                                 }});
    TMainForm& frame = StartFrame();
    // The orders folder is created first, so the dialog starts in an existing folder and resolves
    // the typed name inside it.
    ASSERT_TRUE(QDir().mkpath(Paths().OrdersDir));
    QStringList shownNames, titles, opened;
    frame.SetFileDialogRunner([&](QFileDialog& dialog) {
        // fileNameEdit is the name box of Qt's own widget-based file dialog.
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        EXPECT_NE(name, nullptr);
        if (!name) return QStringList();
        shownNames << name->text();
        titles << dialog.windowTitle();
        // Typing into the name box makes selectedFiles the orders folder joined with that name.
        name->setText("typed.qfo370");  // the user types a name and confirms it
        opened << dialog.selectedFiles();
        return dialog.selectedFiles();
    });
    // Two Open commands and then the order-only chooser each find the name box empty and resolve
    // the typed name in the orders folder.
    frame.OpenFiles(1);
    frame.OpenFiles(1);
    ChooseOrderFiles(frame);
    EXPECT_EQ(shownNames, QStringList(3, QString()));
    EXPECT_EQ(titles, (QStringList{"Открыть...", "Открыть...", "Открыть заказ..."}));
    EXPECT_EQ(opened, QStringList(3, QDir(Paths().OrdersDir).filePath("typed.qfo370")));
}

TEST_F(MainFormTest, TheMenuCommandsWorkFromTheKeyboard) {
    AddConfig("DUV");
    LoadConfig();
    int made = 0;
    ScopedChildWindow orders(TChildKind::Order, {[&made](TMainForm& f, TMdiChildForm*) {
                                                     ++made;
                                                     return new TestChild(f, TChildKind::Order, "Заказ");
                                                 },
                                                 {}});
    TMainForm& frame = StartFrame();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // The shortcuts are checked on the actions themselves before any key is sent.
    EXPECT_EQ(frame.Action("OpenItem")->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(frame.Action("SaveItem")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(frame.Action("ExitItem")->shortcut(), QKeySequence("Alt+X"));
    // Ctrl+N reaches the New command, which calls the order factory once.
    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    Pump();
    EXPECT_EQ(made, 1);
    int closed = 0;
    QObject::connect(&frame, &TMainForm::Closed, [&closed] { ++closed; });
    // Alt+X is sent to whatever holds focus, now the new child, and still closes the frame. Closed
    // fires once and every child is gone.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &frame, Qt::Key_X, Qt::AltModifier);
    Pump();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(frame.Children().isEmpty());
}

// Ctrl+Tab and Ctrl+Shift+Tab in a dialog over the child windows turn the dialog's pages, from any
// of its controls; the child window behind it stays the active one.
TEST_F(MainFormTest, CtrlTabInADialogTurnsItsPagesAndNeverTheChildWindowBehindIt) {
    AddConfig("DUV");
    LoadConfig();
    TMainForm& frame = StartFrame();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    child(TChildKind::Registry, "Реестр");
    TestChild* order = child(TChildKind::Order, "Заказ");
    ASSERT_EQ(frame.ActiveChild(), order);

    // The dialog is parented to the order child, so it sits over the child windows.
    QDialog dialog(order);
    auto* pages = new QTabWidget(&dialog);
    auto* name = new QLineEdit;
    pages->addTab(name, "Общие");
    pages->addTab(new QLineEdit, "Цены");
    pages->addTab(new QLineEdit, "Прочее");
    auto* ok = new QPushButton("OK", &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(pages);
    layout->addWidget(ok);

    // Each step names the control that gets focus, the key and modifiers to send, and the page
    // expected afterwards.
    struct Step {
        QWidget* From;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Page;
    };
    // Trace: from page 0, Ctrl+Tab gives 1, then 2, then wraps to 0. Ctrl+Shift+Tab from 0 wraps
    // to 2, then gives 1.
    const Step steps[] = {{name, Qt::Key_Tab, Qt::ControlModifier, 1},
                          {ok, Qt::Key_Tab, Qt::ControlModifier, 2},
                          {ok, Qt::Key_Tab, Qt::ControlModifier, 0},
                          {ok, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
                          {ok, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1}};
    QList<int> turned;
    QStringList activeChildren;
    int opened = 0;
    // The steps run inside the dialog's modal loop once exec starts. opened counts how many times
    // the handler ran.
    OnNextModal(
        "QDialog",
        [&](QWidget&) {
            for (const Step& step : steps) {
                step.From->setFocus();
                QTest::keyClick(step.From, step.Key, step.Modifiers);
                // Events are processed after each key so the page index and active child are read
                // after the key was handled.
                QApplication::processEvents();
                turned << pages->currentIndex();
                activeChildren << (frame.ActiveChild() ? frame.ActiveChild()->windowTitle() : QString());
            }
        },
        &opened);
    dialog.exec();
    Pump();
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(turned, (QList<int>{1, 2, 0, 2, 1}));
    // QMdiArea itself switches child windows on Ctrl+Tab. The order staying active at every step
    // shows the dialog kept the key.
    EXPECT_EQ(activeChildren, QStringList(5, "Заказ"));
    EXPECT_EQ(frame.ActiveChild(), order) << "the window behind the dialog stays active after it";
}

// Printing is had without the mouse: Ctrl+P and "Файл" → "Печать" run the active window's print.
TEST_F(MainFormTest, PrintIsHadWithCtrlPAndFromTheFileMenu) {
    AddConfig("DUV");
    LoadConfig();
    TMainForm& frame = StartFrame();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    TestChild* order = child(TChildKind::Order, "Заказ");
    // Ctrl+P goes to the focused widget and must reach the active child's Print.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &frame, Qt::Key_P, Qt::ControlModifier);
    Pump();
    // Print is counted exactly once. A second handler on the same key would make the count 2.
    EXPECT_EQ(std::count(order->Commands.begin(), order->Commands.end(), TChildCommand::Print), 1);
    // The file menu holds the same PrintBtn action as the toolbar, so both run one command.
    auto* file = frame.findChild<QMenu*>("FileMenu");
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->actions().contains(frame.Action("PrintBtn")));
}

TEST_F(MainFormTest, HintsGoToTheFirstPanelAndTheWindowMenuListsTheChildren) {
    AddConfig("DUV");
    LoadConfig();
    TMainForm& frame = StartFrame();
    // Sending the status-tip event straight to the frame shows where hints land: panel 0.
    QStatusTipEvent tip(frame.Action("SaveItem")->statusTip());
    QApplication::sendEvent(&frame, &tip);
    EXPECT_EQ(frame.StatusText(0), "Сохранить документ");
    // Panel 2 is set by hand so its clearing can be checked when the order windows close.
    frame.SetStatusText(2, "итого");
    child(TChildKind::Order, "Заказ 1");
    child(TChildKind::Order, "Заказ 2");
    // Emitting aboutToShow makes the frame rebuild the window menu. Children are numbered &1, &2
    // in the order they were added.
    emit frame.WindowMenu()->aboutToShow();
    QStringList items;
    for (QAction* action : frame.WindowMenu()->actions())
        if (!action->isSeparator()) items << action->text();
    EXPECT_EQ(items, (QStringList{"&Каскад", "&Мозайка", "&Сортировать иконки", "Минимизировать все", "&1 Заказ 1",
                                  "&2 Заказ 2"}));
    frame.CloseAllCommand();
    Pump();
    EXPECT_EQ(frame.StatusText(2), "") << "cleared when an order window closes";
}

TEST_F(MainFormTest, TheRegistryBarsNavigatorHasTheTenHints) {
    AddConfig("DUV");
    LoadConfig();
    TMainForm& frame = StartFrame();
    const QStringList hints{
        "Первая",         "Предыдущая",    "Следующая",          "Последняя",          "Новая запись",
        "Удалить запись", "Редактировать", "Записать изменения", "Отменить изменения", "Обновить данные"};
    QStringList shown, all;
    // The ten navigator buttons are walked in TNavigateBtn order. All ten carry hints, the new and
    // delete buttons are hidden, and none is enabled without a registry window.
    for (int i = 0; i < kNavigateBtnCount; ++i) {
        QAction* action = frame.Navigator()->Action(static_cast<TNavigateBtn>(i));
        all << action->toolTip();
        if (action->isVisible()) shown << action->toolTip();
        EXPECT_FALSE(action->isEnabled()) << "no registry window";
    }
    EXPECT_EQ(all, hints);
    EXPECT_EQ(shown, (QStringList{"Первая", "Предыдущая", "Следующая", "Последняя", "Редактировать",
                                  "Записать изменения", "Отменить изменения", "Обновить данные"}));
}

TEST_F(MainFormTest, TheMainWindowStateIsKeptAndTheSettingsAreWrittenAtTheEnd) {
    AddConfig("DUV");
    LoadConfig();
    TMainForm& frame = StartFrame();
    // DebugModeItem turns debug mode on in the shared setup.
    frame.Action("DebugModeItem")->trigger();
    EXPECT_TRUE(qx::Setup().DebugMode);
    // The value is changed in the setup directly; only the write at close can put it into the ini
    // file.
    qx::Setup().DefProfSys = "PS-9";
    frame.showMaximized();
    // Closing the frame writes the settings and releases the setup, so HasSetup is false
    // afterwards.
    CloseFrame();
    EXPECT_FALSE(HasSetup());
    UserSettings reg;
    reg.OpenKey(kUserRootKey, false);
    // The maximized main window is stored as 2, the same value that loaded as wsMaximized for
    // orders.
    EXPECT_EQ(reg.ReadInteger("TechnologMainWinState"), 2);
    QFile ini(Paths().IniFileName);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("DefProfSys=PS-9"));
}

}  // namespace
}  // namespace qx
