// config_list_dlg_test.cpp — the configuration choice: shown for every start, the default
// preselected ignoring letter case, Cancel ending the run before any window.
#include "ui/config_list_dlg.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "desktop_fixture.h"
#include "ui/desktop_program.h"

namespace qx {
namespace {

class ConfigListDlgTest : public DesktopTest {};

TEST_F(ConfigListDlgTest, TheDefaultConfigurationIsPreselectedIgnoringLetterCase) {
    struct Case {
        QString Default;
        int Expected;
    };
    const QStringList names{"Alpha", "DUV", "Zeta"};
    for (const Case& c : {Case{"duv", 1}, Case{"ZETA", 2}, Case{"Removed", 0}, Case{"", 0}}) {
        const int selected = PreselectedDBConfig(names, c.Default);
        TConfigListDlg dialog;
        dialog.Fill(names, selected);
        EXPECT_EQ(dialog.ConfigCombo()->currentIndex(), c.Expected) << c.Default.toStdString();
    }
}

TEST_F(ConfigListDlgTest, OkTakesTheChosenNameAndEscapeCancels) {
    TConfigListDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Конфигурация");
    EXPECT_EQ(dialog.ConfigCombo()->maxVisibleItems(), 15);
    EXPECT_FALSE(dialog.ConfigCombo()->isEditable());

    OnNextModal("qx::TConfigListDlg", [](QWidget& w) {
        auto* combo = w.findChild<QComboBox*>("ConfigCombo");
        QTest::keyClick(combo, Qt::Key_Down);  // one further down the list
        w.findChild<QPushButton*>("OkBut")->click();
    });
    const ConfigChoice chosen = dialog.Execute({"Alpha", "DUV", "Zeta"}, 1);
    EXPECT_TRUE(chosen.Accepted);
    EXPECT_EQ(chosen.Name, "Zeta");

    OnNextModal("qx::TConfigListDlg", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); });
    EXPECT_FALSE(dialog.Execute({"DUV"}, 0).Accepted);
}

TEST_F(ConfigListDlgTest, ASingleConfigurationIsStillAskedForAndCancelEndsTheRunWithoutAWindow) {
    AddConfig("DUV");
    InitializePaths({"quarnix", "/nopresentation"});
    int dialogs = 0;
    OnNextModal(
        "qx::TConfigListDlg",
        [](QWidget& w) {
            EXPECT_EQ(w.findChild<QComboBox*>("ConfigCombo")->currentText(), "DUV");
            w.findChild<QPushButton*>("CancelBut")->click();
        },
        &dialogs);
    bool looped = false;
    TDesktopOptions options;
    options.OnEventLoop = [&looped](TMainForm&) { looped = true; };
    EXPECT_EQ(RunDesktopProgram(options), 0);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(looped);
    EXPECT_TRUE(messages_.Records.empty()) << "a cancelled choice ends silently";
    EXPECT_TRUE(Paths().TempDir.isEmpty());
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TMainForm*>(top), nullptr);
}

}  // namespace
}  // namespace qx
