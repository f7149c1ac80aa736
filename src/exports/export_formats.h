// export_formats.h — the supplier formats, one descriptor each: the word that names it on the command
// line and in JSON, the store key of its head data, the extension of its files, its head and its
// writers. Code that serves every format asks the descriptor instead of switching on the format.
#pragma once
#include <QString>
#include <vector>

#include "exports/export_params.h"
#include "exports/ftp_upload.h"

namespace qx {

struct TExportFormatInfo {
    TExportFormat Format;
    const char* Word;       // "tbm", "vorne", "xml"
    const char* ParamsKey;  // the user's store key of the head data (the configuration key for XML)
    const char* Extension;  // of the request file, with its dot
    // The first letter of the proposed file name: no two formats propose the same name ("Z" for TBM
    // and VBH, whose extensions differ, "V" for Vorne).
    const char* FilePrefix;
    // The XML head: customer code and name default to the firm's INN and name, an order list, a
    // comment and the upload switch; otherwise the text head with a request name.
    bool XmlHead;
    // Writes the request file (the file only).
    bool (*Write)(const TqxfExportParams& params, const TMatListBuilder& buildList);
};

// Every format, in menu order: TBM, Vorne, VBH.
const std::vector<TExportFormatInfo>& ExportFormats();
const TExportFormatInfo& ExportFormatInfo(TExportFormat format);
// The format a word names (letter case ignored); nullptr for none.
const TExportFormatInfo* FindExportFormat(const QString& word);

// The steps after an export dialog's OK: the file written, then, when it was written whole, the head
// data stored under the format's key (so a failed or declined export uses up no request number),
// and, for the XML head with params.Upload, the file on disk uploaded (also when it was not written
// now) with the progress told as UploadExportFile tells it. True when the file was written and, if
// asked, uploaded.
bool RunExport(TExportFormat format, const TqxfExportParams& params, const TMatListBuilder& buildList,
               const TFtpProgress& progress = {});

}  // namespace qx
