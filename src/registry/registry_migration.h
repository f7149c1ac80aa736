// registry_migration.h — moving an order registry to another backend: the rows of one registry
// (registry.sqlite or a server's database) copied into another.
#pragma once
#include "registry/order_registry.h"

namespace qx {

struct TRegistryCopyResult {
    int Copied = 0;
    int Skipped = 0;  // numbers (letter case ignored) the target had already, or met twice in the source
};

// Copies every row of `source`, in the order the rows were added, into `target` as one transaction
// of the target: all rows or none. A target that holds rows is refused (TqxfError) unless `append`;
// a number the target holds already, or that came earlier in the copy, is skipped and counted.
TRegistryCopyResult CopyRegistry(const TqxfOrderRegistry& source, TqxfOrderRegistry& target, bool append);

}  // namespace qx
