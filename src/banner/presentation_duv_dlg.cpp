// presentation_duv_dlg.cpp — the supplier and maker blocks of the presentation window. The firms,
// their addresses and logos are invented for the demo supplier DUV.
#include "banner/presentation_duv_dlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "banner/white_window.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

namespace {

// Style of the pale line or list under each firm's contacts.
const char* const kPaleStyle = "background: #eaf1f8; border-radius: 3px; padding: 4px 8px;";

// Draws the SVG resource scaled into a transparent 72×72 pixmap and puts it in a top-aligned
// label.
QLabel* logo(const QString& resource, QWidget* parent) {
    QSvgRenderer svg(resource);
    QPixmap pixmap(72, 72);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    svg.render(&painter);
    // The painter is ended before the pixmap is handed to the label.
    painter.end();
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    return label;
}

// Plain text keeps characters such as '<' from being read as markup. The text wraps and can be
// selected with the mouse, and objectName is set only when given.
QLabel* text(const QString& value, QWidget* parent, const char* objectName = nullptr) {
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (objectName) label->setObjectName(QString::fromLatin1(objectName));
    return label;
}

// One block: the firm's name in bold, its logo, its contact lines and a pale line or list.
QFrame* block(QWidget* parent, const char* objectName, const QString& logoResource, const QString& name,
              const QStringList& contacts, const QString& pale) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(objectName));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(14);
    // The logo spans rows 0–2 of column 0; the name, contacts and pale line fill rows 0, 1 and 2
    // of column 1.
    grid->addWidget(logo(logoResource, frame), 0, 0, 3, 1);
    QLabel* title = text(name, frame);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    title->setFont(bold);
    grid->addWidget(title, 0, 1);
    // All contact lines go into one label, joined by line breaks.
    grid->addWidget(text(contacts.join(QLatin1Char('\n')), frame), 1, 1);
    QLabel* paleLabel = text(pale, frame);
    paleLabel->setStyleSheet(QString::fromLatin1(kPaleStyle));
    grid->addWidget(paleLabel, 2, 1);
    // Column 1 takes the spare width, so the texts wrap there while the logo column keeps its
    // size.
    grid->setColumnStretch(1, 1);
    return frame;
}

}  // namespace

TPresentationDUVDlg::TPresentationDUVDlg(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("PresentationDUVDlg"));
    setWindowTitle(QStringLiteral("DUV"));
    // The content layout goes on the returned frame, because the dialog itself already holds the
    // layout around that frame.
    QFrame* border = MakeWhiteBoxWindow(*this);

    auto* layout = new QVBoxLayout(border);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(12);

    // The "\n" puts the name on a second line of its own; the object name lets the label be found.
    QLabel* headline = text(QStringLiteral("Система автоматизированного подбора фурнитуры\nDUV"), border, "HeadLab");
    headline->setAlignment(Qt::AlignCenter);
    QFont big = headline->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.35);
    headline->setFont(big);
    headline->setStyleSheet(QStringLiteral("color: #12355b;"));
    layout->addWidget(headline);

    // Supplier block: its pale part is a single line.
    layout->addWidget(block(border, "SupplierPanel", QStringLiteral(":/banner/duv_logo.svg"),
                            QStringLiteral("ООО «ДУВ-Снаб»"),
                            {QStringLiteral("620000, г. Заречный, ул. Оконная, д. 12"),
                             QStringLiteral("Тел.: +7 (000) 555-12-34, факс: +7 (000) 555-12-35"),
                             QStringLiteral("E-mail: sale@duv.example"), QStringLiteral("www.duv.example")},
                            QStringLiteral("Поставка фурнитуры марки «DUV» ")));
    // Maker block: its pale part is a bullet list, one line per item.
    layout->addWidget(block(border, "MakerPanel", QStringLiteral(":/banner/tarkon_logo.svg"),
                            QStringLiteral("ООО «Таркон» — разработчик программы"),
                            {QStringLiteral("620000, г. Заречный, пр. Строителей, д. 7, офис 3"),
                             QStringLiteral("Тел.: +7 (000) 555-77-00"),
                             QStringLiteral("E-mail: support@tarkon.example"), QStringLiteral("www.tarkon.example")},
                            QStringLiteral("• программы для производителей и дилеров окон и дверей\n"
                                           "• каталоги фурнитуры поставщиков: ведение и обновление\n"
                                           "• внедрение, обучение и сопровождение")));

    // The note breaks at fixed points, with a space before each break.
    QLabel* footnote =
        text(QStringLiteral("* При подборе фурнитуры следует учитывать диаграммы применения и допустимые \n"
                            "соотношения сторон в соответствии с официальной технической документацией \n"
                            "производителя фурнитуры"),
             border, "FootnoteLab");
    QFont small = footnote->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    footnote->setFont(small);
    footnote->setStyleSheet(QStringLiteral("color: #505050;"));
    layout->addWidget(footnote);

    ok_ = new QPushButton(QStringLiteral("OK"), border);
    ok_->setObjectName(QStringLiteral("OkBut"));
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    ok_->setMinimumWidth(90);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The width is fixed, so the height follows from how the labels wrap; Execute computes it.
    setFixedWidth(560);
}

void TPresentationDUVDlg::Execute() {
    // adjustSize runs before centring, so the window is centred at its final height, which the
    // wrapped labels give only for the fixed width.
    adjustSize();
    CenterOn(*this, parentWidget());
    ok_->setFocus();
    exec();
}

}  // namespace qx
