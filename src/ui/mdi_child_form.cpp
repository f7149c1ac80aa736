// mdi_child_form.cpp — the child window base.
#include "ui/mdi_child_form.h"

#include <QMdiSubWindow>

namespace qx {

TMdiChildForm::TMdiChildForm(TMainForm& frame, TChildKind kind, QWidget* parent)
    : QWidget(parent), frame_(frame), kind_(kind) {}

QMdiSubWindow* TMdiChildForm::SubWindow() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

}  // namespace qx
