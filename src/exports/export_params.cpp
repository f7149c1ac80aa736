// export_params.cpp — loading, proposing and storing the head data of supplier requests.
#include "exports/export_params.h"

#include <limits>

#include "common/error.h"
#include "common/file_io.h"
#include "common/file_utils.h"
#include "common/format.h"
#include "common/messages.h"
#include "documents/order.h"
#include "documents/order_selection.h"
#include "exports/export_formats.h"
#include "shell/paths.h"
#include "shell/setup.h"
#include "shell/user_settings.h"

namespace qx {

namespace {

// Value names under the format's key; LoadExportParams and StoreExportParams use the same names,
// so values already stored under an old name are no longer found after a rename.
const QString kFirmID = QStringLiteral("FirmID");
const QString kFirmName = QStringLiteral("FirmName");
const QString kOrderNo = QStringLiteral("OrderNo");
const QString kOrderDate = QStringLiteral("OrderDate");
const QString kFileName = QStringLiteral("FileName");

// The number after the stored one; the largest number stays as it is.
int32_t nextOrderNo(int32_t stored) {
    // At the largest int32_t value, adding one would overflow, so the number repeats instead:
    // stored 41 gives 42, and stored 2147483647 gives 2147483647 again.
    return stored < std::numeric_limits<int32_t>::max() ? stored + 1 : stored;
}

}  // namespace

// The lambda holds a reference to order, so the builder must be called while the order still
// exists; it adds to whatever list it is given.
TMatListBuilder OrderMaterials(const TqxfOrder& order) {
    return [&order](TqxfMatList& list) { order.CollectOrderMaterials(&list); };
}

// The selection is captured by reference as in OrderMaterials, so the same lifetime rule holds.
TMatListBuilder SelectionMaterials(const TqxfOrderSelection& selection) {
    return [&selection](TqxfMatList& list) { selection.CollectSelMaterials(&list); };
}

QString ExportParamsKey(TExportFormat format) {
    return QString::fromUtf8(ExportFormatInfo(format).ParamsKey);
}

// For example, TBM with firmId "0000" and orderNo 12 gives "Z" + "00000012" + ".txt". "%.4d" pads
// to four digits but never cuts, so 12345 gives "000012345".
QString ExportFileName(TExportFormat format, const QString& firmId, int32_t orderNo) {
    const TExportFormatInfo& info = ExportFormatInfo(format);
    const QString name =
        QLatin1String(info.FilePrefix) + Format("%s%.4d", firmId, orderNo) + QLatin1String(info.Extension);
    const QString& dir = Paths().ExportDir;
    return dir.isEmpty() ? name : dir + PathSeparator() + name;
}

void LoadExportParams(TExportFormat format, TqxfExportParams& params) {
    // Only the XML head changes the defaulting rules below, so the branch is chosen by XmlHead
    // rather than by format.
    const bool vbh = ExportFormatInfo(format).XmlHead;
    try {
        UserSettings store;
        store.OpenKey(ExportParamsKey(format), true);
        // For the text formats only a missing value falls back to "0000", and a stored empty
        // string stays empty; for the XML head both missing and empty end up as the firm's INN on
        // the next line.
        if (store.ValueExists(kFirmID))
            params.FirmID = store.ReadString(kFirmID);
        else if (!vbh)
            params.FirmID = QStringLiteral("0000");
        if (vbh && params.FirmID.isEmpty()) params.FirmID = Setup().INN;
        if (store.ValueExists(kFirmName))
            params.FirmName = store.ReadString(kFirmName);
        else if (!vbh)
            params.FirmName = Setup().Name;
        if (vbh && params.FirmName.isEmpty()) params.FirmName = Setup().Name;
        // The stored number is the last one used, so the proposal is one more; with nothing
        // stored, the first request gets 1.
        params.OrderNo = store.ValueExists(kOrderNo) ? nextOrderNo(store.ReadInteger(kOrderNo)) : 1;
        params.Date = store.ValueExists(kOrderDate) ? store.ReadDateTime(kOrderDate) : Now();
    } catch (const std::exception& e) {
        // Reading stops at the first failure: fields assigned before it keep their new values,
        // later ones keep what the caller set, and the file name is still derived below.
        ShowError(Format(kExportParamsLoadErrorText, ExceptionText(e)));
    }
    // This sits outside the try, so the proposal always has a path, built from whatever FirmID and
    // OrderNo hold at this point.
    params.FileName = ExportFileName(format, params.FirmID, params.OrderNo);
}

TqxfExportParams ProposeExportParams(TExportFormat format, const QString& documentNo) {
    TqxfExportParams params;
    // The date is set before loading, so one is present even when the store cannot be read; a
    // stored date replaces it.
    params.Date = Now();
    if (ExportFormatInfo(format).XmlHead) {
        params.Upload = Setup().ftpUpload;
        params.OrderList = documentNo;
    } else {
        params.OrderName = documentNo;
    }
    // Loading comes last, so stored values overwrite the defaults above, and FileName is computed
    // from the loaded code and number.
    LoadExportParams(format, params);
    return params;
}

bool StoreExportParams(TExportFormat format, const TqxfExportParams& params) {
    try {
        UserSettings store;
        store.OpenKey(ExportParamsKey(format), true);
        store.WriteString(kFirmID, params.FirmID);
        store.WriteString(kFirmName, params.FirmName);
        // The number stored is the one just used; the next load proposes it plus one.
        store.WriteInteger(kOrderNo, params.OrderNo);
        store.WriteDateTime(kOrderDate, params.Date);
        store.WriteString(kFileName, params.FileName);
        return true;
    } catch (const std::exception& e) {
        ShowError(Format(kExportParamsStoreErrorText, ExceptionText(e)));
        // The error is shown here and not rethrown, so callers only see false.
        return false;
    }
}

bool PrepareExportFile(const QString& fileName) {
    // A folder that cannot be made shows up as the file's own write error.
    ForceDirectories(SplitFileName(fileName, true, false, false));
    // Declining returns false before anything is written, so the existing file stays as it was.
    if (IsReplaceableFile(fileName) && !AskConfirm(Format(kExportOverwriteText, fileName))) return false;
    return true;
}

}  // namespace qx
