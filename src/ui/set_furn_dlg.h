// set_furn_dlg.h — TSetFurnDlg ("Фурнитура"): the sash hardware dialog. For one position it chooses,
// sash by sash, the hardware system, keeper system, cover colour, profile parameters, the main kit
// and the components (hinges, handle, lock, cylinder, door closer, latches) with their options and
// the handle height, tries them on a preview copy drawn as a sketch, resolves them into articles
// with prices ("Спецификация") and takes additional kits ("Доп. комплектация").
//
// The order window calls it for a new position (after the position dialog) and for a working copy
// of an existing one:
//
//   TSetFurnDlg dialog(this);
//   if (dialog.Execute(position.get(), order)) …   // the position now holds the chosen hardware
//
// Execute edits the construction in place and never touches the order's list of positions. The
// order gives the defaults of a position without hardware (material, rebate, mullion and opening
// types, the handle of the active sash) and, while the dialog is open, the pricing context: prices
// are in the order's currency and rates. The construction changes only when the choices are applied
// (the "Спецификация" tab, OK), by hand-made lines and, with "Не пересчитывать комплект" ticked, by
// the repricing at OK; a failed application puts it back as it was and leaves the dialog open.
#pragma once
#include <QDialog>
#include <array>
#include <memory>

#include "catalog/kit_lists.h"
#include "construction/furn_comp.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace qx {

class LookupCombo;
class PricingContextScope;
class TCatalogGridModel;
class TDopComplectPage;
class TFurnSpecPage;
class TOptionInspector;
class TSketchView;
class TqxfConstruction;
class TqxfFlugel;
class TqxfOrder;

class TSetFurnDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSetFurnDlg(QWidget* owner = nullptr);
    ~TSetFurnDlg() override;

    // Fills the dialog for the construction, shows it modally and returns true when it was closed
    // with OK and the construction holds the chosen hardware. Without a construction: the error
    // "Указатель на текущий объект = nil!" and false. A kit whose hardware system the catalog lacks
    // raises TqxfError to the caller. Whatever the result, the lists' filters are removed and the
    // profile width and thickness become the settings' defaults.
    bool Execute(TqxfConstruction* construction, const TqxfOrder& order);

    // --- The steps of Execute, for tests that drive the dialog without its modal loop ---
    // Opening: fills every control from the construction and the order (false without one).
    bool Fill(TqxfConstruction* construction, const TqxfOrder& order);
    // The dialog became active: the first tab and the handle height controls.
    void FormActivate();
    // After closing: filters removed, DefProfWidth and DefProfThickness written.
    void Finish();

    // --- Commands and reactions, named after the system's handlers ---
    // OK: with NoRecalcCheck the construction is only repriced, otherwise TryApply; closes on success.
    void OkButClick();
    // Checks the kits and applies all choices to the construction; on failure it is put back, the
    // error shown, and the result false.
    bool TryApply();
    // Applies the component IDs and handle heights to the preview copy and redraws the sketch.
    void UpdatePreview();
    // Shows the other sash's choices.
    void LeftFlugelRadioClick();
    void RightFlugelRadioClick();
    // The handle height check box (ticked by the user presets half the rebate height).
    void UserDefineHeightCheckClick(bool byUser = true);
    // Entering "Спецификация": TryApply, the first tab again on failure, the list filled.
    void SpecificationTabShow();

    // --- State, for the order window and tests ---
    TqxfConstruction* Construction() const { return construction_; }
    const TqxfConstruction* Preview() const { return preview_.get(); }
    // A sash slot: 0 left, 1 right (the controls are stored into the current one first).
    const TFurnChoice& Slot(int sash);
    bool RightSashCurrent() const { return rightCurrent_; }
    const TKitListContext& ListContext() const { return context_; }
    LookupCombo* ComponentCombo(TKitCategory category) const { return components_[size_t(category)]; }
    // Why the last kit list that was to drop down stayed empty; empty while the lists show rows.
    QString EmptyListHint() const;

public slots:
    // OK, Enter on the default button: OkButClick.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMainTab(QWidget* page);
    void connectReactions();
    TqxfFlugel& currentSash() const;
    TFurnChoice& currentSlot() { return slots_[rightCurrent_ ? 1 : 0]; }
    void storeSlot(TFurnChoice& slot);
    void loadSlot(const TFurnChoice& slot);
    void fillPropertyCategory(TKitCategory category);
    void fillAllProperties(bool keepShown);
    void showPropertyValues(const QStringList& lines);
    void showSize();
    // A change of hardware system: its group and family; the keeper system cleared. The user's
    // change shows a lookup's error, the opening lets it reach the caller.
    void systemChanged();
    void furnSysComboChange();
    void componentChanged(TKitCategory category);
    void switchSash(bool right);
    void updateHeightEdit();
    void applyToConstruction();
    // After the construction was put back from its snapshot: the article list filled again.
    void restored();
    void showDopComplectList();
    void showDopComplects(bool hasRows);
    // A kit list whose filter left no row: the reason in KitListHintLab.
    void explainEmptyList(TKitCategory category);

    TqxfConstruction* construction_ = nullptr;
    const TqxfOrder* order_ = nullptr;
    std::unique_ptr<TqxfConstruction> preview_;
    std::unique_ptr<PricingContextScope> pricing_;
    std::array<TFurnChoice, 2> slots_;
    bool rightCurrent_ = false;
    bool activated_ = false;
    TKitListContext context_;

    // Data sources of the lists.
    std::unique_ptr<TCatalogGridModel> systems_, keeperSystems_, colors_, falzList_, dornList_, stulpList_, openList_,
        kits_;

    QTabWidget* pc_;
    QLineEdit* posNoEdit_;
    QSpinBox* numEdit_;
    LookupCombo *furnSysCombo_, *profSysCombo_, *colorCombo_, *falzCombo_, *dornCombo_, *stulpTypeCombo_,
        *openTypeCombo_;
    QLineEdit *widthEdit_, *thicknessEdit_;
    std::array<LookupCombo*, kKitCategoryCount> components_{};
    QLabel *stulpTypeLab_, *latchLab_, *showLab_, *falzSizeLab_, *dopCompExistsLab_, *kitListHintLab_;
    QCheckBox* userDefineHeightCheck_;
    QSpinBox* userDefineHeightEdit_;
    QRadioButton *leftFlugelRadio_, *rightFlugelRadio_;
    TSketchView* paintBox_;
    TOptionInspector* di_;
    QCheckBox* noRecalcCheck_;
    QPushButton *okBut_, *cancelBut_;
    TDopComplectPage* dopPage_;
    TFurnSpecPage* specPage_;
};

}  // namespace qx
