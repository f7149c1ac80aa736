// file_utils.cpp — switches, directory trees, path and file-name texts.
#include "common/file_utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace qx {

namespace {

#ifdef Q_OS_WIN
// On Windows every path that MakeRelativePath and MakeAbsolutePath return passes through
// platformCase and comes out upper-cased; on other systems letter case is kept as written.
constexpr bool kUpperCasePaths = true;
#else
constexpr bool kUpperCasePaths = false;
#endif

QString platformCase(const QString& text) {
    return kUpperCasePaths ? text.toUpper() : text;
}

// Both "\" and "/" become the platform separator, so outside Windows a "\" inside a file name also
// turns into "/"; MakeAbsolutePath checks the unconverted reading for that case.
QString toPlatformSeparators(QString path) {
    const QChar sep = PathSeparator();
    for (QChar& c : path)
        if (IsPathSeparator(c)) c = sep;
    return path;
}

// Position of the last separator, -1 when there is none.
qsizetype lastSeparator(const QString& path) {
    // Scans backwards for either separator kind: for "a/b\c" it returns 3.
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsPathSeparator(path[i])) return i;
    return -1;
}

// The extension's dot after the last separator, -1 when there is none.
qsizetype extensionDot(const QString& path) {
    // A dot before the last separator belongs to a folder, not an extension. "dir.v1/file" gives
    // -1, and "dir/a.b.txt" gives 7, the last dot. "dir/.hidden" gives 4, so the whole name counts
    // as extension.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > lastSeparator(path) ? dot : -1;
}

// "base" + separator is a prefix of "path", letter case ignored and either separator accepted;
// returns the length of that prefix, or -1.
qsizetype basePrefixLength(const QString& base, const QString& path) {
    // Trailing separators of base are dropped first, so "C:\DATA\" and "C:\DATA" match alike. An
    // empty base never matches, and neither does a path no longer than base.
    QString b = base;
    while (!b.isEmpty() && IsPathSeparator(b.back()))
        b.chop(1);
    if (b.isEmpty() || path.size() <= b.size()) return -1;
    for (qsizetype i = 0; i < b.size(); ++i) {
        const QChar x = b[i], y = path[i];
        if (IsPathSeparator(x) && IsPathSeparator(y)) continue;
        // Two characters match when they are equal after upper-casing or after lower-casing.
        if (x.toUpper() != y.toUpper() && x.toLower() != y.toLower()) return -1;
    }
    // The character right after base must itself be a separator. Base "C:\DATA" matches
    // "c:/data/x" and returns 8, but does not match "C:\DATABASE".
    return IsPathSeparator(path[b.size()]) ? b.size() + 1 : -1;
}

}  // namespace

QChar PathSeparator() {
    return QDir::separator();
}

bool IsPathSeparator(QChar c) {
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// Only the first matching argument is reported; later duplicates are not looked at.
bool HasSwitch(const QStringList& args, const QString& sw, int* index) {
    const QString wanted = sw.toUpper();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i].toUpper() == wanted) {
            if (index) *index = i;
            return true;
        }
    }
    if (index) *index = -1;
    return false;
}

bool HasSwitch(const QString& sw, int* index) {
    return HasSwitch(QCoreApplication::arguments(), sw, index);
}

// After the first failure, ok stays false and later sub-directories are skipped. Plain entries at
// this level are still removed, and the final rmdir then fails for any folder that is still
// non-empty.
bool DeleteDirTree(const QString& dir) {
    QDir d(dir);
    bool ok = true;
    const QFileInfoList entries =
        d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        // A link to a directory falls through to the file branch. QFile::remove deletes the link
        // itself, and the tree it points to is left untouched.
        if (entry.isDir() && !entry.isSymLink()) {
            if (ok) ok = DeleteDirTree(entry.absoluteFilePath());
            continue;
        }
        // Every other entry is a file: its attributes are cleared, then it is deleted.
        const QString file = entry.absoluteFilePath();
        // Links get no permission change, since a change of mode would reach the link's target.
        if (!entry.isSymLink()) QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        if (!QFile::remove(file)) ok = false;
    }
    // rmdir runs even after failures, so as much as possible is removed; it succeeds only when the
    // directory is empty by now.
    const bool removed = QDir().rmdir(dir);
    return ok && removed;
}

// Only the last dot after the last separator starts the extension. For "/d/a.tar.gz": sep 2, dot
// 8, path "/d/", name "a.tar.gz", ext ".gz", stem "a.tar".
QString SplitFileName(const QString& fileName, bool withPath, bool withName, bool withExt) {
    if (withPath && withName && withExt) return fileName;
    const qsizetype sep = lastSeparator(fileName);
    const qsizetype dot = extensionDot(fileName);
    const QString path = fileName.left(sep + 1);
    const QString name = fileName.mid(sep + 1);
    const QString ext = dot >= 0 ? fileName.mid(dot) : QString();
    const QString stem = name.left(name.size() - ext.size());
    // From "/d/a.tar.gz", path alone gives "/d/"; path plus extension without the name gives empty
    // text.
    if (withPath && !withName) return withExt ? QString() : path;
    if (withPath && withName) return path + stem;
    if (withName) return withExt ? name : stem;
    return withExt ? ext : QString();
}

QString ExcludeTrailingSlash(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    if (end > begin && IsPathSeparator(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

// On Windows, base "C:\Data" with "c:/data/sub/f.txt" gives prefix 8, rest "sub/f.txt", then
// "%sub\f.txt", and finally "%SUB\F.TXT".
QString MakeRelativePath(const QString& base, const QString& path) {
    if (path.startsWith(QLatin1Char('%'))) return platformCase(path);
    const qsizetype prefix = basePrefixLength(base, path);
    if (prefix < 0) return platformCase(path);
#ifdef Q_OS_WIN
    return platformCase(QLatin1Char('%') + toPlatformSeparators(path.mid(prefix)));
#else
    // "\" is no separator here: a file name that holds one keeps it.
    return QLatin1Char('%') + path.mid(prefix);
#endif
}

// Base trailing separators and rest leading separators are stripped, so none is doubled. Outside
// Windows, base "/srv/db/" with "%\sub\f" gives "/srv/db/sub/f".
QString MakeAbsolutePath(const QString& base, const QString& path) {
    if (!path.startsWith(QLatin1Char('%'))) return platformCase(path);
    QString b = base;
    while (!b.isEmpty() && IsPathSeparator(b.back()))
        b.chop(1);
    QString rest = path.mid(1);
    while (!rest.isEmpty() && IsPathSeparator(rest.front()))
        rest.remove(0, 1);
    const QString converted = platformCase(b + PathSeparator() + toPlatformSeparators(rest));
#ifndef Q_OS_WIN
    // Where "\" is no separator a file name may hold one: the name as stored when that file exists
    // and the reading with separators (a registry written on Windows) does not.
    if (rest.contains(QLatin1Char('\\'))) {
        const QString literal = b + PathSeparator() + rest;
        // The literal name wins only when the converted path is missing and the literal one
        // exists; otherwise the converted reading is returned.
        if (!QFileInfo::exists(converted) && QFileInfo::exists(literal)) return literal;
    }
#endif
    return converted;
}

QString ResolveExistingPath(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path)) return path;
    const QString native = toPlatformSeparators(path);
    const QChar sep = PathSeparator();
    // The longest leading part that exists as written.
    qsizetype known = lastSeparator(native);
    // Steps back one separator at a time until a prefix exists. A result of 0 means only the root
    // exists; -1 means no prefix exists, and the lookup starts in ".".
    while (known > 0 && !QFileInfo::exists(native.left(known)))
        known = native.lastIndexOf(sep, known - 1);
    // For "/home/u/DOCS/A.TXT" with only "/home/u" existing: known is 7, resolved is "/home/u",
    // and "DOCS" and then "A.TXT" are looked up.
    QString resolved = known > 0 ? native.left(known) : (known == 0 ? QString(sep) : QString());
    const QStringList parts = native.mid(known + 1).split(sep, Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString folder = resolved.isEmpty() ? QStringLiteral(".") : resolved;
        const QString joined = (resolved.isEmpty() || resolved.endsWith(sep)) ? resolved + part : resolved + sep + part;
        if (QFileInfo::exists(joined)) {
            resolved = joined;
            continue;
        }
        QString match;
        const QStringList names =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        // Names come sorted, so when several differ only in case the first in that order is
        // chosen.
        for (const QString& name : names) {
            if (name.compare(part, Qt::CaseInsensitive) == 0) {
                match = name;
                break;
            }
        }
        // One part without a match returns the whole original path, never a half-resolved one.
        if (match.isEmpty()) return path;
        resolved = (resolved.isEmpty() || resolved.endsWith(sep)) ? resolved + match : resolved + sep + match;
    }
    return resolved;
}

// Each character is replaced one for one, so the length stays the same: "a/b:c" becomes "a_b_c".
QString MakeSafeFileName(const QString& text) {
    static const QString unsafe = QStringLiteral("\\/:*?,;\"`!(){}[]<>|%'");
    QString result = text;
    for (QChar& c : result)
        if (unsafe.contains(c)) c = QLatin1Char('_');
    return result;
}

// An empty name returns false without touching the disk. mkpath also returns true when the
// directory already exists.
bool ForceDirectories(const QString& dir) {
    if (dir.isEmpty()) return false;
    return QDir().mkpath(dir);
}

void SetHiddenAttribute(const QString& path) {
#ifdef Q_OS_WIN
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const DWORD attributes = GetFileAttributesW(native.c_str());
    // The existing attributes are read first so they are kept. A failure in either call is
    // ignored.
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(native.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
#else
    Q_UNUSED(path);
#endif
}

}  // namespace qx
