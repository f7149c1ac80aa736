// printer_setup.cpp — the current printer and its set-up dialog.
#include "ui/printer_setup.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <memory>

#include "reports/report_list.h"
#include "ui/frame_commands.h"
#include "ui/main_form.h"

namespace qx {

namespace {

// The one current printer lives in this function-local static, so printer() and the post routine
// it registers reset the same object.
std::unique_ptr<QPrinter>& printerSlot() {
    static std::unique_ptr<QPrinter> current;
    return current;
}

// Made on its first use and freed with the application object, before the toolkit goes.
QPrinter& printer() {
    std::unique_ptr<QPrinter>& current = printerSlot();
    if (!current) {
        current = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The post routine is registered only on the branch that creates the printer, so each
        // created printer gets one reset.
        qAddPostRoutine([] { printerSlot().reset(); });
    }
    return *current;
}

QString& currentName() {
    // Computed once, on first call: the system's default report printer, or the PDF name when that
    // is empty; after that it changes only through SetCurrentPrinterName and ExecutePrinterSetup.
    static QString name = [] {
        const QString system = DefaultReportPrinterName();
        return system.isEmpty() ? QString::fromLatin1(kPdfPrinterName) : system;
    }();
    return name;
}

}  // namespace

QStringList PrinterChoices() {
    QStringList names = ReportPrinterNames();
    // Appended after the system names, so PDF is last and is offered even when the system lists no
    // printer.
    names << QString::fromLatin1(kPdfPrinterName);
    return names;
}

QString CurrentPrinterName() {
    return currentName();
}

void SetCurrentPrinterName(const QString& name) {
    // The same name returns early and leaves the printer as it is. PDF only switches the output
    // format; any other name restores native output and selects that printer.
    if (name == currentName()) return;
    currentName() = name;
    if (name == QLatin1String(kPdfPrinterName)) {
        printer().setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer().setOutputFormat(QPrinter::NativeFormat);
        printer().setPrinterName(name);
    }
}

QPrinter& CurrentPrinter() {
    QPrinter& current = printer();
    // The printer is re-pointed lazily, only when a system printer is current and differs; under
    // PDF the printer's own name is left as it is.
    if (currentName() != QLatin1String(kPdfPrinterName) && current.printerName() != currentName())
        current.setPrinterName(currentName());
    return current;
}

bool ExecutePrinterSetup(QWidget* owner) {
    QPrinter& current = CurrentPrinter();
    QPrintDialog dialog(&current, owner);
    dialog.setObjectName(QStringLiteral("PrinterSetupDlg"));
    dialog.setWindowTitle(QStringLiteral("Настройка принтера"));
    // A set-up, not a print: no pages to choose, and its button confirms.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    // Cancel returns false and leaves the current name unchanged.
    if (dialog.exec() != QDialog::Accepted) return false;
    // The name is read back from the printer the dialog edited: PdfFormat is recorded as the PDF
    // name, and any other format as the printer's own name.
    const bool toFile = current.outputFormat() == QPrinter::PdfFormat;
    currentName() = toFile ? QString::fromLatin1(kPdfPrinterName) : current.printerName();
    return true;
}

QX_DIALOG_COMMAND(PrinterSetup,
                  [](TMainForm& frame, const QString& /*caption*/) { return ExecutePrinterSetup(&frame); });

}  // namespace qx
