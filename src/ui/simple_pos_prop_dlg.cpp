// simple_pos_prop_dlg.cpp — the position dialog: figures, coupled sizes, filling the position.
#include "ui/simple_pos_prop_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>
#include <iterator>

#include "common/error.h"
#include "common/format.h"
#include "common/geometry.h"
#include "common/messages.h"
#include "construction/construction.h"
#include "documents/order.h"
#include "shell/setup.h"
#include "ui/widgets/dialog_buttons.h"
#include "ui/widgets/input_names.h"
#include "ui/widgets/number_edit.h"

namespace qx {

namespace {

// Indexed by figure. The paired entries share a name because, as FigureImage draws them, each pair
// differs only in which side is mirrored.
const char* const kFigureNames[kFigureCount] = {
    "Комплект стандартный", "Комплект штульповый",  "Комплект штульповый",  "Комплект трапеция",
    "Комплект трапеция",    "Комплект треугольный", "Комплект треугольный", "Комплект арка",
};

// Indexed by the type combo: 0 window, 1 door with a threshold.
const char* const kObjTypePrefixes[2] = {"Окно: ", "Дверь с порогом: "};

// Figures 1 and 2 are the two-sash shapes, and only they couple X and Y so that the two add up to
// the width.
bool twoSashes(int figure) {
    return figure == 1 || figure == 2;
}

// The picture of the current figure is the keyboard's figure chooser: a Tab stop whose arrow keys
// step through the figures exactly as the scroll bar's arrows do, framed while it has the focus.
class FigurePicture : public QLabel {
public:
    FigurePicture(QScrollBar* scroll, QWidget* parent) : QLabel(parent), scroll_(scroll) {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Any Ctrl, Alt or Shift combination goes to QLabel unchanged, as do keys that have no
        // slider action.
        const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == 0;
        QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
        if (plain) switch (event->key()) {
                case Qt::Key_Left:
                case Qt::Key_Up:
                    action = QAbstractSlider::SliderSingleStepSub;
                    break;
                case Qt::Key_Right:
                case Qt::Key_Down:
                    action = QAbstractSlider::SliderSingleStepAdd;
                    break;
                case Qt::Key_PageUp:
                    action = QAbstractSlider::SliderPageStepSub;
                    break;
                case Qt::Key_PageDown:
                    action = QAbstractSlider::SliderPageStepAdd;
                    break;
                case Qt::Key_Home:
                    action = QAbstractSlider::SliderToMinimum;
                    break;
                case Qt::Key_End:
                    action = QAbstractSlider::SliderToMaximum;
                    break;
                default:
                    break;
            }
        if (action == QAbstractSlider::SliderNoAction) {
            QLabel::keyPressEvent(event);
            return;
        }
        // Acting through the scroll bar keeps its range clamping and fires its valueChanged, so a
        // key press redraws the figure exactly as a click on the bar does.
        scroll_->triggerAction(action);
        event->accept();
    }

    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (!hasFocus()) return;
        QPainter painter(this);
        // A dotted frame in the highlight colour, inset 4 px, marks the focus, since a label draws
        // none of its own.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(4, 4, -4, -4));
    }

private:
    QScrollBar* scroll_;
};

}  // namespace

QString FigureName(int figure) {
    // An out-of-range figure gives an empty name, not a crash.
    return figure >= 0 && figure < kFigureCount ? QString::fromUtf8(kFigureNames[figure]) : QString();
}

// Draws an 86×86 thumbnail with a 70 px shape at an 8 px margin. The handle mark is a 3 px
// vertical stroke 10 px long.
QPixmap FigureImage(int figure) {
    QPixmap pixmap(86, 86);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    painter.setBrush(QColor(150, 200, 235));
    const QRectF box(8, 8, 70, 70);
    auto handle = [&painter](QPointF at) {
        painter.save();
        painter.setPen(QPen(QColor(40, 40, 40), 3));
        painter.drawLine(at, at + QPointF(0, 10));
        painter.restore();
    };
    switch (figure) {
        case 1:
        case 2: {
            const QRectF left(box.left(), box.top(), box.width() / 2, box.height());
            const QRectF right(box.center().x(), box.top(), box.width() / 2, box.height());
            painter.drawRect(left);
            painter.drawRect(right);
            // The mullion between them, the handle on the active sash.
            painter.fillRect(QRectF(box.center().x() - 2, box.top(), 4, box.height()), QColor(40, 40, 40));
            // Figure 1 puts the handle on the right sash and figure 2 on the left, matching the
            // right-active and left-active sash modes that Apply sets.
            handle(figure == 1 ? QPointF(right.right() - 6, box.center().y() - 5)
                               : QPointF(left.left() + 6, box.center().y() - 5));
            break;
        }
        case 3:
        case 4: {
            // Figure 3 lowers the left edge of the top by 28 px; figure 4 lowers the right edge
            // instead.
            const bool leftLower = figure == 3;
            const QPolygonF shape{QPointF(box.left(), leftLower ? box.top() + 28 : box.top()),
                                  QPointF(box.right(), leftLower ? box.top() : box.top() + 28), box.bottomRight(),
                                  box.bottomLeft()};
            painter.drawPolygon(shape);
            break;
        }
        case 5:
        case 6: {
            // Figure 5 keeps the vertical side on the right; figure 6 keeps it on the left.
            const bool verticalRight = figure == 5;
            const QPolygonF shape{verticalRight ? box.topRight() : box.topLeft(), box.bottomRight(), box.bottomLeft()};
            painter.drawPolygon(shape);
            break;
        }
        case kArchFigure: {
            QPainterPath path;
            path.moveTo(box.bottomLeft());
            path.lineTo(box.left(), box.top() + 35);
            // The sides rise to mid-height, 35 of 70 px. The arc over the full width starts at
            // 180° and sweeps -180°, which draws the upper semicircle.
            path.arcTo(QRectF(box.left(), box.top(), box.width(), 70), 180, -180);
            path.lineTo(box.bottomRight());
            path.closeSubpath();
            painter.drawPath(path);
            break;
        }
        // Figure 0 and any unknown value draw a plain one-sash rectangle with its handle.
        default:
            painter.drawRect(box);
            handle(QPointF(box.right() - 6, box.center().y() - 5));
            break;
    }
    return pixmap;
}

TSimplePosPropDlg::TSimplePosPropDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("SimplePosPropDlg"));
    setWindowTitle(QStringLiteral("Новая позиция"));
    // The frame keeps only its title, with no system buttons, so the dialog closes through OK,
    // Cancel or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto lineEdit = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    posNoEdit_ = lineEdit("PosNoEdit");
    nameEdit_ = lineEdit("NameEdit");
    numEdit_ = NewDecimalEdit(this, QStringLiteral("NumEdit"), 5, 0);
    widthEdit_ = NewDecimalEdit(this, QStringLiteral("WidthEdit"), 5, 0);
    heightEdit_ = NewDecimalEdit(this, QStringLiteral("HeightEdit"), 5, 0);
    hxEdit_ = NewDecimalEdit(this, QStringLiteral("HXEdit"), 5, 1);
    hyEdit_ = NewDecimalEdit(this, QStringLiteral("HYEdit"), 5, 0);
    radiusEdit_ = NewDecimalEdit(this, QStringLiteral("RadiusEdit"), 5, 1);
    objTypeCombo_ = new TCaptionedComboBox(this);
    objTypeCombo_->setObjectName(QStringLiteral("ObjTypeCombo"));
    objTypeCombo_->addItems({QStringLiteral("Окно"), QStringLiteral("Дверь с порогом")});
    figScroll_ = new QScrollBar(Qt::Vertical, this);
    figScroll_->setObjectName(QStringLiteral("FigScroll"));
    // The scroll bar value is the figure index itself; a page step moves three figures.
    figScroll_->setRange(0, kFigureCount - 1);
    figScroll_->setPageStep(3);
    // The picture gets the scroll bar so that its arrow keys move this bar.
    figImage_ = new FigurePicture(figScroll_, this);
    figImage_->setObjectName(QStringLiteral("FigImage"));
    figImage_->setFixedSize(137, 115);
    figImage_->setAlignment(Qt::AlignCenter);
    figImage_->setFrameShape(QFrame::StyledPanel);
    figImage_->setStyleSheet(QStringLiteral("background: white"));

    auto* grid = new QGridLayout;
    // Each caption becomes the buddy of its field, so its & shortcut focuses the field and
    // enable() can find it again.
    auto label = [this, grid](const char* text, QWidget* field, int row, int column, bool bold = false, int span = 1) {
        auto* caption = new QLabel(QString::fromUtf8(text), this);
        caption->setBuddy(field);
        if (bold) {
            QFont font = caption->font();
            font.setBold(true);
            caption->setFont(font);
        }
        grid->addWidget(caption, row, column);
        grid->addWidget(field, row, column + 1, 1, span);
    };
    label("&Позиция №", posNoEdit_, 0, 0, true);
    label("&Кол-во, комп.", numEdit_, 0, 2);
    label("&Наименование", nameEdit_, 1, 0, false, 3);
    label("Тип &изделия", objTypeCombo_, 2, 0, false, 3);

    auto* sizes = new QGridLayout;
    auto sizeRow = [this, sizes](const char* text, QLineEdit* edit, int row) {
        auto* caption = new QLabel(QString::fromUtf8(text), this);
        caption->setBuddy(edit);
        sizes->addWidget(caption, row, 0);
        sizes->addWidget(edit, row, 1);
    };
    sizeRow("Размер &B", widthEdit_, 0);
    sizeRow("Размер &H", heightEdit_, 1);
    sizeRow("Размер &X", hxEdit_, 2);
    sizeRow("Размер &Y", hyEdit_, 3);
    sizeRow("Радиус &R", radiusEdit_, 4);
    auto* typeCaption = new QLabel(QStringLiteral("&Тип"), this);
    typeCaption->setBuddy(figImage_);
    auto* figure = new QGridLayout;
    figure->addWidget(typeCaption, 0, 0, 1, 2);
    figure->addWidget(figImage_, 1, 0);
    figure->addWidget(figScroll_, 1, 1);

    auto* middle = new QHBoxLayout;
    middle->addLayout(figure);
    middle->addSpacing(16);
    middle->addLayout(sizes);
    middle->addStretch();

    const TDialogButtons buttons = NewDialogButtons(*this, QStringLiteral("&OK"), QStringLiteral("&Cancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(middle);
    layout->addStretch();
    layout->addLayout(buttons.Row);
    setFixedSize(398, 282);
    // Tab goes row by row as the eye reads: the heading fields, the figure, its sizes, the buttons.
    QWidget* const tabOrder[] = {posNoEdit_,  numEdit_, nameEdit_, objTypeCombo_, figImage_,  widthEdit_,
                                 heightEdit_, hxEdit_,  hyEdit_,   radiusEdit_,   buttons.Ok, buttons.Cancel};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    NameInputsByTheirLabels(*this);

    // The reactions are connected only after every control is built and ranged, so building does
    // not fire them.
    connect(figScroll_, &QScrollBar::valueChanged, this, &TSimplePosPropDlg::figureChanged);
    connect(widthEdit_, &QLineEdit::textChanged, this, &TSimplePosPropDlg::widthChanged);
    connect(hxEdit_, &QLineEdit::textChanged, this, &TSimplePosPropDlg::xChanged);
    connect(hyEdit_, &QLineEdit::textChanged, this, &TSimplePosPropDlg::yChanged);
    connect(radiusEdit_, &QLineEdit::textChanged, this, &TSimplePosPropDlg::radiusChanged);
    connect(radiusEdit_, &QLineEdit::editingFinished, this, &TSimplePosPropDlg::RadiusExit);
}

int TSimplePosPropDlg::ReadInteger(const QLineEdit& edit) {
    // Rounds to nearest under the default rounding mode, which sends halves to even: "2.5" gives 2
    // and "3.5" gives 4.
    return static_cast<int>(std::nearbyint(ReadReal(edit)));
}

double TSimplePosPropDlg::ReadReal(const QLineEdit& edit) {
    // A blank field reads as 0; only non-blank text that does not parse throws TqxfError.
    const QString text = edit.text().trimmed();
    if (text.isEmpty()) return 0;
    long double value = 0;
    if (!TryParseFloat(text, value)) throw TqxfError(Format("'%s' не является числом!", text));
    return static_cast<double>(value);
}

int TSimplePosPropDlg::Figure() const {
    return figScroll_->value();
}

void TSimplePosPropDlg::SetFigure(int figure) {
    figScroll_->setValue(figure);
}

void TSimplePosPropDlg::Fill(const TqxfOrder& order) {
    numEdit_->setText(QStringLiteral("1"));
    // The number proposed is the next one, padded to three digits: an order with 4 positions gives
    // "005".
    posNoEdit_->setText(Format("%.3d", order.Count() + 1));
    nameEdit_->setText(QString::fromUtf8(kFigureNames[0]));
    const int type = Setup().DefFurnSysGroup;
    // Only setup values 0 and 1 select a type; any other value leaves the combo with no selection,
    // and the defaults are then those of a window.
    objTypeCombo_->setCurrentIndex(type == 0 || type == 1 ? type : -1);
    const bool door = objTypeCombo_->currentIndex() == 1;
    // A door starts at 900×2100 and anything else at 700×1400. These defaults are what
    // figureChanged writes into the sizes.
    defaultWidth_ = door ? 900 : 700;
    defaultHeight_ = door ? 2100 : 1400;
    // Called directly because the scroll bar may already hold the figure, and then no valueChanged
    // would reset the sizes and the name.
    figureChanged();
}

bool TSimplePosPropDlg::Execute(const TqxfOrder& order, TqxfConstruction* position) {
    if (!position) return false;
    Fill(order);
    // The order is set only while the loop runs, so accept() can check the values against it; the
    // position itself is changed only after OK, by Apply.
    order_ = &order;
    const int result = exec();
    order_ = nullptr;
    if (result != QDialog::Accepted) return false;
    return Apply(order, *position);
}

bool TSimplePosPropDlg::Apply(const TqxfOrder& order, TqxfConstruction& position) {
    // The snapshot is taken first so that any throw below, from parsing or from geometry, puts the
    // position back.
    TSpecStream backup;
    try {
        position.Backup(backup);
        // The arch rule may raise the radius shown before the sizes are read.
        archRadiusRule();
        position.PosNo = posNoEdit_->text();
        position.PosName = nameEdit_->text();
        position.Quantity = ReadInteger(*numEdit_);
        TSizeRec sizes;
        sizes.W = ReadInteger(*widthEdit_);
        sizes.H = ReadInteger(*heightEdit_);
        sizes.Figure = static_cast<uint8_t>(Figure());
        sizes.R1 = sizes.R2 = static_cast<float>(ReadReal(*radiusEdit_));
        sizes.X = ReadInteger(*hxEdit_);
        sizes.Y = ReadInteger(*hyEdit_);
        // Figure 1 maps to right-active and figure 2 to left-active; every other figure is one
        // sash.
        position.FlugelMode = Figure() == 1 ? kTwoSashesRightActive : Figure() == 2 ? kTwoSashesLeftActive : kOneSash;
        // With no type selected (-1), the position is stored as type 0.
        position.ObjType = static_cast<uint8_t>(std::max(0, objTypeCombo_->currentIndex()));
        // The order's defaults are given before the geometry is built, and the geometry uses the
        // order's DornType.
        order.GiveDefaults(position);
        position.BuildGeometry(sizes, order.DornType);
        // The sizes shown are the sizes saved: dependent sizes that do not fit them are refused.
        int32_t width = 0, height = 0;
        position.GetSize(width, height);
        if (width != sizes.W || height != sizes.H)
            throw TqxfError(
                Format("Размеры X, Y и R не сходятся с размерами изделия: получается %d x %d вместо %d x %d!", width,
                       height, sizes.W, sizes.H));
        return true;
    } catch (const std::exception& e) {
        const QString text = ExceptionText(e);
        try {
            // If Backup itself threw, the snapshot is empty and there is nothing to restore. An
            // error while restoring is swallowed so that the first error is the one shown.
            if (backup.Size() > 0) position.Restore(backup);
        } catch (const std::exception&) {
        }
        ShowError(text);
        return false;
    }
}

void TSimplePosPropDlg::accept() {
    if (order_) {
        // OK is tried on a throwaway construction of the order. A failure shows its error and
        // keeps the dialog open; without an order the dialog closes unchecked.
        TqxfConstruction trial(order_);
        if (!Apply(*order_, trial)) return;
    }
    QDialog::accept();
}

void TSimplePosPropDlg::setQuietly(QLineEdit* edit, double value, int decimals) {
    // Signals are blocked so this write does not start the coupled reactions again.
    const QSignalBlocker block(edit);
    // Zero decimals write a whole number rounded half away from zero (350.5 gives 351); any other
    // count writes one decimal.
    edit->setText(decimals == 0 ? QString::number(static_cast<long long>(std::llround(value))) : Format("%.1f", value));
}

void TSimplePosPropDlg::enable(QLineEdit* edit, bool enabled) {
    edit->setEnabled(enabled);
    // Captions are found through their buddy, so a disabled field's caption and its shortcut are
    // greyed with it.
    for (QLabel* caption : findChildren<QLabel*>())
        if (caption->buddy() == edit) caption->setEnabled(enabled);
}

// A change of figure resets every size to the defaults, discarding what was typed.
void TSimplePosPropDlg::figureChanged() {
    const int figure = Figure();
    figImage_->setPixmap(FigureImage(figure));
    setQuietly(widthEdit_, defaultWidth_);
    setQuietly(heightEdit_, defaultHeight_);
    enable(heightEdit_, true);
    const int w = defaultWidth_;
    if (twoSashes(figure)) {
        // The width is split so that X+Y equals it; an odd width such as 701 would give 350 and
        // 351.
        setQuietly(hxEdit_, w / 2);
        setQuietly(hyEdit_, w - w / 2);
        setQuietly(radiusEdit_, 0, 1);
        enable(hxEdit_, true);
        enable(hyEdit_, true);
        enable(radiusEdit_, false);
    } else if (figure == 3 || figure == 4) {
        // A trapezoid starts with X at half the default height, 700 for 1400; Y is not used.
        setQuietly(hxEdit_, defaultHeight_ / 2);
        setQuietly(hyEdit_, 0);
        setQuietly(radiusEdit_, 0, 1);
        enable(hxEdit_, true);
        enable(hyEdit_, false);
        enable(radiusEdit_, false);
    } else if (figure == kArchFigure) {
        setQuietly(hxEdit_, 0, 1);
        setQuietly(hyEdit_, 0);
        enable(hxEdit_, true);
        enable(hyEdit_, false);
        enable(radiusEdit_, true);
        // The radius's own reaction then raises the arch to a semicircle.
        radiusEdit_->setText(Format("%.1f", w / 2.0));
    } else {
        setQuietly(hxEdit_, 0);
        setQuietly(hyEdit_, 0);
        setQuietly(radiusEdit_, 0, 1);
        enable(hxEdit_, false);
        enable(hyEdit_, false);
        enable(radiusEdit_, false);
    }
    // A type outside 0 and 1 gives the figure name with no prefix; the cursor is put at 0 so the
    // start of a long name is visible.
    const int type = objTypeCombo_->currentIndex();
    nameEdit_->setText((type == 0 || type == 1 ? QString::fromUtf8(kObjTypePrefixes[type]) : QString()) +
                       FigureName(figure));
    nameEdit_->setCursorPosition(0);
}

void TSimplePosPropDlg::widthChanged() {
    // Reading errors while typing are ignored; the fields stay as they are until the text parses.
    try {
        const int w = ReadInteger(*widthEdit_);
        if (Figure() == kArchFigure) {
            // A semicircle over the new width: the rise follows the radius, so that the height stays the one shown.
            setQuietly(radiusEdit_, w / 2.0, 1);
            setQuietly(hxEdit_, static_cast<double>(ArcRise(w / 2.0, w)), 1);
        } else if (twoSashes(Figure())) {
            setQuietly(hxEdit_, w / 2);
            // Called by hand because the quiet write of X fires no signal, and Y must follow the
            // new split.
            xChanged();
        }
    } catch (const TqxfError&) {
    }
}

void TSimplePosPropDlg::xChanged() {
    try {
        const double w = ReadInteger(*widthEdit_);
        if (Figure() == kArchFigure) {
            const double x = ReadReal(*hxEdit_);
            // X above half the width is pulled back to w/2, and the second pass then sets the
            // radius; it ends there because X now equals w/2.
            if (x <= w / 2) {
                setQuietly(radiusEdit_, static_cast<double>(ArcRadius(x, w)), 1);
            } else {
                setQuietly(hxEdit_, w / 2, 1);
                xChanged();
            }
        } else if (twoSashes(Figure())) {
            const int x = ReadInteger(*hxEdit_);
            // Y follows only while X is below the width: width 700 with X 300 gives Y 400, while X
            // 800 leaves Y unchanged.
            if (w > x) setQuietly(hyEdit_, w - x);
        }
    } catch (const TqxfError&) {
    }
}

void TSimplePosPropDlg::yChanged() {
    try {
        if (!twoSashes(Figure())) return;
        const int w = ReadInteger(*widthEdit_);
        const int y = ReadInteger(*hyEdit_);
        // The mirror of the X rule: width 700 with Y 250 gives X 450, and a Y not below the width
        // leaves X unchanged.
        if (y < w) setQuietly(hxEdit_, w - y);
    } catch (const TqxfError&) {
    }
}

void TSimplePosPropDlg::radiusChanged() {
    try {
        if (Figure() != kArchFigure) return;
        // Reached also when figureChanged writes the radius without blocking signals; that is how
        // an arch gets its X.
        setQuietly(hxEdit_, static_cast<double>(ArcRise(ReadReal(*radiusEdit_), ReadInteger(*widthEdit_))), 1);
    } catch (const TqxfError&) {
    }
}

void TSimplePosPropDlg::archRadiusRule() {
    if (Figure() != kArchFigure) return;
    const double w = ReadInteger(*widthEdit_);
    // A radius below half the width is raised to w/2, so width 700 with radius 200 becomes 350.0.
    // The write is not quiet, so radiusChanged recomputes X.
    if (ReadReal(*radiusEdit_) < w / 2) radiusEdit_->setText(Format("%.1f", w / 2));
}

void TSimplePosPropDlg::RadiusExit() {
    try {
        // Parse errors are dropped here when focus leaves the field, while Apply runs the same
        // rule and lets them through.
        archRadiusRule();
    } catch (const TqxfError&) {
    }
}

}  // namespace qx
