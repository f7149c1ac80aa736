// set_furn_cli_test.cpp — the sash hardware dialog leaves a position, byte for byte in its image, as
// `quarnix-cli order build` builds it from the same choices in JSON: one demo position per figure
// group, its choices made in the dialog's lists as a user makes them.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "catalog/demo_catalog.h"
#include "construction/flugel.h"
#include "documents/order_json.h"
#include "modal_helpers.h"
#include "set_furn_fixture.h"
#include "ui/select_complect_dlg.h"
#include "ui/widgets/lookup_combo.h"
#include "ui/widgets/option_inspector.h"

using namespace qx;

namespace {

// One instantiated case: the figure group, which also names the test; the demo order file that
// holds it; and the zero-based index of its position in that file's "positions" array.
struct FigureCase {
    const char* Group;
    const char* OrderFile;
    int Position;
};

// gtest finds this overload by argument-dependent lookup when it prints a parameter, so a failing
// case reports its group name rather than the struct's raw bytes.
void PrintTo(const FigureCase& c, std::ostream* os) {
    *os << c.Group;
}

// The catalog and the directory of built orders are static, so one set serves all six cases. They
// live from SetUpTestSuite until TearDownTestSuite.
class SetFurnLikeCli : public ::testing::TestWithParam<FigureCase> {
protected:
    static void SetUpTestSuite() {
        catalog_ = new CatalogFixture(DemoCatalogSql());
        out_ = new QTemporaryDir;
        for (const auto& [name, json] : DemoOrderFiles()) {
            const QString spec = out_->filePath(name);
            QFile file(spec);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(json);
            file.close();
            QProcess cli;
            // The catalog directory passed is the one the dialog reads as well, so both sides look
            // up the same kits. The output name, the spec path plus ".qfo370", is the name the
            // test body loads.
            cli.start(QString::fromUtf8(QX_CLI_PATH),
                      {"--catalog-dir", catalog_->CatalogDir(), "order", "build", spec, "-o", spec + ".qfo370"});
            // Each build gets two minutes. A build that does not finish in time fails the suite
            // set-up instead of hanging it.
            ASSERT_TRUE(cli.waitForFinished(120000));
            // A non-zero exit prints the command line's stderr, which is the only account of why
            // the build failed.
            ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        }
    }
    // Deleting the QTemporaryDir removes the written JSON and the built orders with it. The
    // pointers are reset so that a repeated run of the suite starts from null again.
    static void TearDownTestSuite() {
        delete out_;
        delete catalog_;
        out_ = nullptr;
        catalog_ = nullptr;
    }

    // Finds the case's order file among the demo files by name and returns that position's JSON,
    // which holds the choices the test then makes in the dialog. An unmatched file name returns an
    // empty object, and every key read from it is then undefined.
    static QJsonObject positionSpec(const FigureCase& c) {
        for (const auto& [name, json] : DemoOrderFiles())
            if (name == QString::fromLatin1(c.OrderFile))
                return ParseOrderSpec(json)["positions"].toArray()[c.Position].toObject();
        return {};
    }

    static CatalogFixture* catalog_;
    static QTemporaryDir* out_;
};

CatalogFixture* SetFurnLikeCli::catalog_ = nullptr;
QTemporaryDir* SetFurnLikeCli::out_ = nullptr;

// A list's key chosen from its drop-down unless it holds it already.
void chooseKey(LookupCombo& list, const QString& key) {
    // A key the list already holds is left alone, so the list keeps the state Fill gave it. Only a
    // different key goes through Choose, the drop-down path a user takes.
    if (list.Key() != key) Choose(list, key);
}

// Shows the value of a property line in the dialog's option inspector.
void pickProperty(TOptionInspector& di, const QString& line) {
    // A property line reads "C=ID": the first character is the category index and the value ID
    // starts at the third character. For example, "1=140" gives category 1 and value 140. Only a
    // one-digit category fits this parsing.
    const int category = line.left(1).toInt();
    const int32_t id = line.mid(2).toInt();
    // The category's options are searched in order. The first option whose ValueIDs lists the ID
    // gets its matching value picked through the inspector, just as a user picks it.
    const TKitOptionList& options = di.Options()[size_t(category)];
    for (size_t i = 0; i < options.size(); ++i) {
        const qsizetype at = options[i].ValueIDs.indexOf(id);
        if (at >= 0) {
            // The ASSERT returns from this helper only; the failure is still recorded against the
            // running test.
            ASSERT_TRUE(di.PickValue(category, int(i), options[i].Values[at]));
            return;
        }
    }
    // This line is reached only when no option in the category lists the ID, so the property could
    // not be chosen.
    ADD_FAILURE() << "no option offers " << line.toStdString();
}

// The position as the position dialog leaves it: its geometry and the order's defaults, no hardware.
void stripHardware(TqxfConstruction& position, const TqxfOrder& order) {
    // A one-sash position clears only Flugel1; any other mode clears both sashes.
    const int sashes = position.FlugelMode == kOneSash ? 1 : 2;
    for (int i = 0; i < sashes; ++i) {
        TqxfFlugel& sash = i == 0 ? *position.Flugel1 : *position.Flugel2;
        // Hardware, material list and Dorn are emptied on each sash, so only the dialog's choices
        // can put them back.
        sash.ClearFurniture();
        sash.MatList.clear();
        sash.Dorn = 0;
    }
    // The system-level fields go back to the order's defaults. Each chooseKey in the test then has
    // to select the spec's value wherever it differs from those defaults.
    position.FurnSys = order.FurnSys;
    position.ProfSys = order.ProfSys;
    position.FurnColor = order.FurnColor;
    position.Falz = order.FalzType;
    position.StulpType = order.StulpType;
    position.OpenType = order.OpenType;
    // Width, thickness and price are zeroed as well, so they too must come from the dialog. The
    // price is compared on its own at the end of the test.
    position.ProfWidth = position.ProfThickness = 0;
    position.Price = Money{};
}

TEST_P(SetFurnLikeCli, TheDialogLeavesThePositionAsTheCommandLineBuildsIt) {
    const FigureCase& c = GetParam();
    TqxfOrder built;
    ASSERT_TRUE(built.LoadFromFile(out_->filePath(QString::fromLatin1(c.OrderFile)) + ".qfo370"));
    built.Material = 1;  // not part of the file: the order's material as the description gives it
    // expected stays inside the loaded order untouched; the dialog works on a separate copy made
    // by NewPosition and Assign.
    const TqxfConstruction& expected = *built.Positions(c.Position);
    const QJsonObject spec = positionSpec(c);
    auto position = built.NewPosition();
    position->Assign(expected);
    stripHardware(*position, built);

    TSetFurnDlg dialog;
    // Fill loads the copy and the order without a modal loop. The test then drives the widgets
    // directly and ends with OkButClick.
    ASSERT_TRUE(dialog.Fill(position.get(), built));
    dialog.show();
    auto list = [&](const char* name) { return dialog.findChild<LookupCombo*>(QString::fromLatin1(name)); };
    chooseKey(*list("FurnSysCombo"), spec["FurnSys"].toString());
    chooseKey(*list("ProfSysCombo"), spec["ProfSys"].toString());
    chooseKey(*list("ColorCombo"), spec["FurnColor"].toString());
    // The JSON holds rebate, stulp and opening types as numbers, while the lists' keys are
    // strings, so each number is converted with QString::number first.
    chooseKey(*list("FalzCombo"), QString::number(spec["Falz"].toInt()));
    chooseKey(*list("StulpTypeCombo"), QString::number(spec["StulpType"].toInt()));
    chooseKey(*list("OpenTypeCombo"), QString::number(spec["OpenType"].toInt()));
    // The profile width and thickness are typed into the edits as text. For example, a width of 58
    // becomes "58".
    dialog.findChild<QLineEdit*>("WidthEdit")->setText(QString::number(spec["ProfWidth"].toDouble()));
    dialog.findChild<QLineEdit*>("ThicknessEdit")->setText(QString::number(spec["ProfThickness"].toDouble()));

    const QJsonArray sashes = spec["Sashes"].toArray();
    // The two arrays run in parallel: index k pairs a JSON key with its kit category. Both hold
    // seven entries, and the loop indexes them up to kKitCategoryCount.
    const char* const ids[] = {"ComplectID", "HingeID", "HandleID", "LockID", "CylinderID", "DriveID", "LatchID"};
    const TKitCategory categories[] = {kcKit, kcHinge, kcHandle, kcLock, kcCylinder, kcDrive, kcLatch};
    for (qsizetype s = 0; s < sashes.size(); ++s) {
        const QJsonObject sash = sashes[s].toObject();
        // With two sashes, the radio button selects which sash's slot receives the following
        // choices: the first JSON sash goes to the left, the second to the right. A one-sash
        // position leaves the radios alone.
        if (sashes.size() == 2)
            QTest::mouseClick(dialog.findChild<QRadioButton*>(s == 0 ? "LeftFlugelRadio" : "RightFlugelRadio"),
                              Qt::LeftButton);
        chooseKey(*list("DornCombo"), QString::number(sash["Dorn"].toInt()));
        for (int k = 0; k < kKitCategoryCount; ++k)
            if (sash.contains(QString::fromLatin1(ids[k])))
                chooseKey(*dialog.ComponentCombo(categories[k]), sash[QString::fromLatin1(ids[k])].toString());
        if (sash["UserHandleHeight"].toBool()) {
            // Clicking the check enables the spin box. editingFinished is emitted by hand because
            // setValue does not emit it.
            QTest::mouseClick(dialog.findChild<QCheckBox*>("UserDefineHeightCheck"), Qt::LeftButton);
            auto* height = dialog.findChild<QSpinBox*>("UserDefineHeightEdit");
            height->setValue(sash["HandleHeight"].toInt());
            emit height->editingFinished();
        }
        for (const QJsonValue line : sash["Props"].toArray())
            pickProperty(*dialog.findChild<TOptionInspector*>("DI"), line.toString());
        for (const QJsonValue kit : sash["DopComplects"].toArray()) {
            // The handler is registered before the click that opens the picker. Inside the picker,
            // the kit's row is located by its ID and made current in the Name column, and Return
            // takes it.
            OnNextModal("qx::TSelectComplectDlg", [id = kit.toString()](QWidget& w) {
                auto& picker = static_cast<TSelectComplectDlg&>(w);
                auto* kits = static_cast<TCatalogGridModel*>(picker.Grid()->model());
                picker.Grid()->setCurrentIndex(kits->index(kits->LocateRow("ID", id), kits->FieldIndex("Name")));
                QTest::keyClick(picker.Grid(), Qt::Key_Return);
            });
            dialog.findChild<QPushButton*>("AddComplectBut")->click();
        }
    }
    dialog.OkButClick();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << catalog_->Messages.lastText().toStdString();
    // Image turns each construction into bytes, so any field the dialog sets differently from the
    // command line makes the two images differ.
    EXPECT_EQ(Image(*position), Image(expected)) << "the same choices give the same position, byte for byte";
    EXPECT_EQ(position->Price, expected.Price);
}

// Six cases, one per figure group. Two of them come from the same file, at positions 0 and 2.
INSTANTIATE_TEST_SUITE_P(FigureGroups, SetFurnLikeCli,
                         ::testing::Values(FigureCase{"Rectangle", "01-windows.json", 1},
                                           FigureCase{"TwoSashDoorLeftMain", "05-doors.json", 2},
                                           FigureCase{"TwoSashWindowRightMain", "02-two-sash-windows.json", 1},
                                           FigureCase{"Arch", "04-arched-windows.json", 0},
                                           FigureCase{"Trapezoid", "03-shaped-windows.json", 0},
                                           FigureCase{"Triangle", "03-shaped-windows.json", 2}),
                         [](const ::testing::TestParamInfo<FigureCase>& info) {
                             // The group name becomes the test name's suffix; each group name here
                             // is a plain identifier, which gtest requires.
                             return std::string(info.param.Group);
                         });

}  // namespace
