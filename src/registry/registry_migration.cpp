// registry_migration.cpp — copying the rows of one registry into another.
#include "registry/registry_migration.h"

#include <QSet>

#include "common/error.h"
#include "common/format.h"
#include "registry/registry_connection.h"

namespace qx {

TRegistryCopyResult CopyRegistry(const TqxfOrderRegistry& source, TqxfOrderRegistry& target, bool append) {
    const std::vector<TRegRow> rows = source.Rows();
    TRegistryCopyResult result;
    target.WriteTransaction([&] {
        const std::vector<TRegRow> existing = target.Rows();
        QSet<QString> numbers;
        for (const TRegRow& row : existing)
            numbers.insert(RegistryNumberKey(row.No));
        if (!existing.empty() && !append)
            throw TqxfError(
                Format("Реестр заказов %s не пуст (заказов: %d)!\r\nПеренос возможен только в пустой "
                       "реестр или с добавлением к имеющимся заказам.",
                       target.Description(), static_cast<int>(existing.size())));
        std::vector<TRegRow> copied;
        copied.reserve(rows.size());
        for (const TRegRow& row : rows) {
            if (numbers.contains(RegistryNumberKey(row.No))) {
                ++result.Skipped;
                continue;
            }
            numbers.insert(RegistryNumberKey(row.No));
            copied.push_back(row);
        }
        target.InsertRows(copied);
        result.Copied = static_cast<int>(copied.size());
        return true;
    });
    return result;
}

}  // namespace qx
