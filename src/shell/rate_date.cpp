// rate_date.cpp — the 8-byte rate-date file.
#include "shell/rate_date.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>
#include <cstring>

#include "shell/paths.h"

namespace qx {

namespace {

// The stored date is exactly eight bytes, one binary64 day number; ReadRateDate rejects a file of
// any other size.
constexpr qint64 kRateDateBytes = 8;

}  // namespace

QString RateDateFilePath() {
    // The directory is looked up on every call, not cached, so the file follows whatever ServerDir
    // holds at that moment.
    QString dir = Paths().ServerDir;
    if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath();
    return QDir(dir).filePath(QString::fromLatin1(kRateDateFileName));
}

TDateTime ReadRateDate() {
    const TDateTime yesterday = Today() - 1;
    QFile file(RateDateFilePath());
    // A file of any other size, for example one cut short at 5 bytes, counts as holding no date;
    // RatesOutdated then compares Today() with yesterday and asks for the rates.
    if (!file.open(QIODevice::ReadOnly) || file.size() != kRateDateBytes) return yesterday;
    const QByteArray bytes = file.read(kRateDateBytes);
    if (bytes.size() != kRateDateBytes) return yesterday;
    // The stored double is little-endian, as the file was always written.
    const quint64 bits = qFromLittleEndian<quint64>(bytes.constData());
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    // A NaN or infinite bit pattern also falls back to yesterday, so RatesOutdated never compares
    // against a non-number.
    return std::isfinite(value) ? value : yesterday;
}

void WriteRateDate(TDateTime date) {
    // Dropping the time of day means 45000.75 is stored as 45000, so the comparison in
    // RatesOutdated depends on the day alone.
    const double day = std::trunc(date);
    quint64 bits = 0;
    std::memcpy(&bits, &day, sizeof bits);
    QByteArray bytes(kRateDateBytes, '\0');
    qToLittleEndian(bits, bytes.data());
    // QSaveFile replaces the target only on commit, so a failed open or a short write leaves the
    // previous date untouched.
    QSaveFile file(RateDateFilePath());
    if (!file.open(QIODevice::WriteOnly)) return;
    if (file.write(bytes) != kRateDateBytes) {
        file.cancelWriting();
        return;
    }
    file.commit();
}

bool RatesOutdated() {
    return Today() > ReadRateDate();
}

}  // namespace qx
