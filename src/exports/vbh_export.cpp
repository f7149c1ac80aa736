// vbh_export.cpp — the XML order document of a material list, its file and its upload.
#include "exports/vbh_export.h"

#include <QBuffer>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include "catalog/lookups.h"
#include "common/error.h"
#include "common/file_utils.h"
#include "common/format.h"
#include "common/geometry.h"
#include "common/messages.h"
#include "documents/order.h"
#include "exports/export_formats.h"

namespace qx {

namespace {

// The declaration is written by hand before the writer exists, since writeStartDocument is never
// called; the CR LF follows it directly.
const char* const kDeclaration = "<?xml version=\"1.0\"?>\r\n";

void saveFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any old file as it was.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) throw TqxfError(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit()) throw TqxfError(file.errorString());
}

}  // namespace

TVbhItem VbhItem(const TqxfMatListItem& line) {
    TVbhItem item;
    item.Article = GetMakerArticle(line.ID, 1, true);
    // Each maker article falls back to the article code when the catalog gives none; Article3 is
    // always the code itself.
    if (item.Article.isEmpty()) item.Article = line.ID;
    item.Article2 = GetMakerArticle(line.ID, 2, true);
    if (item.Article2.isEmpty()) item.Article2 = line.ID;
    item.Article3 = line.ID;
    item.Name = GetArticleName(line.ID, false);
    // The quantity is rounded to a whole number for the Number attribute.
    item.Number = RoundHalfUp(line.Number);
    return item;
}

QByteArray BuildVbhDocument(const TqxfExportParams& params, const TqxfMatList& list, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    buffer.write(kDeclaration);
    QXmlStreamWriter xml(&buffer);
    // With no formatting, everything after the declaration is one line, ended by the CR LF written
    // at the end.
    xml.setAutoFormatting(false);
    xml.writeStartElement(QStringLiteral("Order"));
    xml.writeAttribute(QStringLiteral("Type"), QStringLiteral("XML Order File"));
    xml.writeAttribute(QStringLiteral("FileName"), SplitFileName(params.FileName, false, true, true));
    xml.writeStartElement(QStringLiteral("Property"));
    xml.writeAttribute(QStringLiteral("CustomerID"), params.FirmID);
    xml.writeAttribute(QStringLiteral("Customer"), params.FirmName);
    xml.writeAttribute(QStringLiteral("No"), QString::number(params.OrderNo));
    xml.writeAttribute(QStringLiteral("OrderList"), params.OrderList);
    xml.writeAttribute(QStringLiteral("Comment"), params.Comment);
    xml.writeAttribute(QStringLiteral("Date"), FormatShortDate(params.Date));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("ItemList"));
    // A failing item stops the list and reports through error, but the elements are still closed
    // below, so the bytes are well-formed XML holding the items before it.
    try {
        for (const auto& line : list) {
            const TVbhItem item = VbhItem(*line);
            xml.writeStartElement(QStringLiteral("Item"));
            xml.writeAttribute(QStringLiteral("Article"), item.Article);
            xml.writeAttribute(QStringLiteral("Article2"), item.Article2);
            xml.writeAttribute(QStringLiteral("Article3"), item.Article3);
            xml.writeAttribute(QStringLiteral("Name"), item.Name);
            xml.writeAttribute(QStringLiteral("Number"), QString::number(item.Number));
            xml.writeEndElement();
        }
    } catch (const std::exception& e) {
        // When error is null, the failure is dropped and the document looks complete.
        if (error) *error = ExceptionText(e);
    }
    xml.writeEndElement();  // ItemList
    xml.writeEndElement();  // Order
    buffer.write("\r\n");
    return bytes;
}

bool WriteVbhFile(const TqxfExportParams& params, const TMatListBuilder& buildList) {
    // When the overwrite is declined, nothing is written and no message is shown.
    if (!PrepareExportFile(params.FileName)) return false;
    QString error;
    try {
        TqxfMatList list;
        QByteArray document;
        try {
            if (buildList) buildList(list);
            document = BuildVbhDocument(params, list, &error);
        } catch (const std::exception& e) {
            error = ExceptionText(e);  // nothing was built: the file is left empty
        }
        // The document is saved even after an item error, so the file holds the partial list; when
        // building failed, the document is empty and so is the file.
        saveFile(params.FileName, document);
    } catch (const std::exception& e) {
        error = ExceptionText(e);
    }
    // The export succeeds only when neither building nor saving recorded an error; otherwise one
    // message shows the last error recorded.
    if (error.isEmpty()) return true;
    ShowError(Format(kVbhWriteErrorText, params.FileName, error));
    return false;
}

bool RunVbhExport(const TqxfExportParams& params, const TMatListBuilder& buildList) {
    return RunExport(TExportFormat::VBH, params, buildList);
}

}  // namespace qx
