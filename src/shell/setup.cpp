// setup.cpp — loading and saving the user settings.
#include "shell/setup.h"

#include <QFileInfo>
#include <QVariant>
#include <cmath>
#include <limits>

#include "common/codec.h"
#include "common/error.h"
#include "common/file_utils.h"
#include "common/format.h"
#include "common/messages.h"
#include "shell/ini_file.h"
#include "shell/user_settings.h"

namespace qx {

namespace {

// Section names of the configuration's INI file, shared by readIni, writeIni and
// SavePriceGroupNames so the reader and the writers cannot drift apart.
const QString kFirm = QStringLiteral("Firm");
const QString kMoney = QStringLiteral("Money");
const QString kTax = QStringLiteral("Tax");
const QString kPriceGroupNames = QStringLiteral("PriceGroupNames");
const QString kDefaults = QStringLiteral("Defaults");
const QString kReport = QStringLiteral("Report");
const QString kFtp = QStringLiteral("FTP");

// Any character outside 0-9, a-f and A-F maps to 0 instead of failing, so DecodeHexText turns
// damaged text into some bytes without raising an error.
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return 0;
}

// Only 0, 1 and 2 map to a state; a stored 7 or -1 gives wsNormal.
TWindowState windowState(int32_t value) {
    return value >= 0 && value <= 2 ? static_cast<TWindowState>(value) : TWindowState::wsNormal;
}

// The user's key of the column widths a user set, one value per window.
const QString kColumnsKey = QStringLiteral("TechnologColumns");
// After this key has been used, readRegistry and writeRegistry reopen kUserRootKey, because
// kColumnsKey is relative and resolves against whatever key is current.
const QString kFoldersKey = QString::fromUtf8(kUserRootKey) + QStringLiteral("\\TechnologFolders");

// "1,2,3" and back; a text with anything but integers gives an empty list.
QList<int> numberList(const QString& text) {
    QList<int> numbers;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        // One bad part discards the whole list, so "10,x,30" gives an empty list, not {10,30};
        // empty parts are skipped, so "1,,2" gives {1,2}.
        if (!ok) return {};
        numbers << n;
    }
    return numbers;
}

// No spaces are written and numberList reads the result back unchanged; {0,0,800,600} gives
// "0,0,800,600".
QString numberText(const QList<int>& numbers) {
    QStringList parts;
    for (int n : numbers)
        parts << QString::number(n);
    return parts.join(QLatin1Char(','));
}

float singleOrDefault(double value, float def) {
    // A double beyond float's range, such as 1e39, would overflow the cast, so the default is
    // returned; NaN fails the comparison and also gives the default.
    return std::fabs(value) <= std::numeric_limits<float>::max() ? static_cast<float>(value) : def;
}

// The firm's fifteen keys in their table order.
struct FirmField {
    // Key is the name under [Firm]; Field points at the QString member that holds it.
    const char* Key;
    QString TqxfSetup::*Field;
};
// readIni and writeIni both walk this one table, so a key added here is read and written with no
// other change.
const FirmField kFirmFields[] = {
    {"Name", &TqxfSetup::Name},
    {"Logo", &TqxfSetup::Logo},
    {"Address", &TqxfSetup::Address},
    {"JustAddress", &TqxfSetup::JustAddress},
    {"ZipCode", &TqxfSetup::ZipCode},
    {"Phone1", &TqxfSetup::Phone1},
    {"Phone2", &TqxfSetup::Phone2},
    {"Phone3", &TqxfSetup::Phone3},
    {"Fax", &TqxfSetup::Fax},
    {"EMail", &TqxfSetup::EMail},
    {"Internet", &TqxfSetup::Internet},
    {"INN", &TqxfSetup::INN},
    {"Account", &TqxfSetup::Account},
    {"Director", &TqxfSetup::Director},
    {"BookKeeper", &TqxfSetup::BookKeeper},
};

// A value outside its range is reported with its key and value, and the default is taken.
template <class T>
T inRange(const IniFile& ini, const QString& section, const char* key, T value, T low, T high, T def,
          const char* range) {
    // The bounds are inclusive, so a PriceGrpNo of 10 is kept and 11 gives a warning and 0; NaN
    // fails both comparisons and also takes the default.
    if (value >= low && value <= high) return value;
    // The warning quotes the raw text from the file, read again with ReadString, not the converted
    // value.
    ShowWarning(
        Format("Недопустимое значение [%s] %s=%s в файле настроек %s (допустимо: %s)!\r\nИспользуется "
               "значение по умолчанию: %s",
               section, key, ini.ReadString(section, key, QString()), ini.FileName(), range, QVariant(def).toString()));
    return def;
}

}  // namespace

QString EncodeHexText(const QString& text) {
    // Each character becomes one Windows-1251 byte and then two hexadecimal digits, so "ab" gives
    // "6162".
    return QString::fromLatin1(ToCp1251(text).toHex());
}

QString DecodeHexText(const QString& hex) {
    QByteArray bytes;
    bytes.reserve(hex.size() / 2 + 1);
    // Digits are taken in pairs; for "616", i=0 gives 0x61, and at i=2 there is no next digit, so
    // high is 0 and the lone 6 gives 0x06.
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int high = i + 1 < hex.size() ? hexDigit(hex[i]) : 0;
        const int low = hexDigit(hex[i + 1 < hex.size() ? i + 1 : i]);
        bytes.append(static_cast<char>(high * 16 + low));
    }
    return FromCp1251(bytes);
}

TqxfSetup::TqxfSetup() {
    // Only the placeholder names are built; paths_ stays empty and Loaded false, so
    // SavePriceGroupNames on such an object writes nothing.
    buildPriceGroupNames();
}

TqxfSetup::TqxfSetup(const TqxfPaths& paths) : paths_(paths) {
    buildPriceGroupNames();
    // ShutdownSettings and SavePriceGroupNames check Loaded to skip writing when the INI file was
    // missing.
    Loaded = Load();
}

TqxfSetup::~TqxfSetup() {
    ScopedSetup::Forget(*this);
}

void TqxfSetup::buildPriceGroupNames() {
    // Ten placeholders, "Группа #1" to "Группа #10", the same defaults readIni uses for missing
    // keys.
    PriceGroupNames.clear();
    for (int i = 1; i <= 10; ++i)
        PriceGroupNames << Format("Группа #%d", i);
}

bool TqxfSetup::Load() {
    // readIni runs first and may throw on a bad NDSTax; the exception leaves Load at once, so the
    // user's store is not read and no folders are made.
    if (paths_.IniFileName.isEmpty() || !QFileInfo::exists(paths_.IniFileName)) return false;
    readIni();
    readRegistry();
    createFolders();
    return true;
}

void TqxfSetup::readIni() {
    WaitCursorGuard wait;
    const IniFile ini(paths_.IniFileName);
    for (const FirmField& f : kFirmFields)
        this->*f.Field = ini.ReadString(kFirm, f.Key, QString());
    CurCurrency = ini.ReadInteger(kMoney, "CurCurrency", 0);

    const QString taxText = ini.ReadString(kTax, "NDSTax", "18");
    QString tax = taxText;
    // Spaces are removed before parsing, so "1 8" reads as 18; a value that is blank after that
    // counts as 0, not as an error, while the default "18" applies only when the key is absent.
    tax.remove(QLatin1Char(' '));
    if (tax.isEmpty()) tax = QStringLiteral("0");
    double taxValue = 0;
    // Unlike the other numeric keys, a text that does not parse or lies outside float's range
    // stops loading with TqxfError instead of falling back.
    if (!ParseIniFloat(tax, taxValue) || std::fabs(taxValue) > std::numeric_limits<float>::max())
        throw TqxfError(Format("Ставка НДС \"%s\" в файле настроек %s не является числом!\r\n([Tax] NDSTax)", taxText,
                               paths_.IniFileName));
    // A number that parses but lies outside 0–100, for example 120, is reported and replaced by
    // 18.
    NDSTax = inRange(ini, kTax, "NDSTax", static_cast<float>(taxValue), 0.0f, 100.0f, 18.0f, "0–100");
    TotalNDS = ini.ReadBool(kTax, "TotalNDS", true);
    ShowIncludingNDS = ini.ReadBool(kTax, "ShowIncludingNDS", true);
    // PriceGrpNo is limited to 0–10, one more value than there are group names.
    PriceGrpNo = inRange(ini, kTax, "PriceGrpNo", ini.ReadInteger(kTax, "PriceGrpNo", 0), 0, 10, 0, "0–10");

    // Missing keys keep their placeholder names, so the list holds ten entries after loading.
    PriceGroupNames.clear();
    for (int i = 1; i <= 10; ++i)
        PriceGroupNames << ini.ReadString(kPriceGroupNames, QString::number(i), Format("Группа #%d", i));

    DefProfSys = ini.ReadString(kDefaults, "DefProfSys", QString());
    DefFurnSys = ini.ReadString(kDefaults, "DefFurnSys", QString());
    DefFurnSysGroup = ini.ReadInteger(kDefaults, "DefFurnSysGroup", 0);
    DefInnerProfColor = ini.ReadString(kDefaults, "DefInnerProfColor", QString());
    DefOuterProfColor = ini.ReadString(kDefaults, "DefOuterProfColor", QString());
    DefFurnColor = ini.ReadString(kDefaults, "DefFurnColor", QString());
    DefHandle = ini.ReadString(kDefaults, "DefHandle", QString());
    DefMaterial = ini.ReadInteger(kDefaults, "DefMaterial", 1);
    DefFalzType = ini.ReadInteger(kDefaults, "DefFalzType", 0);
    DefDornType = ini.ReadInteger(kDefaults, "DefDornType", 0);
    DefStulpFalzType = ini.ReadInteger(kDefaults, "DefStulpFalzType", 0);
    DefFlugelType = ini.ReadInteger(kDefaults, "DefFlugelType", 0);
    constexpr float kMaxSize = std::numeric_limits<float>::max();
    // The double from the file is first narrowed, with out-of-range values becoming 0, and then a
    // negative width is reported and reset to 0.
    DefProfWidth =
        inRange(ini, kDefaults, "DefProfWidth", singleOrDefault(ini.ReadFloat(kDefaults, "DefProfWidth", 0.0), 0.0f),
                0.0f, kMaxSize, 0.0f, "не меньше 0");
    DefProfThickness = inRange(ini, kDefaults, "DefProfThickness",
                               singleOrDefault(ini.ReadFloat(kDefaults, "DefProfThickness", 0.0), 0.0f), 0.0f, kMaxSize,
                               0.0f, "не меньше 0");
    ReportLogo = ini.ReadString(kReport, "Logo", QString());
    UserDefineHeight = ini.ReadBool(kDefaults, "UserDefineHeight", true);

    ftpHost = ini.ReadString(kFtp, "ftpHost", QString());
    // Port 0 and anything above 65535 are reported and replaced by 21.
    ftpPort = inRange(ini, kFtp, "ftpPort", ini.ReadInteger(kFtp, "ftpPort", 21), 1, 65535, 21, "1–65535");
    // The user name and password are decoded from the hexadecimal form that writeIni stores.
    ftpUserName = DecodeHexText(ini.ReadString(kFtp, "ftpUserName", QString()));
    ftpPassword = DecodeHexText(ini.ReadString(kFtp, "ftpPassword", QString()));
    ftpDir = ini.ReadString(kFtp, "ftpDir", QString());
    ftpUpload = ini.ReadBool(kFtp, "ftpUpload", false);
    // The host is trimmed, so a host made only of spaces still counts as unset and the TLS default
    // becomes true.
    ftpUseTLS = ini.ReadBool(kFtp, "ftpUseTLS", ftpHost.trimmed().isEmpty());
    ftpCAFile = ini.ReadString(kFtp, "ftpCAFile", QString());
}

// A value that cannot be read leaves it and the ones after it at their defaults.
void TqxfSetup::readRegistry() {
    // Load still returns true after an error here; the message is shown and the fields read so far
    // keep their stored values.
    try {
        UserSettings reg;
        // With canCreate set, OpenKey only remembers the group, so on a first run with nothing
        // stored every read below falls back to its default.
        if (!reg.OpenKey(kUserRootKey, true)) return;
        // A missing value gives the default, but a present value of the wrong type makes
        // ReadInteger throw, which ends the whole read.
        auto readInt = [&reg](const char* name, int32_t def) {
            return reg.ValueExists(name) ? reg.ReadInteger(name) : def;
        };
        auto readBool = [&reg](const char* name, bool def) { return reg.ValueExists(name) ? reg.ReadBool(name) : def; };
        MainWinState = windowState(readInt("TechnologMainWinState", 0));
        OrderWinState = windowState(readInt("TechnologOrderWinState", 0));
        DesignWinState = windowState(readInt("TechnologDesignWinState", 0));
        DesignFormW = readInt("TechnologDesignFormW", 640);
        DesignFormH = readInt("TechnologDesignFormH", 480);
        AlertIfNotFull = readBool("AlertIfNotFull", true);
        AutoReg = readBool("AutoReg", true);
        AutoOpenReg = readBool("AutoOpenReg", true);
        MoveToRecycled = readBool("MoveToRecycled", true);
        AutoLoadCurrency = readBool("AutoLoadCurrency", true);
        // Texts that are not a list of numbers are taken as never stored.
        const QList<int> rect = numberList(reg.ReadString("TechnologMainWinRect"));
        // Only four numbers with a positive width and height are taken: "10,20,800,600" sets the
        // rect, while "10,20,0,600" leaves MainWinRect empty.
        if (rect.size() == 4 && rect[2] > 0 && rect[3] > 0) MainWinRect = QRect(rect[0], rect[1], rect[2], rect[3]);
        if (reg.OpenKey(kFoldersKey, false)) {
            for (const QString& command : reg.GetValueNames())
                if (const QString folder = reg.ReadString(command); !folder.isEmpty())
                    FileDialogFolders.insert(command, folder);
            // This returns to the root key so that kColumnsKey below resolves as its child.
            reg.OpenKey(kUserRootKey, false);
        }
        if (reg.OpenKey(kColumnsKey, false)) {
            for (const QString& window : reg.GetValueNames()) {
                const QList<int> widths = numberList(reg.ReadString(window));
                // A window whose stored text is empty or not a list of numbers is left out of the
                // map.
                if (!widths.isEmpty()) GridColumnWidths.insert(window, widths);
            }
        }
    } catch (const TqxfError& e) {
        ShowError(Format(QString::fromUtf8(kUserRegistryReadErrorText), e.message()));
    }
}

void TqxfSetup::createFolders() {
    // The shared data folder itself is never made here: a share that is not mounted would get an
    // empty installation in its place. Its own folders are made inside it when it is there.
    const bool shared = !paths_.ServerDir.isEmpty() && QFileInfo(paths_.ServerDir).isDir();
    for (const QString* dir : {&paths_.OrdersDir, &paths_.RecycledDir, &paths_.ArchiveDir, &paths_.SelectionDir,
                               &paths_.ReportDir, &paths_.ExportDir}) {
        // Folders that already exist, or that have no path, need nothing.
        if (dir->isEmpty() || QFileInfo(*dir).isDir()) continue;
        // When the shared folder is missing, only ReportDir is created and every other folder is
        // skipped.
        if (dir != &paths_.ReportDir && !shared) continue;
        // The recycle folder is marked hidden only when ForceDirectories reports success.
        if (ForceDirectories(*dir) && dir == &paths_.RecycledDir) SetHiddenAttribute(*dir);
    }
}

void TqxfSetup::Save() {
    // Errors from writeRegistry are caught inside it, so only a TqxfError from writeIni leaves
    // Save.
    writeRegistry();
    writeIni();
}

void TqxfSetup::writeRegistry() {
    try {
        UserSettings reg;
        if (!reg.OpenKey(kUserRootKey, true)) return;
        reg.WriteInteger("TechnologMainWinState", static_cast<int32_t>(MainWinState));
        reg.WriteInteger("TechnologOrderWinState", static_cast<int32_t>(OrderWinState));
        reg.WriteInteger("TechnologDesignWinState", static_cast<int32_t>(DesignWinState));
        reg.WriteInteger("TechnologDesignFormW", DesignFormW);
        reg.WriteInteger("TechnologDesignFormH", DesignFormH);
        reg.WriteBool("AlertIfNotFull", AlertIfNotFull);
        reg.WriteBool("AutoReg", AutoReg);
        reg.WriteBool("AutoOpenReg", AutoOpenReg);
        reg.WriteBool("MoveToRecycled", MoveToRecycled);
        reg.WriteBool("AutoLoadCurrency", AutoLoadCurrency);
        // An empty rect is not written, so a rect stored by an earlier run stays as it was.
        if (MainWinRect.isValid())
            reg.WriteString("TechnologMainWinRect",
                            numberText({MainWinRect.x(), MainWinRect.y(), MainWinRect.width(), MainWinRect.height()}));
        // Entries are only added or overwritten; a command that is no longer in the map keeps its
        // stored value.
        if (!FileDialogFolders.isEmpty() && reg.OpenKey(kFoldersKey, true)) {
            for (auto it = FileDialogFolders.cbegin(); it != FileDialogFolders.cend(); ++it)
                reg.WriteString(it.key(), it.value());
            // This returns to the root key so that kColumnsKey below resolves as its child.
            reg.OpenKey(kUserRootKey, false);
        }
        if (!GridColumnWidths.isEmpty() && reg.OpenKey(kColumnsKey, true)) {
            for (auto it = GridColumnWidths.cbegin(); it != GridColumnWidths.cend(); ++it)
                reg.WriteString(it.key(), numberText(it.value()));
        }
    } catch (const TqxfError& e) {
        ShowError(Format(QString::fromUtf8(kUserRegistryWriteErrorText), e.message()));
    }
}

// The file is read again first: keys written meanwhile by other users of the configuration, the
// read-only keys and unknown keys stay as they are in it.
void TqxfSetup::writeIni() {
    WaitCursorGuard wait;
    IniFile ini(paths_.IniFileName);
    ini.WriteString(kDefaults, "DefProfSys", DefProfSys);
    ini.WriteString(kDefaults, "DefInnerProfColor", DefInnerProfColor);
    ini.WriteString(kDefaults, "DefOuterProfColor", DefOuterProfColor);
    ini.WriteString(kDefaults, "DefFurnSys", DefFurnSys);
    ini.WriteString(kDefaults, "DefFurnColor", DefFurnColor);
    ini.WriteString(kDefaults, "DefHandle", DefHandle);
    ini.WriteInteger(kDefaults, "DefMaterial", DefMaterial);
    ini.WriteInteger(kDefaults, "DefFalzType", DefFalzType);
    ini.WriteInteger(kDefaults, "DefStulpFalzType", DefStulpFalzType);
    ini.WriteInteger(kDefaults, "DefFlugelType", DefFlugelType);
    ini.WriteInteger(kDefaults, "DefDornType", DefDornType);
    ini.WriteFloat(kDefaults, "DefProfWidth", DefProfWidth);
    ini.WriteFloat(kDefaults, "DefProfThickness", DefProfThickness);
    ini.WriteInteger(kMoney, "CurCurrency", CurCurrency);
    ini.WriteFloat(kTax, "NDSTax", NDSTax);
    for (const FirmField& f : kFirmFields)
        ini.WriteString(kFirm, f.Key, this->*f.Field);
    ini.WriteString(kFtp, "ftpHost", ftpHost);
    ini.WriteInteger(kFtp, "ftpPort", ftpPort);
    ini.WriteString(kFtp, "ftpUserName", EncodeHexText(ftpUserName));
    ini.WriteString(kFtp, "ftpPassword", EncodeHexText(ftpPassword));
    ini.WriteString(kFtp, "ftpDir", ftpDir);
    ini.WriteBool(kFtp, "ftpUpload", ftpUpload);
    ini.WriteBool(kFtp, "ftpUseTLS", ftpUseTLS);
    // ftpCAFile is written only when set or already present, so a configuration without the key
    // does not gain an empty one.
    if (!ftpCAFile.isEmpty() || ini.ValueExists(kFtp, "ftpCAFile")) ini.WriteString(kFtp, "ftpCAFile", ftpCAFile);
    // A file that holds a password is its owner's only.
    ini.Save(!ftpPassword.isEmpty());
}

void TqxfSetup::SavePriceGroupNames() {
    if (!Loaded || paths_.IniFileName.isEmpty()) return;
    WaitCursorGuard wait;
    IniFile ini(paths_.IniFileName);
    for (int i = 0; i < 10; ++i)
        ini.WriteString(kPriceGroupNames, QString::number(i + 1), PriceGroupNames.value(i));
    ini.Save();
}

QString TqxfSetup::GetPhones() const {
    QString result;
    for (const QString* phone : {&Phone1, &Phone2, &Phone3, &Fax}) {
        if (phone->isEmpty()) continue;
        // The zip code goes before the first phone found only: ZipCode "101000", Phone1 empty,
        // Phone2 "123", Fax "456" give "101000 123,456".
        result += result.isEmpty() ? ZipCode + QLatin1Char(' ') + *phone : QLatin1Char(',') + *phone;
    }
    return result;
}

TqxfSetup& Setup() {
    if (TqxfSetup* setup = ScopedSetup::Current()) return *setup;
    // The object is built on first need in each thread, and later calls in that thread return the
    // same object, so values set on it last for the thread.
    thread_local TqxfSetup fallback;
    return fallback;
}

bool HasSetup() {
    return ScopedSetup::Current() != nullptr;
}

}  // namespace qx
