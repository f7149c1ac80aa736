// about_dlg.cpp — the version box.
#include "ui/about_dlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/spec_stream.h"
#include "common/version.h"
#include "documents/order_selection.h"
#include "ui/frame_commands.h"
#include "ui/main_form.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

// Builds the whole box in the constructor; Execute only positions and shows it, so nothing here
// changes after construction.
TAboutDlg::TAboutDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(QStringLiteral("О программе"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    // The program icon comes from the resource file and is rendered at 48 by 48 pixels from the
    // scalable picture.
    icon->setPixmap(QIcon(QStringLiteral(":/ui/quarnix.svg")).pixmap(48, 48));
    auto* product = new QLabel(QStringLiteral("QUARNIX ФУРНИТУРА"), this);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont bold = product->font();
    bold.setBold(true);
    // The product name uses the label's own font, bold and scaled by 1.4, so it follows the
    // platform's default size.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    product->setFont(bold);

    // Each pair becomes one table row: the caption on the left and its value on the right; the
    // build number and the two file stamps are filled in at run time.
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("Версия"), QStringLiteral("3.80")},
        {QStringLiteral("Сборка"), GetExeVersion()},
        {QStringLiteral("Редакция"), QStringLiteral("Русская")},
        {QStringLiteral("Версия *.qxf370"), kCurrentStamp},
        {QStringLiteral("Версия *.qsf370"), kSelectionStamp},
        {QStringLiteral("Модификация"), QStringLiteral("3.80.5.400")},
    };
    grid_ = new QTableWidget(int(rows.size()), 2, this);
    grid_->setObjectName(QStringLiteral("VersionGrid"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    // The table only displays text: no editing, no selection and no focus, so the keyboard stays
    // on the OK button.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setFocusPolicy(Qt::NoFocus);
    for (int r = 0; r < rows.size(); ++r) {
        grid_->setItem(r, 0, new QTableWidgetItem(rows[r].first));
        grid_->setItem(r, 1, new QTableWidgetItem(rows[r].second));
    }
    // Column widths are fitted to the text first; the last column then stretches over the width
    // that is left.
    grid_->resizeColumnsToContents();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->resizeRowsToContents();
    // The table is fixed to its frame plus the height of every row, so all rows show with no
    // scroll bar and no empty space; for example, six rows of 24 pixels and a 1-pixel frame give 2
    // + 144 = 146.
    int height = 2 * grid_->frameWidth();
    for (int r = 0; r < grid_->rowCount(); ++r)
        height += grid_->rowHeight(r);
    grid_->setFixedHeight(height);

    auto* contact = new QLabel(QStringLiteral("Подбор и расчет оконной и дверной фурнитуры.\n"
                                              "По вопросам работы программы и обновлению каталога\n"
                                              "обращайтесь к поставщику фурнитуры, выдавшему каталог."),
                               this);
    contact->setObjectName(QStringLiteral("ContactLabel"));
    contact->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkBut"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* head = new QHBoxLayout;
    head->addWidget(icon);
    head->addWidget(product, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(grid_);
    layout->addWidget(contact);
    layout->addLayout(buttons);
    // The dialog keeps its preferred size but is never narrower than 360 pixels; the height comes
    // from the size hint alone.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

// Centres on the parent window, then runs modally; the result of exec is not used.
void TAboutDlg::Execute() {
    CenterOn(*this, parentWidget());
    exec();
}

// The dialog lives on the stack for one showing, owned by the main frame; the command always
// reports success.
QX_DIALOG_COMMAND(AboutItem, [](TMainForm& frame, const QString&) {
    TAboutDlg dialog(&frame);
    dialog.Execute();
    return true;
})

}  // namespace qx
