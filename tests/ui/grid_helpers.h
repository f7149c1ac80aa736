// grid_helpers.h — reading a catalog grid model's rows in the desktop program's tests.
#pragma once
#include <QStringList>

#include "ui/widgets/catalog_grid_model.h"

namespace qx {

// A field's texts of the view's rows, in view order.
inline QStringList ModelColumn(const TCatalogGridModel& model, const char* field) {
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.Text(r, QString::fromLatin1(field));
    return out;
}

}  // namespace qx
