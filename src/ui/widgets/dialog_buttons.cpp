// dialog_buttons.cpp — OK and Cancel of a dialog.
#include "ui/widgets/dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace qx {

TDialogButtons NewDialogButtons(QDialog& dialog, const QString& okText, const QString& cancelText) {
    TDialogButtons buttons;
    buttons.Ok = new QPushButton(okText, &dialog);
    buttons.Ok->setObjectName(QStringLiteral("OkBut"));
    buttons.Ok->setDefault(true);
    buttons.Cancel = new QPushButton(cancelText, &dialog);
    buttons.Cancel->setObjectName(QStringLiteral("CancelBut"));
    // accept() is virtual: a dialog that takes its choice there is served.
    QObject::connect(buttons.Ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.accept(); });
    QObject::connect(buttons.Cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    buttons.Row = new QHBoxLayout;
    buttons.Row->addStretch();
    buttons.Row->addWidget(buttons.Ok);
    buttons.Row->addWidget(buttons.Cancel);
    return buttons;
}

}  // namespace qx
