// paradox_import_fuzz.cpp — a supplier's Paradox table: pxlib reads the bytes, the import carries
// what pxlib returns into a new catalog database; whatever the file holds, its table ends imported
// or with the reason it was not, and the import goes on with the other tables.
#include <QDir>

#include "catalog/catalog_admin.h"
#include "catalog/data_module.h"
#include "catalog/paradox_import.h"
#include "harness/fuzz_targets.h"
#include "harness/fuzz_world.h"

namespace qx::fuzz {

namespace {

constexpr const char* kTarget = "paradox_import";

// The catalog's tables, in schema order.
const QStringList& schemaTables() {
    static const QStringList names = [] {
        QStringList list;
        const QString file = QDir(DM().CatalogDir()).filePath(DatabaseFileName(DatabaseKind::Catalog));
        for (const TTableInfo& info : ListTables(file))
            list << info.Name;
        return list;
    }();
    return names;
}

}  // namespace

// Byte 0 picks the catalog table the file stands for; the file's bytes follow.
void FuzzParadoxImport(const uint8_t* data, size_t size) {
    if (size < 1) return;
    InputMessages messages;
    const QStringList& tables = schemaTables();
    const QString table = tables.at(data[0] % tables.size());
    const QDir scratch(FuzzWorld::Current().ScratchDir());
    QDir source(scratch.filePath(QStringLiteral("paradox")));
    QDir target(scratch.filePath(QStringLiteral("imported")));
    source.removeRecursively();
    target.removeRecursively();
    scratch.mkpath(source.path());
    WriteInputFile(QStringLiteral("paradox/%1.DB").arg(table), data + 1, size - 1);

    TParadoxImport result;
    Require(SystemStep(kTarget, [&] { result = ImportParadoxCatalog(source.path(), target.path()); }), kTarget,
            QStringLiteral("the import as a whole failed"));
    Require(result.Tables.size() == static_cast<size_t>(tables.size()), kTarget,
            QStringLiteral("the import does not report every table"));
    for (const TParadoxTableImport& report : result.Tables) {
        if (report.Table == table) {
            Require(report.Error.isEmpty() || report.RowsRead == 0, kTarget,
                    QStringLiteral("a failed table reports rows"));
        } else {
            Require(!report.Error.isEmpty(), kTarget, QStringLiteral("a table without a file imports"));
        }
    }
    target.removeRecursively();
}

}  // namespace qx::fuzz
