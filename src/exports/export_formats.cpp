// export_formats.cpp — the descriptors of the supplier formats.
#include "exports/export_formats.h"

#include "exports/ftp_upload.h"
#include "exports/tbm_export.h"
#include "exports/vbh_export.h"
#include "exports/vorne_export.h"
#include "shell/user_settings.h"

namespace qx {

const std::vector<TExportFormatInfo>& ExportFormats() {
    static const std::vector<TExportFormatInfo> formats = {
        {TExportFormat::TBM, "tbm", kTbmParamsKey, ".txt", false, WriteTbmFile},
        {TExportFormat::Vorne, "vorne", kVorneParamsKey, ".txt", false, WriteVorneFile},
        {TExportFormat::VBH, "xml", kDBConfigKey, ".xml", true, WriteVbhFile},
    };
    return formats;
}

const TExportFormatInfo& ExportFormatInfo(TExportFormat format) {
    for (const TExportFormatInfo& info : ExportFormats())
        if (info.Format == format) return info;
    return ExportFormats().front();
}

bool RunExport(TExportFormat format, const TqxfExportParams& params, const TMatListBuilder& buildList) {
    const TExportFormatInfo& info = ExportFormatInfo(format);
    StoreExportParams(format, params);
    const bool written = info.Write(params, buildList);
    if (!info.XmlHead || !params.Upload) return written;
    return UploadExportFile(params.FileName) && written;
}

const TExportFormatInfo* FindExportFormat(const QString& word) {
    for (const TExportFormatInfo& info : ExportFormats())
        if (word.compare(QLatin1String(info.Word), Qt::CaseInsensitive) == 0) return &info;
    return nullptr;
}

}  // namespace qx
