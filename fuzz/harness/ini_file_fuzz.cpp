// ini_file_fuzz.cpp — a configuration's QXFurniture.ini as someone edited it by hand: read, every
// key read in every kind, written back unchanged and read again; then loaded as the settings,
// saved and loaded once more.
#include <vector>

#include "harness/fuzz_targets.h"
#include "harness/fuzz_world.h"
#include "shell/ini_file.h"
#include "shell/paths.h"
#include "shell/setup.h"

namespace qx::fuzz {

namespace {

constexpr const char* kTarget = "ini_file";

struct IniEntry {
    QString Section, Key, Value;
    bool operator==(const IniEntry&) const = default;
};

// Every key of every section with the value it reads as.
std::vector<IniEntry> contentOf(const IniFile& ini) {
    std::vector<IniEntry> content;
    for (const QString& section : ini.Sections())
        for (const QString& key : ini.Keys(section))
            content.push_back({section, key, ini.ReadString(section, key, QString())});
    return content;
}

// The first entry that differs, control characters shown as codes, for the finding's text.
QString difference(const std::vector<IniEntry>& before, const std::vector<IniEntry>& after) {
    auto visible = [](const QString& text) {
        QString out;
        for (const QChar c : text)
            out += c.unicode() < 0x20 ? QStringLiteral("<%1>").arg(c.unicode()) : QString(c);
        return out;
    };
    auto entry = [&](const std::vector<IniEntry>& entries, size_t i) {
        if (i >= entries.size()) return QStringLiteral("nothing");
        return visible(QStringLiteral("[%1] %2=%3").arg(entries[i].Section, entries[i].Key, entries[i].Value));
    };
    size_t i = 0;
    while (i < before.size() && i < after.size() && before[i] == after[i])
        ++i;
    return QStringLiteral("entry %1 was %2, is %3").arg(i).arg(entry(before, i), entry(after, i));
}

void readEveryKind(const IniFile& ini) {
    for (const QString& section : ini.Sections())
        for (const QString& key : ini.Keys(section)) {
            ini.ReadInteger(section, key, 7);
            ini.ReadBool(section, key, true);
            ini.ReadFloat(section, key, 0.5);
        }
}

// The settings a load takes from the INI file.
QStringList settingsOf(const TqxfSetup& s) {
    QStringList values{s.Name,
                       s.Logo,
                       s.Address,
                       s.JustAddress,
                       s.ZipCode,
                       s.Phone1,
                       s.Phone2,
                       s.Phone3,
                       s.Fax,
                       s.EMail,
                       s.Internet,
                       s.INN,
                       s.Account,
                       s.Director,
                       s.BookKeeper,
                       s.DefProfSys,
                       s.DefFurnSys,
                       s.DefHandle,
                       s.DefInnerProfColor,
                       s.DefOuterProfColor,
                       s.DefFurnColor,
                       s.ReportLogo,
                       s.ftpHost,
                       s.ftpUserName,
                       s.ftpPassword,
                       s.ftpDir};
    values << s.PriceGroupNames;
    for (double v : {double(s.CurCurrency), double(s.NDSTax), double(s.PriceGrpNo), double(s.DefFurnSysGroup),
                     double(s.DefMaterial), double(s.DefFalzType), double(s.DefDornType), double(s.DefStulpFalzType),
                     double(s.DefFlugelType), double(s.DefProfWidth), double(s.DefProfThickness), double(s.ftpPort),
                     double(s.TotalNDS), double(s.ShowIncludingNDS), double(s.UserDefineHeight), double(s.ftpUpload)})
        values << QString::number(v, 'g', 17);
    return values;
}

}  // namespace

void FuzzIniFile(const uint8_t* data, size_t size) {
    InputMessages messages;
    const QString file = WriteInputFile(QStringLiteral("QXFurniture.ini"), data, size);
    std::vector<IniEntry> content;
    const bool read = SystemStep(kTarget, [&] {
        const IniFile ini(file);
        readEveryKind(ini);
        content = contentOf(ini);
        // Written back unchanged, the file reads the same.
        const QByteArray bytes = ini.ToBytes();
        const QString copy = WriteInputFile(QStringLiteral("copy.ini"), reinterpret_cast<const uint8_t*>(bytes.data()),
                                            static_cast<size_t>(bytes.size()));
        const std::vector<IniEntry> again = contentOf(IniFile(copy));
        if (again != content)
            Finding(kTarget, QStringLiteral("a file changes when written back: ") + difference(content, again));
    });
    if (!read) return;

    // As the configuration's settings: loaded and saved without losing a key of the file; a second
    // save changes nothing.
    TqxfPaths paths = Paths();
    paths.IniFileName = file;
    SystemStep(kTarget, [&] {
        TqxfSetup first(paths);
        first.Save();
        const IniFile saved(file);
        for (const IniEntry& entry : content)
            Require(saved.ValueExists(entry.Section, entry.Key), kTarget,
                    QStringLiteral("saving the settings loses the key [%1] %2").arg(entry.Section, entry.Key));
        TqxfSetup second(paths);
        second.Save();
        const TqxfSetup third(paths);
        Require(settingsOf(second) == settingsOf(third), kTarget,
                QStringLiteral("the settings change with every save"));
    });
}

}  // namespace qx::fuzz
