// simple_pos_prop_dlg.h — TSimplePosPropDlg ("Новая позиция"): the position dialog. The user picks
// one of eight construction figures, the product type and the sizes; the dialog fills a freshly
// created position and builds its sash polygons. The hardware comes afterwards in TSetFurnDlg.
//
//   std::unique_ptr<TqxfConstruction> position = order.NewPosition();
//   if (TSimplePosPropDlg(this).Execute(order, position.get())) …   // sashes built, no hardware yet
#pragma once
#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace qx {

class TqxfConstruction;
class TqxfOrder;

// The figures of a new position, in scroll order.
inline constexpr int kFigureCount = 8;
inline constexpr int kArchFigure = 7;

// The name a figure adds to the product type ("Комплект стандартный" … "Комплект арка").
QString FigureName(int figure);
// The 86 × 86 picture of a figure: its sashes as filled shapes.
QPixmap FigureImage(int figure);

class TSimplePosPropDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSimplePosPropDlg(QWidget* owner = nullptr);

    // Fills the dialog for a new position of the order, shows it modally and on OK fills the
    // position and builds its sashes. False without a position, on Cancel (the position untouched)
    // and when filling failed (the position restored, the error shown).
    bool Execute(const TqxfOrder& order, TqxfConstruction* position);

    // --- The steps of Execute, for tests that drive the dialog without its modal loop ---
    void Fill(const TqxfOrder& order);
    // OK's work on the position; false after the error box. A position whose built sashes would
    // not measure the width and height shown (two sash widths that do not add up to the width, a
    // figure size beyond the position) is refused and restored.
    bool Apply(const TqxfOrder& order, TqxfConstruction& position);

    // --- Controls, for tests ---
    int Figure() const;
    void SetFigure(int figure);
    QLineEdit* WidthEdit() const { return widthEdit_; }
    QLineEdit* HeightEdit() const { return heightEdit_; }
    QLineEdit* XEdit() const { return hxEdit_; }
    QLineEdit* YEdit() const { return hyEdit_; }
    QLineEdit* RadiusEdit() const { return radiusEdit_; }
    QLineEdit* NameEdit() const { return nameEdit_; }
    QLineEdit* PosNoEdit() const { return posNoEdit_; }
    QComboBox* ObjTypeCombo() const { return objTypeCombo_; }
    // Leaving the radius edit: the arch radius rule.
    void RadiusExit();

    // An edit's number as the dialog reads it: a decimal text rounded to the nearest integer
    // (ties to even), an empty one 0; raises TqxfError for a text that is not a number.
    static int ReadInteger(const QLineEdit& edit);
    static double ReadReal(const QLineEdit& edit);

public slots:
    // OK: closes only when the sizes shown build a position of exactly the width and height shown.
    void accept() override;

private:
    void figureChanged();
    void widthChanged();
    void xChanged();
    void yChanged();
    void radiusChanged();
    void archRadiusRule();
    // Sets an edit's text without its change reaction.
    void setQuietly(QLineEdit* edit, double value, int decimals = 0);
    void enable(QLineEdit* edit, bool enabled);

    const TqxfOrder* order_ = nullptr;  // while Execute runs
    int defaultWidth_ = 700;
    int defaultHeight_ = 1400;
    QLineEdit *posNoEdit_, *nameEdit_, *numEdit_, *widthEdit_, *heightEdit_, *hxEdit_, *hyEdit_, *radiusEdit_;
    QComboBox* objTypeCombo_;
    QScrollBar* figScroll_;
    QLabel* figImage_;
};

}  // namespace qx
