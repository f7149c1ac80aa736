// paradox_import.cpp — Paradox tables into the catalog database, through pxlib.
#include "catalog/paradox_import.h"

// pxlib declares its functions without C linkage markers.
extern "C" {
#include <paradox.h>
}

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>
#include <algorithm>
#include <memory>

#include "catalog/catalog_admin.h"
#include "catalog/sql_connection.h"
#include "common/codec.h"
#include "common/error.h"
#include "common/format.h"

namespace qx {

namespace {

// Paradox dates count days from 1 January of year 1; pxlib's day numbers from the Julian epoch.
constexpr long kParadoxDateToSdn = 1721425;
// A BCD field: a sign and digit-count byte and 32 digits.
constexpr int kBcdBytes = 17;
// The file's head and the data head after it (tables of version 4 and later): where pxlib reads the
// version, the encryption marks and the first block; a data block's head; the largest block size.
constexpr int kParadoxHeadBytes = 0x58;
constexpr int kParadoxDataHeadEnd = 0x60;
constexpr int kParadoxVersionAt = 0x39;
constexpr int kParadoxEncryptionAt = 0x25;
constexpr int kParadoxDataEncryptionAt = 0x5C;
constexpr uint32_t kParadoxEncryptionInDataHead = 0xFF00FF00;
constexpr int kParadoxBlockHeadBytes = 6;
constexpr int kParadoxMaxBlockKb = 32;

// pxlib reports through a handler; the last message is kept for the table's report.
void recordPxError(pxdoc_t*, int, const char* message, void* data) {
    if (data && message) *static_cast<QString*>(data) = QString::fromLocal8Bit(message).trimmed();
}

struct PxDocDeleter {
    void operator()(pxdoc_t* doc) const {
        PX_close(doc);
        PX_delete(doc);
    }
};

bool carriedType(char type) {
    switch (type) {
        case pxfAlpha:
        case pxfDate:
        case pxfShort:
        case pxfLong:
        case pxfAutoInc:
        case pxfCurrency:
        case pxfNumber:
        case pxfLogical:
        case pxfBCD:
        case pxfTime:
        case pxfTimestamp:
            return true;
        default:
            return false;
    }
}

QString typeName(char type) {
    switch (type) {
        case pxfMemoBLOb:
        case pxfFmtMemoBLOb:
            return QStringLiteral("мемо");
        case pxfBLOb:
        case pxfOLE:
        case pxfGraphic:
        case pxfBytes:
            return QStringLiteral("двоичное");
        default:
            return Format("тип %d", int(type));
    }
}

// The schema's columns of a table, in order.
QStringList schemaColumns(const QSqlDatabase& db, const QString& table) {
    QStringList columns;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        while (q.next())
            columns << q.value(1).toString();
    return columns;
}

// The file of a table in the source directory, its name's letter case ignored.
QString findTableFile(const QDir& source, const QString& table) {
    const QString wanted = table + QStringLiteral(".db");
    for (const QString& name : source.entryList(QDir::Files))
        if (name.compare(wanted, Qt::CaseInsensitive) == 0) return source.absoluteFilePath(name);
    return QString();
}

class TableReader {
public:
    TableReader(pxdoc_t* doc, bool utf8) : doc_(doc), utf8_(utf8) {}

    // The value of one field of a record, or a null QVariant for an empty field.
    QVariant value(char* data, const pxfield_t& field) const {
        // An empty Paradox field is all zero bytes (pxlib reads an empty long as its smallest value).
        if (std::all_of(data, data + field.px_flen, [](char c) { return c == 0; })) return QVariant();
        switch (field.px_ftype) {
            case pxfAlpha: {
                char* text = nullptr;
                const int rc = PX_get_data_alpha(doc_, data, field.px_flen, &text);
                QVariant v;
                if (rc > 0 && text) v = utf8_ ? QString::fromUtf8(text) : FromCp1251(QByteArray(text));
                if (rc < 0) v = FromCp1251(QByteArray(data, qstrnlen(data, field.px_flen)));
                if (text) doc_->free(doc_, text);
                return v;
            }
            case pxfShort: {
                short v = 0;
                return PX_get_data_short(doc_, data, field.px_flen, &v) > 0 ? QVariant(int(v)) : QVariant();
            }
            case pxfLong:
            case pxfAutoInc: {
                long v = 0;
                return PX_get_data_long(doc_, data, field.px_flen, &v) > 0 ? QVariant(qlonglong(v)) : QVariant();
            }
            case pxfDate: {
                long days = 0;
                if (PX_get_data_long(doc_, data, field.px_flen, &days) <= 0) return QVariant();
                int y = 0, m = 0, d = 0;
                PX_SdnToGregorian(days + kParadoxDateToSdn, &y, &m, &d);
                const QDate date(y, m, d);
                return date.isValid() ? QVariant(date.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
            }
            case pxfTime: {
                long ms = 0;
                if (PX_get_data_long(doc_, data, field.px_flen, &ms) <= 0) return QVariant();
                return QTime::fromMSecsSinceStartOfDay(int(ms)).toString(QStringLiteral("HH:mm:ss"));
            }
            case pxfTimestamp: {
                double ms = 0;
                if (PX_get_data_double(doc_, data, field.px_flen, &ms) <= 0) return QVariant();
                const long days = long(ms / 86400000.0);
                int y = 0, m = 0, d = 0;
                PX_SdnToGregorian(days + kParadoxDateToSdn, &y, &m, &d);
                const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms - double(days) * 86400000.0));
                return QStringLiteral("%1 %2").arg(QDate(y, m, d).toString(QStringLiteral("yyyy-MM-dd")),
                                                   time.toString(QStringLiteral("HH:mm:ss")));
            }
            case pxfCurrency:
            case pxfNumber: {
                double v = 0;
                return PX_get_data_double(doc_, data, field.px_flen, &v) > 0 ? QVariant(v) : QVariant();
            }
            case pxfLogical: {
                char v = 0;
                return PX_get_data_byte(doc_, data, field.px_flen, &v) > 0 ? QVariant(v != 0 ? 1 : 0) : QVariant();
            }
            case pxfBCD: {
                // pxlib reads 17 bytes whatever the field's length, and keeps its buffer when the
                // value's digit count is not the field's: such a value is not handed to it.
                if (field.px_flen != kBcdBytes || (static_cast<unsigned char>(data[0]) & 0x3F) != field.px_fdc)
                    return QVariant();
                char* text = nullptr;
                const int rc = PX_get_data_bcd(doc_, reinterpret_cast<unsigned char*>(data), field.px_fdc, &text);
                QVariant v;
                if (rc > 0 && text) {
                    bool ok = false;
                    const double d = QString::fromLatin1(text).toDouble(&ok);
                    if (ok) v = d;
                }
                if (text) doc_->free(doc_, text);
                return v;
            }
            default:
                return QVariant();
        }
    }

private:
    pxdoc_t* doc_;
    bool utf8_;
};

// What pxlib could not read to an end, checked before it is given the file. pxlib decrypts the
// blocks of a table marked as encrypted (the mark of a table with a data header is in that header),
// which leaves nothing here to check them by: such a table is refused, as it was by the supplier's
// own tools without its password. Then pxlib follows the data blocks from the header's first block
// to a next block of 0 without a limit, and takes what it reads beyond the end of the file for a
// block's head: a chain that comes back to a block or leaves the file would never end. Empty when
// the file may go to pxlib.
QString pxlibFault(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return f.errorString();
    const QByteArray header = f.read(kParadoxDataHeadEnd);
    if (header.size() < kParadoxHeadBytes) return QStringLiteral("файл короче заголовка таблицы");
    auto u16 = [](const QByteArray& bytes, int at) { return int(uchar(bytes[at])) | int(uchar(bytes[at + 1])) << 8; };
    auto u32 = [&](int at) { return uint32_t(u16(header, at)) | uint32_t(u16(header, at + 2)) << 16; };

    const int fileType = uchar(header[4]);
    const int versionId = uchar(header[kParadoxVersionAt]);
    const bool dataHeader =
        (fileType == 0 || fileType == 2 || fileType == 3 || fileType == 5 || fileType == 6 || fileType == 8) &&
        versionId >= 5 && versionId <= 12 && header.size() >= kParadoxDataHeadEnd;
    const uint32_t mark = u32(kParadoxEncryptionAt);
    const bool encrypted =
        mark == kParadoxEncryptionInDataHead ? !dataHeader || u32(kParadoxDataEncryptionAt) != 0 : mark != 0;
    if (encrypted) return QStringLiteral("таблица зашифрована (снимите с нее пароль и повторите импорт)");

    const int headerSize = u16(header, 2);
    const int blockKb = uchar(header[5]);
    if (blockKb < 1 || blockKb > kParadoxMaxBlockKb) return Format("неверный размер блока данных (%d КБ)", blockKb);
    QSet<int> seen;
    for (int block = int16_t(u16(header, 14)); block > 0;) {
        if (seen.contains(block)) return Format("блок данных %d повторяется в цепочке блоков", block);
        seen.insert(block);
        const qint64 at = headerSize + qint64(block - 1) * blockKb * 1024;
        if (at + kParadoxBlockHeadBytes > f.size() || !f.seek(at))
            return Format("блок данных %d лежит за концом файла", block);
        const QByteArray head = f.read(2);
        if (head.size() < 2) return Format("блок данных %d лежит за концом файла", block);
        block = int16_t(u16(head, 0));
    }
    return QString();
}

void importTable(const QSqlDatabase& db, const QString& file, TParadoxTableImport& report) {
    if (const QString fault = pxlibFault(file); !fault.isEmpty())
        throw TqxfError(QStringLiteral("файл не читается как таблица Paradox: ") + fault);
    QString pxMessage;
    std::unique_ptr<pxdoc_t, PxDocDeleter> doc(PX_new3(recordPxError, nullptr, nullptr, nullptr, &pxMessage));
    if (!doc) throw TqxfError(QStringLiteral("не хватает памяти для чтения таблицы"));
    if (PX_open_file(doc.get(), QFile::encodeName(file).constData()) < 0)
        throw TqxfError(pxMessage.isEmpty() ? QStringLiteral("файл не читается как таблица Paradox") : pxMessage);
    // Texts are converted from the table's code page; a table that names none is Windows-1251.
    const bool utf8 =
        doc->px_head && doc->px_head->px_doscodepage > 0 && PX_set_targetencoding(doc.get(), "UTF-8") >= 0;

    const QStringList columns = schemaColumns(db, report.Table);
    QHash<QString, QString> columnByLower;
    for (const QString& c : columns)
        columnByLower.insert(c.toLower(), c);

    const int fieldCount = PX_get_num_fields(doc.get());
    pxfield_t* fields = PX_get_fields(doc.get());
    if (fieldCount <= 0 || !fields) throw TqxfError(QStringLiteral("в таблице нет полей"));
    struct Mapping {
        int Field;
        int Offset;
    };
    std::vector<Mapping> mapped;
    QStringList targetColumns;
    QSet<QString> covered;
    // The fields lie one after another in a record: together they must fit into it.
    const int recordSize = PX_get_recordsize(doc.get());
    int offset = 0;
    for (int i = 0; i < fieldCount; ++i) {
        const pxfield_t& f = fields[i];
        const QString name = utf8 ? QString::fromUtf8(f.px_fname) : FromCp1251(QByteArray(f.px_fname));
        if (f.px_flen <= 0 || f.px_flen > recordSize - offset)
            throw TqxfError(Format("поле %s (длина %d) не помещается в запись таблицы длиной %d", name, int(f.px_flen),
                                   recordSize));
        const QString column = columnByLower.value(name.toLower());
        if (column.isEmpty() || covered.contains(column))
            report.UnmappedFields << name;
        else if (!carriedType(f.px_ftype))
            report.UnmappedFields << Format("%s (%s)", name, typeName(f.px_ftype));
        else {
            mapped.push_back({i, offset});
            targetColumns << column;
            covered.insert(column);
        }
        offset += f.px_flen;
    }
    for (const QString& c : columns)
        if (!covered.contains(c)) report.MissingColumns << c;
    if (mapped.empty()) throw TqxfError(QStringLiteral("ни одно поле не совпадает со столбцами таблицы"));

    QStringList quoted, marks;
    for (const QString& c : targetColumns) {
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    QSqlDatabase database = db;
    if (!database.transaction()) throw TqxfError(database.lastError().text());
    try {
        QSqlQuery insert(database);
        if (!insert.prepare(
                QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                    .arg(report.Table, quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
            throw TqxfError(insert.lastError().text());
        const TableReader reader(doc.get(), utf8);
        const int records = PX_get_num_records(doc.get());
        QByteArray buffer(recordSize, '\0');
        long long rows = 0;
        for (int r = 0; r < records; ++r) {
            if (!PX_get_record(doc.get(), r, buffer.data()))
                throw TqxfError(Format("запись %d не читается%s", r + 1,
                                       pxMessage.isEmpty() ? QString() : QStringLiteral(": ") + pxMessage));
            for (size_t i = 0; i < mapped.size(); ++i)
                insert.bindValue(int(i), reader.value(buffer.data() + mapped[i].Offset, fields[mapped[i].Field]));
            if (!insert.exec()) throw TqxfError(Format("запись %d: %s", r + 1, insert.lastError().text()));
            ++rows;
        }
        if (!database.commit()) throw TqxfError(database.lastError().text());
        report.RowsRead = rows;
    } catch (...) {
        database.rollback();
        throw;
    }
}

}  // namespace

int TParadoxImport::FailedCount() const {
    int n = 0;
    for (const TParadoxTableImport& t : Tables)
        if (!t.Error.isEmpty()) ++n;
    return n;
}

TParadoxImport ImportParadoxCatalog(const QString& sourceDir, const QString& targetDir) {
    const QDir source(sourceDir);
    if (!source.exists()) throw TqxfError(Format("Папка [%s] не найдена!", QDir::toNativeSeparators(sourceDir)));
    static const bool booted = (PX_boot(), true);
    (void)booted;

    TParadoxImport result;
    result.CatalogFile = CreateDatabase(DatabaseKind::Catalog, targetDir);
    const std::vector<TTableInfo> tables = ListTables(result.CatalogFile);
    const SqlConnection connection(QStringLiteral("qx_pximport"), result.CatalogFile);
    connection.RequireOpen();
    for (const TTableInfo& info : tables) {
        TParadoxTableImport report;
        report.Table = info.Name;
        report.SourceFile = findTableFile(source, info.Name);
        if (report.SourceFile.isEmpty()) {
            report.Error = Format("файл %s.DB не найден", info.Name);
        } else {
            try {
                importTable(connection.Database(), report.SourceFile, report);
            } catch (const TqxfError& e) {
                report.Error = e.message();
                report.RowsRead = 0;
            }
        }
        result.Tables.push_back(std::move(report));
    }
    return result;
}

}  // namespace qx
