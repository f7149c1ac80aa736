// setup.h — TqxfSetup: every user setting of the system, the pricing context, and the run's one settings object.
#pragma once
#include <QList>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "common/currency_item.h"
#include "common/scoped_current.h"
#include "shell/paths.h"

namespace qx {

// The windowing toolkit's window states, stored as integers.
enum class TWindowState : uint8_t { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

// The system's texts of the settings store.
inline constexpr const char* kSettingsMissingText =
    "Не найден файл конфигурации!\r\nПроизведите установку в панели управления.";
inline constexpr const char* kUserRegistryReadErrorText = "Ошибка чтения из системного реестра!\r\n(%s)";
inline constexpr const char* kUserRegistryWriteErrorText = "Ошибка записи в системный реестр!\r\n(%s)";

// The settings of the configuration's INI file ([Firm], [Money], [Tax], [PriceGroupNames],
// [Defaults], [Report], [FTP]) and of the user's store (window states, behaviour switches), with
// the run-time pricing context. Fields marked read only are read but never written.
class TqxfSetup {
public:
    // Every field at its default, not loaded; reads and writes nothing.
    TqxfSetup();
    // Builds the price-group list and loads the configuration's settings; Loaded tells whether
    // the INI file existed. An "NDSTax" that is not a number raises TqxfError.
    explicit TqxfSetup(const TqxfPaths& paths);
    // Writes nothing: the settings are saved by an explicit step of the run's end (ShutdownSettings).
    ~TqxfSetup();
    TqxfSetup(const TqxfSetup&) = delete;
    TqxfSetup& operator=(const TqxfSetup&) = delete;

    // False without reading anything when the INI file name is empty or the file does not exist;
    // otherwise reads the INI file, then the user's store, creates the missing data folders and
    // returns true.
    bool Load();
    // Writes the user's store (an error is shown, the INI file is still written), then the INI
    // file (an error raises TqxfError).
    void Save();
    // Writes the ten price-group names to the INI file's [PriceGroupNames] section (the only
    // writer of that section: Save leaves it as it is); raises TqxfError when the file cannot be
    // written. Nothing is written while the settings are not loaded.
    void SavePriceGroupNames();
    // The telephone line of documents: ZipCode + " " + the first of Phone1, Phone2, Phone3, Fax
    // that is set, each further one after ",".
    QString GetPhones() const;
    // The paths the settings were loaded with.
    const TqxfPaths& paths() const { return paths_; }

    QString Name;
    QString Logo;
    QString Address;
    QString JustAddress;
    QString ZipCode;
    QString Phone1;
    QString Phone2;
    QString Phone3;
    QString Fax;
    QString EMail;
    QString Internet;
    QString INN;
    QString Account;
    QString Director;
    QString BookKeeper;
    // The pricing context: set by the active document window, never stored.
    int32_t PriceCurrency = 0;
    float PriceNDSTax = 0;
    const TqxfCurrencyList* PriceCurrencies = nullptr;  // owned by the document
    QString DefProfSys;
    QString DefInnerProfColor;
    QString DefOuterProfColor;
    QString DefFurnSys;
    int32_t DefFurnSysGroup = 0;  // read only
    QString DefFurnColor;
    QString DefHandle;
    int32_t DefMaterial = 1;
    int32_t CurCurrency = 0;
    int32_t PriceGrpNo = 0;  // read only
    float NDSTax = 18;
    bool TotalNDS = true;          // read only
    bool ShowIncludingNDS = true;  // read only
    int32_t DefFalzType = 0;
    int32_t DefDornType = 0;
    int32_t DefStulpFalzType = 0;
    int32_t DefFlugelType = 0;
    float DefProfWidth = 0;
    float DefProfThickness = 0;
    bool AlertIfNotFull = true;
    bool AutoReg = true;
    bool AutoOpenReg = true;
    bool MoveToRecycled = true;
    bool AutoLoadCurrency = true;
    bool Loaded = false;
    TWindowState MainWinState = TWindowState::wsNormal;
    TWindowState OrderWinState = TWindowState::wsNormal;
    TWindowState DesignWinState = TWindowState::wsNormal;
    int32_t DesignFormW = 640;
    int32_t DesignFormH = 480;
    // The frame's place and size in its normal state as the user left it; empty until a frame was
    // closed once (a first start fills the screen's work area).
    QRect MainWinRect;
    // Column widths a user set, per window (its object name), in column order.
    QMap<QString, QList<int>> GridColumnWidths;
    // The folder a command's file dialog was last confirmed in, per command (its action's object
    // name), for the commands that open where the user went last.
    QMap<QString, QString> FileDialogFolders;
    QStringList PriceGroupNames;   // 10 names; written only by SavePriceGroupNames
    QString ReportLogo;            // read only
    bool UserDefineHeight = true;  // read only
    bool DebugMode = false;        // run-time switch, never stored
    QString ftpHost;
    int32_t ftpPort = 21;
    QString ftpUserName;  // stored as hexadecimal text
    QString ftpPassword;  // stored as hexadecimal text
    QString ftpDir;
    bool ftpUpload = false;
    // Explicit TLS for the upload: on for a new configuration; a configuration written before the
    // switch existed, with a server already set, keeps plain FTP until it is switched on.
    bool ftpUseTLS = true;
    QString ftpCAFile;  // the certificates the server's is checked against; empty: the system's

private:
    void buildPriceGroupNames();
    void readIni();
    void readRegistry();
    void createFolders();
    void writeRegistry();
    void writeIni();

    TqxfPaths paths_;
};

// The stored form of a text: two lower-case hexadecimal digits per Windows-1251 byte.
QString EncodeHexText(const QString& text);
// Reverses EncodeHexText: either letter case; a non-hexadecimal character counts as 0; a trailing
// single digit reads as if preceded by "0".
QString DecodeHexText(const QString& hex);

// The run's one settings object. When none is installed, Setup() gives a default, not-loaded
// object (every default, an empty pricing context, DebugMode off) that is never saved, so code
// that reads the pricing context works in tools and tests that have no settings. Installed objects
// and the default one are the calling thread's own (see ScopedCurrent).
TqxfSetup& Setup();
bool HasSetup();

// Makes a settings object (not owned) the run's while the guard lives; the one before comes back when
// it ends (see ScopedCurrent).
using ScopedSetup = ScopedCurrent<TqxfSetup>;

}  // namespace qx
