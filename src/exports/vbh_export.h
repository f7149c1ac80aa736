// vbh_export.h — the VBH request file: the material list as an XML order document, and the steps
// after the dialog's OK (write, store, upload).
#pragma once
#include <QByteArray>
#include <QString>

#include "construction/mat_list.h"
#include "exports/export_params.h"

namespace qx {

inline constexpr const char* kVbhWriteErrorText = "Ошибка записи данных в файл экспорта XML %s!\r\n%s";

// One Item's attribute values in their order.
struct TVbhItem {
    QString Article;     // first maker article, or the code when it is empty
    QString Article2;    // second maker article, or the code when it is empty
    QString Article3;    // the article code
    QString Name;        // the catalog name; a missing article raises TqxfError
    int32_t Number = 0;  // the quantity rounded with RoundHalfUp
};
TVbhItem VbhItem(const TqxfMatListItem& line);

// Builds the document of the list: the declaration <?xml version="1.0"?>, then Order (Type,
// FileName) holding Property (CustomerID, Customer, No, OrderList, Comment, Date) and ItemList with
// one Item per line (Article, Article2, Article3, Name, Number); UTF-8, no indentation. A line that
// fails (an article the catalog lacks) raises TqxfError.
QByteArray BuildVbhDocument(const TqxfExportParams& params, const TqxfMatList& list);

// Writes the file params.FileName after PrepareExportFile, whole (WriteWholeFile) or not at all.
// An error (building the list or the document, writing) shows
// "Ошибка записи данных в файл экспорта XML %s!\r\n%s" and writes nothing: a previous file stays as
// it was. True when the whole file was written; false when the overwrite was declined or after the
// error message.
bool WriteVbhFile(const TqxfExportParams& params, const TMatListBuilder& buildList);

// The steps after the dialog's OK (RunExport): the file is written, the parameters are stored when
// it was and, when
// params.Upload is set, the file on disk is uploaded (also when it was not written now). True when
// the file was written and, if asked, uploaded.
bool RunVbhExport(const TqxfExportParams& params, const TMatListBuilder& buildList);

}  // namespace qx
