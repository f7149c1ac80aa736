// export_formats.cpp — the descriptors of the supplier formats.
#include "exports/export_formats.h"

#include "exports/ftp_upload.h"
#include "exports/tbm_export.h"
#include "exports/vbh_export.h"
#include "exports/vorne_export.h"
#include "shell/user_settings.h"

namespace qx {

const std::vector<TExportFormatInfo>& ExportFormats() {
    // The table is built once, on the first call. Each row gives the format, its word, its
    // settings key, its file extension, a letter, whether it is the XML kind, and its writer.
    static const std::vector<TExportFormatInfo> formats = {
        {TExportFormat::TBM, "tbm", kTbmParamsKey, ".txt", "Z", false, WriteTbmFile},
        {TExportFormat::Vorne, "vorne", kVorneParamsKey, ".txt", "V", false, WriteVorneFile},
        {TExportFormat::VBH, "xml", kDBConfigKey, ".xml", "Z", true, WriteVbhFile},
    };
    return formats;
}

const TExportFormatInfo& ExportFormatInfo(TExportFormat format) {
    for (const TExportFormatInfo& info : ExportFormats())
        if (info.Format == format) return info;
    // A format with no row falls back to the first row, TBM.
    return ExportFormats().front();
}

bool RunExport(TExportFormat format, const TqxfExportParams& params, const TMatListBuilder& buildList,
               const TFtpProgress& progress) {
    const TExportFormatInfo& info = ExportFormatInfo(format);
    // The writer receives the list builder and reports whether the file was written.
    const bool written = info.Write(params, buildList);
    // The request number advances only with a file that was written whole.
    if (written) StoreExportParams(format, params);
    // Only XML-kind formats whose params ask for it are uploaded. The upload is attempted before
    // `written` is checked, and the result is true only when both the write and the upload
    // succeed.
    if (!info.XmlHead || !params.Upload) return written;
    return UploadExportFile(params.FileName, progress) && written;
}

// The word is matched ignoring case, so "XML" finds VBH. The result is nullptr when no row
// matches.
const TExportFormatInfo* FindExportFormat(const QString& word) {
    for (const TExportFormatInfo& info : ExportFormats())
        if (word.compare(QLatin1String(info.Word), Qt::CaseInsensitive) == 0) return &info;
    return nullptr;
}

}  // namespace qx
