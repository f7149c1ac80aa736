// sheet_export.h — the spreadsheet commands of the windows' lists ("Экспорт в Excel…", "Экспорт в
// CSV…"): a list as it is shown made into a sheet, the file chosen, the engine's writers called.
//
//   AddSheetExportActions(this, menu, grid, [this] { return TSheetExport{"Реестр заказов", {}, sheet()}; });
#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "reports/spreadsheet.h"

class QAbstractItemView;
class QAction;
class QMenu;
class QWidget;

namespace qx {

enum class TSheetFormat { Xlsx, Csv };

// What of a list view goes into a sheet.
struct TViewSheet {
    QString Name;
    QList<int> Rows;         // model rows in the order written; empty: every row as shown
    QList<int> DateColumns;  // columns whose texts are days, "dd.mm.yyyy"
    // Columns of check boxes written as "да" or nothing under a caption of their own; other columns
    // that show check boxes and no text are left out.
    QHash<int, QString> CheckColumns;
};

// The view's columns that are not hidden, in their shown order under their titles, and its rows: a
// right-aligned text that reads as a number is that number (with the decimals and the unit it is
// shown with), a day of a date column a date, anything else the text shown.
TSheet SheetOfView(const QAbstractItemView& view, const TViewSheet& what);

// A sheet to write and the words of the file name proposed for it ("<Title> <DocumentNo>.xlsx").
struct TSheetExport {
    QString Title;
    QString DocumentNo;
    TSheet Sheet;
};
// Makes the sheet when the command runs; nothing when the window has said why there is none.
using TSheetMaker = std::function<std::optional<TSheetExport>()>;

// Asks for the file (proposed in the folder used last, at first the export folder), writes the
// sheet whole and offers to open the file; an error is shown with the file named. The files
// written, empty when the choice was cancelled or the write failed.
QStringList ExportSheetCommand(QWidget* owner, TSheetFormat format, const TSheetMaker& make);

// The two commands as actions of the owner ("SheetExcelItem" "Экспорт в &Excel…", "SheetCsvItem"
// "Экспорт в &CSV…", each name with the prefix), added to the menu when one is given and to the
// context menu of the list.
QList<QAction*> AddSheetExportActions(QWidget* owner, QMenu* menu, QWidget* list, const TSheetMaker& make,
                                      const QString& namePrefix = {});

}  // namespace qx
