// day_flow_test.cpp — a technologist's day through the real main window on the demo configuration:
// yesterday's order reopened and given a new position with a kit, every figure typed in the position
// dialog, a changed order kept open on Отмена, and a start whose catalog is missing or damaged. The
// files and the registry are checked afterwards, not the widgets.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QTimer>

#include "catalog/demo_catalog.h"
#include "common/error.h"
#include "construction/flugel.h"
#include "desktop_fixture.h"
#include "documents/order.h"
#include "documents/order_json.h"
#include "registry/order_registry.h"
#include "set_furn_fixture.h"
#include "shell/paths.h"
#include "ui/order_form.h"
#include "ui/set_furn_dlg.h"
#include "ui/simple_pos_prop_dlg.h"
#include "ui/widgets/lookup_combo.h"

namespace qx {
namespace {

QJsonObject demoSpec(const char* fileName) {
    for (const auto& [name, json] : DemoOrderFiles())
        if (name == QString::fromLatin1(fileName)) return ParseOrderSpec(json);
    return {};
}

// A position as the command-line tool's order description states it: sizes and sash choices.
QJsonObject describe(const TqxfConstruction& position, int figure, int w, int h) {
    QJsonArray sashes;
    for (const TqxfFlugel* sash : {position.Flugel1.get(), position.Flugel2.get()}) {
        if (!sash || !sash->FurnComp) continue;
        const TqxfFurnComp& kit = *sash->FurnComp;
        sashes.append(QJsonObject{{"Dorn", sash->Dorn},
                                  {"ComplectID", kit.ComplectID},
                                  {"HingeID", kit.HingeID},
                                  {"HandleID", kit.HandleID},
                                  {"LockID", kit.LockID},
                                  {"CylinderID", kit.CylinderID},
                                  {"DriveID", kit.DriveID},
                                  {"LatchID", kit.LatchID},
                                  {"UserHandleHeight", kit.UserHandleHeight},
                                  {"HandleHeight", kit.HandleHeight},
                                  {"Props", QJsonArray::fromStringList(kit.Props)},
                                  {"DopComplects", QJsonArray::fromStringList(kit.DopComplects)}});
    }
    return QJsonObject{{"PosNo", position.PosNo},
                       {"PosName", position.PosName},
                       {"Quantity", position.Quantity},
                       {"ObjType", position.ObjType},
                       {"Figure", figure},
                       {"W", w},
                       {"H", h},
                       {"FurnSys", position.FurnSys},
                       {"ProfSys", position.ProfSys},
                       {"FurnColor", position.FurnColor},
                       {"Falz", position.Falz},
                       {"StulpType", position.StulpType},
                       {"OpenType", position.OpenType},
                       {"ProfWidth", SingleToJson(position.ProfWidth)},
                       {"ProfThickness", SingleToJson(position.ProfThickness)},
                       {"Sashes", sashes}};
}

QStringList items(const TqxfConstruction& position) {
    QStringList out;
    for (const TqxfFlugel* sash : {position.Flugel1.get(), position.Flugel2.get()})
        if (sash && sash->FurnComp)
            for (const auto& item : sash->FurnComp->Items)
                out << QStringLiteral("%1 x%2 %3").arg(item->Article).arg(item->Count).arg(item->Length);
    return out;
}

// Closes every modal window that opens while it lives (the commands' own dialogs).
class ModalCloser {
public:
    ModalCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                closed << modal->metaObject()->className();
                modal->close();
            }
        });
        timer_.start(20);
    }
    QStringList closed;

private:
    QTimer timer_;
};

class DayFlowTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        AddConfig("DUV");
        FillCatalog("DUV", DemoCatalogSql());
        QFile ini(dir("Catalog/DUV/QXFurniture.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(DemoSettingsFile());
        ini.close();
        LoadConfig();
        StartFrame();
        Pump();
        frame_->SetFileDialogRunner([](QFileDialog&) { return QStringList(); });
        QDir().mkpath(Paths().OrdersDir);
    }

    // quarnix-cli on the configuration's catalog; its standard error when it failed.
    QString cli(const QStringList& args) {
        QProcess process;
        process.start(QString::fromUtf8(QX_CLI_PATH), QStringList{"--catalog-dir", dir("Catalog/DUV")} + args);
        if (!process.waitForFinished(120000)) return QStringLiteral("quarnix-cli did not finish");
        return process.exitCode() == 0 ? QString() : QString::fromUtf8(process.readAllStandardError());
    }

    // The description built by the command-line tool into a file.
    void build(const QJsonObject& spec, const QString& file) {
        const QString specFile = dir("spec-" + QFileInfo(file).completeBaseName() + ".json");
        QFile out(specFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QJsonDocument(spec).toJson());
        out.close();
        const QString error = cli({"order", "build", specFile, "-o", file});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // Yesterday's order, written by the command-line tool and opened in an order window.
    TOrderForm& reopen(const QString& file) {
        TMdiChildForm* opened = FindChildWindow(TChildKind::Order)->Open(*frame_, file);
        EXPECT_NE(opened, nullptr) << messages_.lastText().toStdString();
        if (!opened) throw TqxfError("the order did not open");
        frame_->AddChild(opened);
        Pump();
        return static_cast<TOrderForm&>(*opened);
    }

    // A new position through both dialogs: the figure and sizes typed, then the kit of each sash
    // chosen from its list (the current sash first, then the other one).
    static void newPosition(TOrderForm& window, int figure, const std::vector<std::pair<const char*, int>>& typed,
                            const QStringList& kits) {
        OnNextModal("qx::TSimplePosPropDlg", [figure, typed, kits](QWidget& w) {
            auto& dialog = static_cast<TSimplePosPropDlg&>(w);
            dialog.SetFigure(figure);
            for (const auto& [name, value] : typed)
                dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::number(value));
            OnNextModal("qx::TSetFurnDlg", [kits](QWidget& w) {
                auto& hardware = static_cast<TSetFurnDlg&>(w);
                for (int i = 0; i < kits.size(); ++i) {
                    if (i == 1) {
                        if (hardware.RightSashCurrent())
                            hardware.LeftFlugelRadioClick();
                        else
                            hardware.RightFlugelRadioClick();
                    }
                    Choose(*hardware.ComponentCombo(kcKit), kits[i]);
                }
                hardware.OkButClick();
            });
            dialog.accept();
        });
        window.NewPosition();
    }
};

TEST_F(DayFlowTest, AReopenedOrderGetsAPositionWithAKitAndSavesItPricedAsTheCommandLineToolBuildsIt) {
    const QString file = QDir(Paths().OrdersDir).filePath("DEMO-001.qfo370");
    build(demoSpec("01-windows.json"), file);
    TqxfOrder yesterday;
    ASSERT_TRUE(yesterday.LoadFromFile(file));
    TOrderForm& window = reopen(file);

    newPosition(window, 0, {{"WidthEdit", 900}, {"HeightEdit", 1300}}, {"W-TT-L"});
    ASSERT_EQ(window.Order().Count(), yesterday.Count() + 1) << messages_.lastText().toStdString();
    frame_->Action("SaveItem")->trigger();
    Pump();

    TqxfOrder saved;
    ASSERT_TRUE(saved.LoadFromFile(file));
    ASSERT_EQ(saved.Count(), yesterday.Count() + 1);
    const TqxfConstruction& added = *saved.Positions(saved.Count() - 1);
    ASSERT_TRUE(added.Flugel1->FurnComp);
    EXPECT_EQ(added.Flugel1->FurnComp->ComplectID, "W-TT-L");
    int32_t w = 0, h = 0;
    added.GetSize(w, h);
    EXPECT_EQ(w, 900);
    EXPECT_EQ(h, 1300);

    // The same description built by the command-line tool prices the position alike.
    QJsonObject spec = demoSpec("01-windows.json");
    spec["positions"] = QJsonArray{describe(added, 0, 900, 1300)};
    const QString reference = dir("reference.qfo370");
    build(spec, reference);
    TqxfOrder built;
    ASSERT_TRUE(built.LoadFromFile(reference));
    ASSERT_EQ(built.Count(), 1);
    EXPECT_EQ(added.Price, built.Positions(0)->Price);
    EXPECT_GT(added.Price, Money{});
    EXPECT_EQ(items(added), items(*built.Positions(0)));

    // The registry row holds the order's new total.
    TqxfOrderRegistry registry(Paths().RegistryDir);
    const std::optional<TRegRow> row = registry.Find("DEMO-001");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Cost, saved.OrderTotal());
}

TEST_F(DayFlowTest, EveryFigureTypedInThePositionDialogIsSavedWithTheTypedSizes) {
    struct Case {
        int Figure;
        std::vector<std::pair<const char*, int>> Typed;
        QStringList Kits;
        int W, H;
    };
    const Case cases[] = {
        {0, {{"WidthEdit", 700}, {"HeightEdit", 1400}}, {"W-TT-L"}, 700, 1400},
        {1, {{"WidthEdit", 1500}, {"HeightEdit", 1900}, {"HYEdit", 900}}, {"W-ST-AR", "W-ST-PL"}, 1500, 1900},
        {2, {{"WidthEdit", 1400}, {"HeightEdit", 1400}, {"HXEdit", 700}}, {"W-ST-AL", "W-ST-PR"}, 1400, 1400},
        {3, {{"WidthEdit", 900}, {"HeightEdit", 1500}, {"HXEdit", 900}}, {"W-TZ-3"}, 900, 1500},
        {4, {{"WidthEdit", 1000}, {"HeightEdit", 1400}, {"HXEdit", 1000}}, {"W-TZ-4"}, 1000, 1400},
        {5, {{"WidthEdit", 1200}, {"HeightEdit", 1000}}, {"W-TG-5"}, 1200, 1000},
        {6, {{"WidthEdit", 800}, {"HeightEdit", 1400}}, {"W-TG-6"}, 800, 1400},
        {kArchFigure, {{"WidthEdit", 1000}, {"HeightEdit", 1500}}, {"W-AR-L"}, 1000, 1500},
        {kArchFigure, {{"HeightEdit", 1400}, {"WidthEdit", 1200}, {"HXEdit", 200}}, {"W-AR-R"}, 1200, 1400},
    };
    const QString file = QDir(Paths().OrdersDir).filePath("DEMO-001.qfo370");
    build(demoSpec("01-windows.json"), file);
    TOrderForm& window = reopen(file);
    const int before = window.Order().Count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Figure);
        const int count = window.Order().Count();
        newPosition(window, c.Figure, c.Typed, c.Kits);
        EXPECT_EQ(window.Order().Count(), count + 1) << messages_.lastText().toStdString();
    }
    frame_->Action("SaveItem")->trigger();
    Pump();

    TqxfOrder saved;
    ASSERT_TRUE(saved.LoadFromFile(file));
    ASSERT_EQ(saved.Count(), before + int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Figure);
        int32_t w = 0, h = 0;
        saved.Positions(before + int(i))->GetSize(w, h);
        EXPECT_EQ(w, cases[i].W);
        EXPECT_EQ(h, cases[i].H);
    }
}

TEST_F(DayFlowTest, CancelOnTheCloseQuestionKeepsTheChangedOrderOpenAndItsFileUntouched) {
    const QString file = QDir(Paths().OrdersDir).filePath("DEMO-001.qfo370");
    build(demoSpec("01-windows.json"), file);
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();
    TOrderForm& window = reopen(file);
    // The change: the first position left out of the order's sums.
    window.List()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    emit window.List()->ChecksTouched();
    ASSERT_FALSE(window.Saved());

    messages_.ButtonCaptionAnswers = {"Отмена"};
    frame_->Action("CloseItem")->trigger();
    Pump();
    ASSERT_EQ(frame_->FindChild(TChildKind::Order), &window) << "the window stays";
    EXPECT_FALSE(window.Order().Positions(0)->Checked) << "and so does its change";
    EXPECT_FALSE(window.Saved());
    messages_.ButtonCaptionAnswers = {"Отмена"};
    EXPECT_FALSE(frame_->close()) << "closing the program is cancelled too";
    ASSERT_EQ(frame_->FindChild(TChildKind::Order), &window);

    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes) << "nothing was written";
    after.close();
    EXPECT_TRUE(messages_.AnswerFaults.isEmpty());
    for (const RecordingMessageHandler::AskedQuestion& question : messages_.Questions) {
        EXPECT_EQ(question.Caption, "Заказ");
        EXPECT_EQ(question.Buttons, (QStringList{"&Да", "&Нет", "&Отмена"}));
    }
    messages_.ButtonCaptionAnswers = {"Нет"};
    frame_->Action("CloseItem")->trigger();
    Pump();
    EXPECT_EQ(frame_->FindChild(TChildKind::Order), nullptr);
}

// A start whose catalog is missing (true) or is no database (false): the error is shown, and
// afterwards every command the frame still offers runs to its end without an error leaving it.
class BrokenCatalogStart : public DesktopTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BrokenCatalogStart, EveryEnabledCommandRunsWithoutAnEscapingError) {
    AddConfig("DUV");
    const QString file = dir("Catalog/DUV/catalog.sqlite");
    QFile::remove(file);
    if (!GetParam()) {
        QFile garbage(file);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(16384, '\x5a'));
    }
    LoadConfig();
    dm_ = std::make_unique<TDM>();
    dmGuard_.emplace(*dm_);
    frame_ = std::make_unique<TMainForm>();
    try {
        frame_->Startup();
    } catch (const TqxfError& e) {
        ShowError(e.message());  // as the program shows it
    }
    frame_->show();
    frame_->SetFileDialogRunner([](QFileDialog&) { return QStringList(); });
    Pump();
    EXPECT_FALSE(frame_->CatalogOpen());
    ASSERT_FALSE(messages_.texts(MessageKind::Error).isEmpty());
    for (const char* name : {"NewItem", "NewShortcut", "NewOrderItem", "NewOrderSelectionItem", "OpenItem",
                             "OrderListItem", "RegistryBtn", "NewBtn", "OpenBtn", "OptionsItem", "CatalogItem"})
        EXPECT_FALSE(frame_->Action(QString::fromLatin1(name))->isEnabled()) << name;

    ModalCloser closer;
    QStringList ran;
    for (QAction* action : frame_->findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (name.isEmpty() || name == "ExitItem" || !action->isEnabled() || action->menu()) continue;
        ran << name;
        EXPECT_NO_THROW({
            action->trigger();
            Pump();
            if (action->isCheckable()) action->trigger();  // a switch (the debug mode) is turned back
        }) << name.toStdString();
    }
    EXPECT_TRUE(ran.contains("AboutItem")) << ran.join(' ').toStdString();
    EXPECT_NO_THROW({
        frame_->Action("ExitItem")->trigger();
        Pump();
    });
}

INSTANTIATE_TEST_SUITE_P(MissingOrDamaged, BrokenCatalogStart, ::testing::Bool());

// A configuration whose catalog lives on a server that does not answer: the start names the
// server, its port and the database (never the password), and the frame comes up with the commands
// that need the catalog disabled.
TEST_F(DesktopTest, ACatalogServerThatCannotBeReachedIsNamedAndTheCatalogCommandsStayDisabled) {
    AddConfig("Firm");
    TqxfDBConfig config;
    ASSERT_TRUE(ReadDBConfig("Firm", config));
    config.CatalogURL = "postgresql://clerk:Sekret-77@127.0.0.1:1/firm";
    WriteDBConfig(config, true);
    LoadConfig();
    dm_ = std::make_unique<TDM>();
    dmGuard_.emplace(*dm_);
    frame_ = std::make_unique<TMainForm>();
    try {
        frame_->Startup();
    } catch (const TqxfError& e) {
        ShowError(e.message());  // as the program shows it
    }
    frame_->show();
    Pump();
    EXPECT_FALSE(frame_->CatalogOpen());
    const QStringList errors = messages_.texts(MessageKind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Нет связи с сервером справочника 127.0.0.1:1 (база данных firm)!\r\n("))
        << errors[0].toStdString();
    EXPECT_FALSE(errors[0].contains("Sekret"));
    for (const char* name :
         {"NewItem", "NewOrderItem", "OpenItem", "OrderListItem", "OptionsItem", "PriceGrpItem", "CatalogUpdateItem"})
        EXPECT_FALSE(frame_->Action(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_TRUE(frame_->Action("AboutItem")->isEnabled());
}

}  // namespace
}  // namespace qx
