// mdi_child_form.cpp — the child window base.
#include "ui/mdi_child_form.h"

#include <QEvent>
#include <QMdiSubWindow>

namespace qx {

TMdiChildForm::TMdiChildForm(TMainForm& frame, TChildKind kind, QWidget* parent)
    : QWidget(parent), frame_(frame), kind_(kind) {}

QMdiSubWindow* TMdiChildForm::SubWindow() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void TMdiChildForm::ShowCaption() {
    if (QMdiSubWindow* sub = SubWindow()) sub->setWindowTitle(windowTitle() + QStringLiteral("[*]"));
}

void TMdiChildForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The sub-window has copied the caption as it is: the mark's place is added after it.
    if (event->type() == QEvent::WindowTitleChange) ShowCaption();
}

}  // namespace qx
