// sheet_export.cpp — list views into sheets, and the export commands.
#include "ui/sheet_export.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTreeView>
#include <QUrl>

#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"
#include "reports/csv_file.h"
#include "reports/xlsx_file.h"
#include "ui/desktop_report_output.h"
#include "ui/widgets/file_choice.h"

namespace qx {

namespace {

// Maps shown column positions to model columns. Table views give their horizontal header and tree
// views their header; any other view gets null, so the caller walks the columns in model order
// with none hidden.
const QHeaderView* columnsOf(const QAbstractItemView& view) {
    if (const auto* table = qobject_cast<const QTableView*>(&view)) return table->horizontalHeader();
    if (const auto* tree = qobject_cast<const QTreeView*>(&view)) return tree->header();
    return nullptr;
}

// A column that shows check boxes and no text in any row.
bool checkBoxesOnly(const QAbstractItemModel& model, int column, const QList<int>& rows) {
    // One row with text, or one row with no check state at all, is enough to keep the column.
    for (int row : rows) {
        const QModelIndex index = model.index(row, column);
        if (!index.data(Qt::DisplayRole).toString().isEmpty() || !index.data(Qt::CheckStateRole).isValid())
            return false;
    }
    // With no rows there is nothing to prove, so an empty row list keeps every column instead of
    // dropping them all.
    return !rows.isEmpty();
}

// The shown text is trimmed first. Dates are tried only in the caller's date columns, numbers only
// in right-aligned cells. A cell with no alignment role reads as 0 and is never a number, and text
// that does not parse falls back to plain text.
TSheetCell cellOf(const QModelIndex& index, bool dateColumn) {
    const QString shown = index.data(Qt::DisplayRole).toString().trimmed();
    if (dateColumn) {
        if (const std::optional<TSheetCell> day = TSheetCell::ShownDate(shown)) return *day;
    } else if (index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight) {
        if (const std::optional<TSheetCell> number = TSheetCell::ShownNumber(shown)) return *number;
    }
    return TSheetCell::FromText(shown);
}

}  // namespace

TSheet SheetOfView(const QAbstractItemView& view, const TViewSheet& what) {
    TSheet sheet;
    sheet.Name = what.Name;
    const QAbstractItemModel* model = view.model();
    // A view without a model yields a sheet that has only its name, not even a header row.
    if (!model) return sheet;
    // Empty Rows means every row the model reports without a parent, so a tree view gives only its
    // top-level items.
    QList<int> rows = what.Rows;
    if (rows.isEmpty())
        for (int row = 0; row < model->rowCount(); ++row)
            rows << row;
    QList<int> columns;
    QStringList titles;
    const QHeaderView* header = columnsOf(view);
    const int count = model->columnCount();
    // Walks visual positions so the sheet follows columns the user has dragged into another order;
    // a position with no logical column (-1) and hidden sections are skipped.
    for (int visual = 0; visual < count; ++visual) {
        const int column = header ? header->logicalIndex(visual) : visual;
        if (column < 0 || (header && header->isSectionHidden(column))) continue;
        const bool check = what.CheckColumns.contains(column);
        // Check-box-only columns are dropped unless CheckColumns names them, and a named one takes
        // its caption from there rather than from the header.
        if (!check && checkBoxesOnly(*model, column, rows)) continue;
        columns << column;
        titles << (check ? what.CheckColumns.value(column)
                         : model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    sheet.AddHeader(titles);
    for (int row : rows) {
        TSheetRow cells;
        for (int column : columns) {
            const QModelIndex index = model->index(row, column);
            // Only a fully checked box writes "да"; unchecked and partly checked both give an
            // empty cell.
            if (what.CheckColumns.contains(column))
                cells.push_back(TSheetCell::FromText(
                    index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("да") : QString()));
            else
                cells.push_back(cellOf(index, what.DateColumns.contains(column)));
        }
        sheet.Rows.push_back(std::move(cells));
    }
    return sheet;
}

QStringList ExportSheetCommand(QWidget* owner, TSheetFormat format, const TSheetMaker& make) {
    const bool xlsx = format == TSheetFormat::Xlsx;
    const QString extension = xlsx ? QStringLiteral("xlsx") : QStringLiteral("csv");
    QStringList written;
    try {
        std::optional<TSheetExport> made;
        {
            // The wait cursor is held only while the maker builds the sheet, and is released
            // before the file dialog opens.
            const WaitCursorGuard wait;
            made = make();
        }
        // A maker that returns nothing ends the command silently with no files.
        if (!made) return {};
        const TSheetExport& what = *made;
        TFileChoice choice;
        choice.Caption =
            QStringLiteral("Экспорт в %1: %2").arg(xlsx ? QStringLiteral("Excel") : QStringLiteral("CSV"), what.Title);
        choice.Path = ReportFileProposal(what.Title, what.DocumentNo, extension);
        choice.Filters = {xlsx ? QStringLiteral("Книга Excel (*.xlsx)") : QStringLiteral("CSV (*.csv)")};
        QString file = ChooseFile(owner, choice);
        if (file.isEmpty()) return {};
        // A suffix is added only when none was typed: "report" becomes "report.xlsx", while
        // "report.txt" is kept as written.
        if (QFileInfo(file).suffix().isEmpty()) file += QLatin1Char('.') + extension;
        // The folder is remembered before writing, so it is kept even when the write then throws.
        RememberReportFolder(file);
        {
            const WaitCursorGuard wait;
            if (xlsx) {
                WriteXlsxFile({what.Sheet}, file);
                written << file;
            } else {
                // The CSV writer returns the list of files it wrote, and that list is used in
                // place of the chosen name.
                written = WriteCsvFiles({what.Sheet}, file);
            }
        }
    } catch (const std::exception& e) {
        // Any std::exception, from the maker, the dialog or the writers, ends with the message
        // shown and no files returned, and no offer to open one.
        ShowError(ExceptionText(e));
        return {};
    }
    // The confirmation and the opening both use the first file written.
    if (AskConfirm(Format("Сохранено: %s\r\nОткрыть файл?", QDir::toNativeSeparators(written.front()))))
        OpenWithSystem(QUrl::fromLocalFile(written.front()));
    return written;
}

QList<QAction*> AddSheetExportActions(QWidget* owner, QMenu* menu, QWidget* list, const TSheetMaker& make,
                                      const QString& namePrefix) {
    QList<QAction*> actions;
    // Two actions are made per call, Excel first, both owned by the owner widget.
    for (const TSheetFormat format : {TSheetFormat::Xlsx, TSheetFormat::Csv}) {
        const bool xlsx = format == TSheetFormat::Xlsx;
        auto* action =
            new QAction(xlsx ? QStringLiteral("Экспорт в &Excel…") : QStringLiteral("Экспорт в &CSV…"), owner);
        action->setObjectName(namePrefix + (xlsx ? QStringLiteral("SheetExcelItem") : QStringLiteral("SheetCsvItem")));
        action->setStatusTip(xlsx ? QStringLiteral("Список, как он показан, — в книгу Excel (*.xlsx)")
                                  : QStringLiteral("Список, как он показан, — в файл CSV (*.csv)"));
        // The maker is captured by value so the action keeps it after the caller returns; the
        // owner is the context, so the connection ends with it.
        QObject::connect(action, &QAction::triggered, owner,
                         [owner, format, make] { ExportSheetCommand(owner, format, make); });
        if (menu) menu->addAction(action);
        actions << action;
    }
    if (list) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        // The list's own context menu offers the same two actions rather than copies, so both
        // places run the same commands.
        QObject::connect(list, &QWidget::customContextMenuRequested, list, [list, actions](const QPoint& at) {
            // a list with scroll bars tells the place in its viewport
            const auto* area = qobject_cast<QAbstractScrollArea*>(list);
            // The menu lives on the stack and exec blocks until it closes; adding the actions does
            // not make the menu their owner.
            QMenu context(list);
            context.addActions(actions);
            context.exec((area ? area->viewport() : list)->mapToGlobal(at));
        });
    }
    return actions;
}

}  // namespace qx
