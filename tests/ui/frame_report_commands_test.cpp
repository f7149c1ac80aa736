// frame_report_commands_test.cpp — the frame's "&Настройка принтера..." and "Дизайнер отчетов..."
// commands: the set-up on the current printer, which the print dialog then preselects, and the one
// template editor window of the frame.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QPrintDialog>

#include "desktop_fixture.h"
#include "documents/order.h"
#include "reports/report_data.h"
#include "ui/printer_setup.h"
#include "ui/report_design_form.h"
#include "ui/report_list_dlg.h"

namespace qx {
namespace {

class FrameReportCommands : public DesktopTest {};

TEST_F(FrameReportCommands, PrinterSetUpChoosesTheCurrentPrinterThatThePrintDialogPreselects) {
    AddConfig("DUV");
    LoadConfig();
    TDM_Report reports;
    TMainForm& frame = StartFrame(TMainFormContext{&reports, nullptr});
    ASSERT_TRUE(frame.Action("PrinterSetup")->isEnabled());
    SetCurrentPrinterName(PrinterChoices().front());

    QString caption;
    OnNextModal("QPrintDialog", [&](QWidget& w) {
        caption = w.windowTitle();
        // The last entry writes a PDF file: the printer this machine always has.
        auto* printers = w.findChild<QComboBox*>("printers");
        ASSERT_NE(printers, nullptr);
        printers->setCurrentIndex(printers->count() - 1);
        static_cast<QDialog&>(w).accept();
    });
    EXPECT_TRUE(frame.RunDialogCommand("PrinterSetup"));
    EXPECT_EQ(caption, "Настройка принтера");
    EXPECT_EQ(CurrentPrinterName(), "PDF");

    TqxfOrder order;
    TReportListDlg dialog(reports, &frame);
    ASSERT_TRUE(dialog.Fill(order));
    EXPECT_EQ(dialog.PrinterCombo()->currentText(), "PDF");
}

TEST_F(FrameReportCommands, TheDesignerIsOneWindowOfTheFrameShownInDeveloperMode) {
    AddConfig("DUV");
    LoadConfig({"quarnix", "/nopresentation", "/developer"});
    TDM_Report reports;
    TMainForm& frame = StartFrame(TMainFormContext{&reports, nullptr});
    QAction* designer = frame.Action("ReportDesignItem");
    ASSERT_TRUE(designer->isVisible());
    ASSERT_TRUE(designer->isEnabled());
    designer->trigger();
    auto* form = frame.findChild<TReportDesignForm*>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    designer->trigger();
    EXPECT_EQ(frame.findChildren<TReportDesignForm*>().size(), 1);
    form->close();
    Pump();
    EXPECT_EQ(frame.findChild<TReportDesignForm*>(), nullptr) << "a closed designer goes";
}

}  // namespace
}  // namespace qx
