// printer_setup.h — the program's current printer and the frame's "&Настройка принтера..." command:
// the system's print set-up on it. The print dialog preselects the current printer; a printer
// chosen there becomes the current one.
#pragma once
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace qx {

// The printer that writes a PDF file the user names; always offered.
inline constexpr const char* kPdfPrinterName = "PDF";

// The system's printers, then "PDF".
QStringList PrinterChoices();

// The current printer's name: the set-up's choice, at first the system's default printer ("PDF"
// when the system has none).
QString CurrentPrinterName();
void SetCurrentPrinterName(const QString& name);
// The current printer with the settings of the set-up (paper source, duplex, colour).
QPrinter& CurrentPrinter();

// The set-up dialog ("Настройка принтера") on the current printer; true with OK, the chosen
// printer then being the current one ("PDF" for output to a file).
bool ExecutePrinterSetup(QWidget* owner);

}  // namespace qx
