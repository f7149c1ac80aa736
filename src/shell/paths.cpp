// paths.cpp — installation paths, switches and database configurations.
#include "shell/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#include "common/error.h"
#include "common/file_utils.h"
#include "common/format.h"
#include "common/messages.h"
#include "shell/user_settings.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <signal.h>

#include <cerrno>
#endif

namespace qx {

namespace {

const QString kLastTempDirValue = QStringLiteral("QXFLastTempDir");
const QString kDefaultConfigValue = QStringLiteral("DefaultConfig");
const QString kRegistryURLValue = QStringLiteral("RegistryURL");
const QString kCatalogURLValue = QStringLiteral("CatalogURL");
const QString kReportURLValue = QStringLiteral("ReportURL");

QString configKey(const QString& name) {
    return QString::fromUtf8(kDBConfigKey) + QLatin1Char('\\') + name;
}

// The key of one configuration in the store: the root key kDBConfigKey, a backslash, then the
// name. validConfigName keeps the name from adding key levels of its own.
QString below(const QString& base, const char* name) {
    // The path is empty when base is empty, not one starting at the separator: "" with "Orders"
    // stays "" instead of becoming "/Orders".
    return base.isEmpty() ? QString() : base + PathSeparator() + QString::fromUtf8(name);
}

QString executableDir() {
    // Falls back to the current directory when no application object exists yet. Native separators
    // let the result be joined with PathSeparator().
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir::toNativeSeparators(dir);
}

const char* const kRunMarkFile = "quarnix.run";

// The system's start: a process number names one process only from one boot to the next.
QString bootId() {
    // This file exists only on Linux. Elsewhere the open fails, and the empty result makes
    // processRuns skip the boot comparison.
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
}

// When the process started, in the system's ticks since boot (Linux); empty where unknown. With the
// boot it tells a process from a later one that got the same number.
QString processStart(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    const QByteArray stat = file.readAll();
    // The fields after the program's name, which may hold blanks and parentheses itself.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // After ") " the first field is the state, so index 19 is the whole line's field 22, the start
    // time in ticks.
    return fields.size() > 19 ? QString::fromLatin1(fields[19]) : QString();
}

bool processRuns(qint64 pid, const QString& boot, const QString& start) {
    // A missing or unreadable "pid" gives 0 through toLongLong and counts as ended. It never
    // reaches kill, where 0 would mean the process group.
    if (pid <= 0) return false;
#ifdef Q_OS_WIN
    Q_UNUSED(boot);
    Q_UNUSED(start);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    // Access denied means a process with that number exists under someone else, so it counts as
    // running. Any other failure means there is no such process.
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
    // A zero timeout only polls: WAIT_TIMEOUT means the process has not ended.
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
#else
    // A mark from an earlier boot names a process that cannot still run, whatever now holds its
    // number.
    if (!boot.isEmpty() && boot != bootId()) return false;
    // Signal 0 only tests whether the number exists. EPERM means it exists under another user, so
    // it is treated as alive.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
    // The number may have gone to another process since.
    const QString now = processStart(pid);
    // When either start time is unknown the process is taken as alive, so an unknown start keeps
    // the directory rather than risk deleting a live run's files.
    return start.isEmpty() || now.isEmpty() || now == start;
#endif
}

// A password between the user's name and "@" of an address (also in one that does not parse).
bool urlHasPassword(const QString& url) {
    const qsizetype start = url.indexOf(QLatin1String("://"));
    const qsizetype at = url.lastIndexOf(QLatin1Char('@'));
    if (start < 0 || at < start) return false;
    const qsizetype colon = url.indexOf(QLatin1Char(':'), start + 3);
    return colon >= 0 && colon + 1 < at;
}

bool validConfigName(const QString& name) {
    // A separator would turn the name into a path of subkeys, and a blank name would open the root
    // key itself.
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char('/'));
}

}  // namespace

TqxfPaths& Paths() {
    // A function-local static is built on the first call and shared by the whole process.
    static TqxfPaths paths;
    return paths;
}

// Copies the current values, which the destructor assigns back; nested guards therefore restore in
// reverse order.
ScopedPaths::ScopedPaths() : previous_(Paths()) {}

ScopedPaths::ScopedPaths(const TqxfPaths& paths) : previous_(Paths()) {
    Paths() = paths;
}

ScopedPaths::~ScopedPaths() {
    Paths() = previous_;
}

void InitializePaths(const QStringList& args) {
    TqxfPaths& p = Paths();
    p.DeveloperMode = HasSwitch(args, QStringLiteral("/developer"));
    p.ShowPresentations = !HasSwitch(args, QStringLiteral("/nopresentation"));
    // Cleared first, so a failing store read leaves it empty.
    p.LastTempDir.clear();
    WaitCursorGuard wait;
    try {
        UserSettings reg;
        // The root key is opened with creation allowed, so a first run makes it; the value is read
        // only when present.
        if (reg.OpenKey(kDBConfigKey, true) && reg.ValueExists(kLastTempDirValue))
            p.LastTempDir = reg.ReadString(kLastTempDirValue);
    } catch (const TqxfError& e) {
        ShowError(e.message());
    }
}

void FinalizePaths() {
    WaitCursorGuard wait;
    try {
        UserSettings reg;
        // Writes the value even when LastTempDir is empty, replacing the stored one.
        if (reg.OpenKey(kDBConfigKey, true)) reg.WriteString(kLastTempDirValue, Paths().LastTempDir);
    } catch (const TqxfError& e) {
        ShowError(e.message());
    }
}

QString TrimConfigPath(const QString& value) {
    return ExcludeTrailingSlash(value);
}

void SetConfigDirs(TqxfPaths& paths, const QString& catalogDir, const QString& serverDir, const QString& reportDir) {
    paths.CatalogDir = TrimConfigPath(catalogDir);
    paths.ServerDir = TrimConfigPath(serverDir);
    paths.ReportDir = TrimConfigPath(reportDir);
    // The settings file hangs off the catalog folder and the data folders off the shared server
    // folder; ReportDir derives nothing.
    paths.IniFileName = below(paths.CatalogDir, kSettingsFileName);
    paths.OrdersDir = below(paths.ServerDir, "Orders");
    paths.SelectionDir = below(paths.ServerDir, "Selection");
    paths.RecycledDir = below(paths.ServerDir, "Recycled");
    paths.ArchiveDir = below(paths.ServerDir, "Archive");
    paths.RegistryDir = below(paths.ServerDir, "Registry");
    paths.ExportDir = below(paths.ServerDir, "Export");
}

QString NewRunTempDir(const QString& tempRoot) {
    const QString root = TrimConfigPath(tempRoot);
    // For example, the root "D:\Temp\" is trimmed to "D:\Temp" and then gets the separator back
    // before the drawn number.
    const QString base = (root.isEmpty() ? executableDir() : root) + PathSeparator();
    QString dir;
    // Another run (another user of the same root) may own a drawn name: its files must not be
    // mixed with ours, nor deleted by our next start.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // bounded(1000000) gives 0..999999, at most six digits, which matches the pattern
        // RemoveEndedRunTempDirs looks for.
        dir = base + QString::number(QRandomGenerator::global()->bounded(1000000));
        if (!QFileInfo::exists(dir)) break;
    }
    return dir;
}

void MarkRunTempDir(const QString& dir) {
    // Besides the pid, the host, boot id and start ticks go into the mark, so processRuns can rule
    // out a reused number. Off Linux the boot and start lines stay empty.
    const qint64 pid = QCoreApplication::applicationPid();
    const QString mark = QStringLiteral("pid=%1\nhost=%2\nboot=%3\nstart=%4\n")
                             .arg(pid)
                             .arg(QSysInfo::machineHostName(), bootId(), processStart(pid));
    QFile file(QDir(dir).filePath(QString::fromLatin1(kRunMarkFile)));
    // A mark that cannot be written only means that this directory waits for the next start's
    // removal of the previous one.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(mark.toUtf8());
}

int RemoveEndedRunTempDirs(const QString& tempRoot) {
    // Only names of the drawn form are considered, so other folders under the root are never
    // touched.
    static const QRegularExpression numbered(QStringLiteral("^\\d{1,6}$"));
    const QDir root(tempRoot);
    if (tempRoot.isEmpty() || !root.exists()) return 0;
    const QString host = QSysInfo::machineHostName();
    int removed = 0;
    for (const QFileInfo& entry : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // Symbolic links are skipped, so deleting cannot follow one out of the root.
        if (entry.isSymLink() || !numbered.match(entry.fileName()).hasMatch()) continue;
        QFile markFile(QDir(entry.filePath()).filePath(QString::fromLatin1(kRunMarkFile)));
        if (!markFile.open(QIODevice::ReadOnly)) continue;
        QHash<QString, QString> mark;
        // At most 4096 bytes are read. Lines without "=", or starting with it, are ignored, and
        // values are trimmed.
        for (const QByteArray& line : markFile.read(4096).split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0) mark.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)).trimmed());
        }
        markFile.close();
        // A missing host gives the empty text, which is unequal to this host's name, so
        // directories of other workstations on a shared root stay.
        if (mark.value(QStringLiteral("host")) != host) continue;
        if (processRuns(mark.value(QStringLiteral("pid")).toLongLong(), mark.value(QStringLiteral("boot")),
                        mark.value(QStringLiteral("start"))))
            continue;
        // A directory is counted only when DeleteDirTree reports success.
        if (DeleteDirTree(entry.absoluteFilePath())) ++removed;
    }
    return removed;
}

bool LoadDBConfig(const ConfigChooser& chooser) {
    TqxfPaths& p = Paths();
    // Everything except the two switches is reset, LastTempDir included. The values are set again
    // only along the successful path below.
    TqxfPaths cleared;
    cleared.DeveloperMode = p.DeveloperMode;
    cleared.ShowPresentations = p.ShowPresentations;
    p = cleared;

    QString defaultConfig;
    const QStringList names = ListDBConfigs(&defaultConfig);
    QString name;
    if (!names.isEmpty()) {
        // With no chooser, choice stays the preselected name, already accepted.
        const int selected = PreselectedDBConfig(names, defaultConfig);
        ConfigChoice choice{true, names[selected]};
        if (chooser) choice = chooser(names, selected);
        // Cancel returns without a message.
        if (!choice.Accepted) return false;
        name = choice.Name;
    }
    // An accepted but empty name is reported the same way as an empty list.
    if (names.isEmpty() || name.isEmpty()) {
        ShowError(QString::fromUtf8(kNoDBConfigText));
        return false;
    }

    UserSettings reg;
    // The key is opened without creation, so a name that is not in the store fails here.
    if (!validConfigName(name) || !reg.OpenKey(configKey(name), false)) {
        ShowError(Format(QString::fromUtf8(kDBConfigOpenErrorText), name));
        return false;
    }
    try {
        const QString catalogDir = reg.ReadString(QStringLiteral("QXFCatalogDir"));
        const QString serverDir = reg.ReadString(QStringLiteral("QXFServerName"));
        const QString reportDir = reg.ReadString(QStringLiteral("QXFReportDir"));
        const QString tempRoot = reg.ReadString(QStringLiteral("QXFTempDir"));
        p.RegistryURL = reg.ReadString(kRegistryURLValue).trimmed();
        p.CatalogURL = reg.ReadString(kCatalogURLValue).trimmed();
        p.ReportURL = reg.ReadString(kReportURLValue).trimmed();
        SetConfigDirs(p, catalogDir, serverDir, reportDir);
        p.TempDir = NewRunTempDir(tempRoot);
        // ForceDirectories also creates any missing parents of the temporary root.
        if (!QFileInfo::exists(p.TempDir) && !ForceDirectories(p.TempDir))
            throw TqxfError(Format("Не удалось создать каталог %s", p.TempDir));
        MarkRunTempDir(p.TempDir);
        // LastTempDir now names this run's directory, and FinalizePaths stores it for the next
        // start.
        p.LastTempDir = p.TempDir;
        // The database engine's temporary tables go to this run's directory.
        qputenv("SQLITE_TMPDIR", QFile::encodeName(p.TempDir));
        // ConfigName is set last: only a configuration whose loading got this far carries a name.
        p.ConfigName = name;
        return true;
    } catch (const TqxfError& e) {
        ShowError(Format(QString::fromUtf8(kRegistryReadErrorText), e.message()));
        return false;
    }
}

QStringList ListDBConfigs(QString* defaultConfig) {
    if (defaultConfig) defaultConfig->clear();
    UserSettings reg;
    if (!reg.OpenKey(kDBConfigKey, false)) return {};
    // The default is read only when the caller asks for it and the value exists.
    if (defaultConfig && reg.ValueExists(kDefaultConfigValue)) *defaultConfig = reg.ReadString(kDefaultConfigValue);
    // The configuration names are the subkeys of the root key.
    return reg.GetKeyNames();
}

int PreselectedDBConfig(const QStringList& names, const QString& defaultConfig) {
    if (names.isEmpty()) return -1;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(defaultConfig, Qt::CaseInsensitive) == 0) return i;
    return 0;
}

bool ReadDBConfig(const QString& name, TqxfDBConfig& config) {
    UserSettings reg;
    if (!validConfigName(name) || !reg.OpenKey(configKey(name), false)) return false;
    // The name is the last backslash-separated part of the opened key's path, not the text the
    // caller passed.
    config.Name = reg.CurrentPath().section(QLatin1Char('\\'), -1);
    config.CatalogDir = reg.ReadString(QStringLiteral("QXFCatalogDir"));
    config.ServerDir = reg.ReadString(QStringLiteral("QXFServerName"));
    config.ReportDir = reg.ReadString(QStringLiteral("QXFReportDir"));
    config.TempDir = reg.ReadString(QStringLiteral("QXFTempDir"));
    config.RegistryURL = reg.ReadString(kRegistryURLValue);
    config.CatalogURL = reg.ReadString(kCatalogURLValue);
    config.ReportURL = reg.ReadString(kReportURLValue);
    return true;
}

void WriteDBConfig(const TqxfDBConfig& config, bool makeDefault) {
    if (!validConfigName(config.Name)) throw TqxfError(Format("Неверное имя конфигурации \"%s\"!", config.Name));
    UserSettings reg;
    // Opened with creation, so a new configuration is made and an existing one has its values
    // overwritten.
    reg.OpenKey(configKey(config.Name), true);
    reg.WriteString(QStringLiteral("QXFCatalogDir"), config.CatalogDir);
    reg.WriteString(QStringLiteral("QXFServerName"), config.ServerDir);
    reg.WriteString(QStringLiteral("QXFReportDir"), config.ReportDir);
    reg.WriteString(QStringLiteral("QXFTempDir"), config.TempDir);
    const std::pair<const QString&, const QString&> addresses[] = {{kRegistryURLValue, config.RegistryURL},
                                                                   {kCatalogURLValue, config.CatalogURL},
                                                                   {kReportURLValue, config.ReportURL}};
    bool secret = false;
    for (const auto& [key, url] : addresses) {
        // Addresses are stored trimmed. A blank address deletes an earlier stored value instead of
        // writing empty text.
        if (!url.trimmed().isEmpty())
            reg.WriteString(key, url.trimmed());
        else if (reg.ValueExists(key))
            reg.DeleteValue(key);
        secret = secret || urlHasPassword(url);
    }
    // An address with a password makes the store a file of secrets: its owner's only.
    if (secret) reg.RestrictToOwner();
    if (makeDefault) {
        // The default records the name of the key actually opened, taken from its path as in
        // ReadDBConfig.
        const QString stored = reg.CurrentPath().section(QLatin1Char('\\'), -1);
        // Reopening switches the object to the root key, where "DefaultConfig" lives.
        reg.OpenKey(kDBConfigKey, true);
        reg.WriteString(kDefaultConfigValue, stored);
    }
}

bool RemoveDBConfig(const QString& name) {
    UserSettings reg;
    // The key is deleted first. The default is cleared only after a successful delete, and only
    // when it matches the name with letter case ignored.
    if (!validConfigName(name) || !reg.DeleteKey(configKey(name))) return false;
    if (reg.OpenKey(kDBConfigKey, false) && reg.ValueExists(kDefaultConfigValue) &&
        reg.ReadString(kDefaultConfigValue).compare(name, Qt::CaseInsensitive) == 0)
        reg.DeleteValue(kDefaultConfigValue);
    return true;
}

TqxfPaths DBConfigPaths(const TqxfDBConfig& config) {
    // TempDir and LastTempDir stay empty, and the switches keep their default values.
    TqxfPaths paths;
    SetConfigDirs(paths, config.CatalogDir, config.ServerDir, config.ReportDir);
    paths.ConfigName = config.Name;
    paths.RegistryURL = config.RegistryURL.trimmed();
    paths.CatalogURL = config.CatalogURL.trimmed();
    paths.ReportURL = config.ReportURL.trimmed();
    return paths;
}

QString MissingConfigFolder(const TqxfPaths& paths) {
    for (const QString& dir : {paths.CatalogDir, paths.ServerDir})
        if (!dir.isEmpty() && !QFileInfo(dir).isDir()) return dir;
    return QString();
}

QString MissingConfigFolderText(const TqxfPaths& paths) {
    const QString missing = MissingConfigFolder(paths);
    if (missing.isEmpty()) return QString();
    // The message is chosen by comparing the returned path with CatalogDir.
    return Format(QString::fromUtf8(missing == paths.CatalogDir ? kCatalogFolderMissingText : kSharedFolderMissingText),
                  QDir::toNativeSeparators(missing));
}

void RequireSharedFolder(const TqxfPaths& paths) {
    // An unset shared folder passes, as does one that exists.
    if (paths.ServerDir.isEmpty() || QFileInfo(paths.ServerDir).isDir()) return;
    throw TqxfError(Format(QString::fromUtf8(kSharedFolderMissingText), QDir::toNativeSeparators(paths.ServerDir)));
}

}  // namespace qx
