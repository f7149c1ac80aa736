// set_furn_dlg.cpp — the sash hardware dialog: slots, lists, options, preview, application.
#include "ui/set_furn_dlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

#include "catalog/data_module.h"
#include "catalog/kit_options.h"
#include "catalog/lookups.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"
#include "common/text_utils.h"
#include "construction/construction.h"
#include "documents/order.h"
#include "selection/hardware_selection.h"
#include "shell/setup.h"
#include "ui/furn_spec_pages.h"
#include "ui/widgets/catalog_grid_model.h"
#include "ui/widgets/dialog_buttons.h"
#include "ui/widgets/input_names.h"
#include "ui/widgets/lookup_combo.h"
#include "ui/widgets/number_edit.h"
#include "ui/widgets/option_inspector.h"
#include "ui/widgets/sketch_view.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

namespace {

// Background colour for the highlighted component lists (kit and handle), set on both the Button
// and Base palette roles in buildMainTab.
const QColor kPaleYellow(255, 255, 225);

// The component lists: category, object name, label, rows shown, highlighted (bold, pale yellow).
struct ComponentList {
    TKitCategory Category;
    const char* Name;
    const char* Label;
    int Rows;
    bool Highlighted;
};
// The rows are in category order. explainEmptyList takes a list's label with
// kComponentLists[category], and buildMainTab adds the lists to the form in this order. Rows is
// the number of entries a drop-down shows at once.
const ComponentList kComponentLists[kKitCategoryCount] = {
    {kcKit, "ComplectCombo", "Осн. комплект", 20, true},   {kcHandle, "HandleCombo", "Ручка", 20, true},
    {kcHinge, "HingeCombo", "Комплект петель", 22, false}, {kcLock, "LockCombo", "Замок дверной", 20, false},
    {kcCylinder, "CylinderCombo", "Цилиндр", 20, false},   {kcDrive, "DriveCombo", "Доводчик", 20, false},
    {kcLatch, "LatchCombo", "Шпингалеты", 20, false},
};

// One caption per kit category, in the same order as kComponentLists. buildMainTab hands them to
// the option inspector in this order.
const char* const kCategoryCaptions[kKitCategoryCount] = {
    "Свойства комплекта", "Свойства ручки",     "Свойства петель",      "Свойства замка",
    "Свойства цилиндра",  "Свойства доводчика", "Свойства шпингалетов",
};

// Maps a category to its ID field in a slot. kcLatch and any value not listed fall to LatchID.
// Loops over 0..kKitCategoryCount-1 in storeSlot, loadSlot and Fill use this to move each list's
// key in and out of a slot, e.g. category kcHinge reads or writes HingeID.
QString& idOf(TFurnChoice& choice, int category) {
    switch (category) {
        case kcKit:
            return choice.ComplectID;
        case kcHandle:
            return choice.HandleID;
        case kcHinge:
            return choice.HingeID;
        case kcLock:
            return choice.LockID;
        case kcCylinder:
            return choice.CylinderID;
        case kcDrive:
            return choice.DriveID;
        default:
            return choice.LatchID;
    }
}

// Reuses the mutable overload. Only a const reference comes back, so nothing is written through
// the cast.
const QString& idOf(const TFurnChoice& choice, int category) {
    return idOf(const_cast<TFurnChoice&>(choice), category);
}

// A slot filled from a sash's kit record.
TFurnChoice slotOf(const TqxfFurnComp& kit) {
    // Dorn is not part of the kit record. Fill sets each slot's Dorn from its sash after this
    // copy.
    TFurnChoice slot;
    slot.ComplectID = kit.ComplectID;
    slot.HingeID = kit.HingeID;
    slot.HandleID = kit.HandleID;
    slot.LockID = kit.LockID;
    slot.CylinderID = kit.CylinderID;
    slot.DriveID = kit.DriveID;
    slot.LatchID = kit.LatchID;
    slot.UserHandleHeight = kit.UserHandleHeight;
    slot.HandleHeight = kit.HandleHeight;
    slot.Props = kit.Props;
    slot.DopComplects = kit.DopComplects;
    return slot;
}

// An integer key as a list shows it: its decimal text, nothing for 0.
QString integerKey(int32_t value) {
    // Example: 3 becomes "3", while 0 becomes an empty key, so the lookup list shows no selection
    // rather than a row keyed "0".
    return value != 0 ? QString::number(value) : QString();
}

QString profileText(float value) {
    // One decimal place, e.g. 68 is shown as "68.0".
    return Format("%.1f", value);
}

// The buddy ties the label to its input for mnemonic focus. The optional object name is given to
// labels that Fill enables or disables later.
QLabel* label(QWidget* parent, const char* text, QWidget* buddy, const char* name = nullptr) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    l->setBuddy(buddy);
    return l;
}

}  // namespace

// The catalog models are built first: the lookup combos made in buildMainTab keep pointers to
// them, and the extra-kit page takes the kits model.
TSetFurnDlg::TSetFurnDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("SetFurnDlg"));
    setWindowTitle(QStringLiteral("Фурнитура"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    TDM& dm = DM();
    // Each model wraps one data-module table. They live as long as the dialog, and Finish removes
    // the drop-down filters from four of them.
    systems_ = std::make_unique<TCatalogGridModel>(dm.T_SysList);
    keeperSystems_ = std::make_unique<TCatalogGridModel>(dm.T_SysProf);
    colors_ = std::make_unique<TCatalogGridModel>(dm.T_SysColor);
    // Adds a ColorName column looked up in T_Color, which colorCombo_ shows as its text.
    colors_->AddLookupField(QStringLiteral("ColorName"), QStringLiteral("ID"), dm.T_Color, QStringLiteral("Color"),
                            QStringLiteral("Name"));
    falzList_ = std::make_unique<TCatalogGridModel>(dm.T_FalzList);
    dornList_ = std::make_unique<TCatalogGridModel>(dm.T_DornList);
    stulpList_ = std::make_unique<TCatalogGridModel>(dm.T_StulpList);
    openList_ = std::make_unique<TCatalogGridModel>(dm.T_OpenList);
    kits_ = std::make_unique<TCatalogGridModel>(dm.T_FrnComp);

    pc_ = new QTabWidget(this);
    pc_->setObjectName(QStringLiteral("PC"));
    auto* mainPage = new QWidget(pc_);
    buildMainTab(mainPage);
    // The extra-kit page shares the kits_ model with the main tab's component lists.
    dopPage_ = new TDopComplectPage(*kits_, pc_);
    specPage_ = new TFurnSpecPage(pc_);
    pc_->addTab(mainPage, QStringLiteral("Основной комплект"));
    pc_->addTab(dopPage_, QStringLiteral("Доп. комплектация"));
    pc_->addTab(specPage_, QStringLiteral("Спецификация"));

    noRecalcCheck_ = new QCheckBox(QStringLiteral("Не пересчитывать комплект"), this);
    noRecalcCheck_->setObjectName(QStringLiteral("NoRecalcCheck"));
    // The "do not recalculate" check box is put at the left end of the OK/Cancel row.
    const TDialogButtons buttons = NewDialogButtons(*this, QStringLiteral("&OK"), QStringLiteral("&Cancel"));
    okBut_ = buttons.Ok;
    cancelBut_ = buttons.Cancel;
    auto* bottom = buttons.Row;
    bottom->insertWidget(0, noRecalcCheck_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(pc_, 1);
    layout->addLayout(bottom);

    // Runs after every label and input exists, so the whole form is covered. The signal wiring
    // comes last, once all widgets are built.
    GiveLabelsMnemonics(*this);
    NameInputsByTheirLabels(*this);
    connectReactions();
    // The dialog opens at least 1180 x 640, or larger if its layout asks for more.
    resize(sizeHint().expandedTo(QSize(1180, 640)));
}

TSetFurnDlg::~TSetFurnDlg() = default;

void TSetFurnDlg::buildMainTab(QWidget* page) {
    // The position.
    posNoEdit_ = new QLineEdit(page);
    posNoEdit_->setObjectName(QStringLiteral("PosNoEdit"));
    // Wide enough for ten digits plus 16 px of frame and padding.
    posNoEdit_->setMaximumWidth(posNoEdit_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    numEdit_ = NewIntegerEdit(page, QStringLiteral("NumEdit"), 0, 99999);
    auto* position = new QHBoxLayout;
    position->addWidget(label(page, "Позиция №", posNoEdit_));
    position->addWidget(posNoEdit_);
    position->addSpacing(16);
    position->addWidget(label(page, "Кол-во, комп.:", numEdit_));
    position->addWidget(numEdit_);
    position->addStretch();

    // Systems and profile.
    auto lookup = [page](const char* name, TCatalogGridModel& source, const char* key, const char* shown, int rows) {
        auto* combo = new LookupCombo(page);
        combo->setObjectName(QString::fromLatin1(name));
        combo->SetSource(&source, QString::fromLatin1(key), QString::fromLatin1(shown));
        combo->setMaxVisibleItems(rows);
        combo->setMinimumContentsLength(30);
        return combo;
    };
    furnSysCombo_ = lookup("FurnSysCombo", *systems_, "ID", "Name", 30);
    // The keeper-system list is keyed by SchlSysID, not by ID like the other lists.
    profSysCombo_ = lookup("ProfSysCombo", *keeperSystems_, "SchlSysID", "Name", 30);
    colorCombo_ = lookup("ColorCombo", *colors_, "ID", "ColorName", 30);
    falzCombo_ = lookup("FalzCombo", *falzList_, "ID", "Name", 10);
    dornCombo_ = lookup("DornCombo", *dornList_, "ID", "Name", 10);
    stulpTypeCombo_ = lookup("StulpTypeCombo", *stulpList_, "ID", "Name", 10);
    openTypeCombo_ = lookup("OpenTypeCombo", *openList_, "ID", "Name", 10);
    widthEdit_ = NewDecimalEdit(page, QStringLiteral("WidthEdit"), 5, 1);
    thicknessEdit_ = NewDecimalEdit(page, QStringLiteral("ThicknessEdit"), 5, 1);
    auto* systemBox = new QGroupBox(QStringLiteral("Система"), page);
    auto* systemForm = new QFormLayout(systemBox);
    systemForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    systemForm->addRow(label(page, "Фурнитура: ", furnSysCombo_), furnSysCombo_);
    systemForm->addRow(label(page, "Отв. планка:", profSysCombo_), profSysCombo_);
    systemForm->addRow(label(page, "Цвет накладок: ", colorCombo_), colorCombo_);
    systemForm->addRow(label(page, "Фальц: ", falzCombo_), falzCombo_);
    systemForm->addRow(label(page, "Дорнмасс: ", dornCombo_), dornCombo_);
    stulpTypeLab_ = label(page, "Тип штульпа: ", stulpTypeCombo_, "StulpTypeLab");
    systemForm->addRow(stulpTypeLab_, stulpTypeCombo_);
    systemForm->addRow(label(page, "Тип створки: ", openTypeCombo_), openTypeCombo_);
    auto* profile = new QHBoxLayout;
    profile->addWidget(widthEdit_);
    profile->addWidget(label(page, "Толщина профиля:", thicknessEdit_));
    profile->addWidget(thicknessEdit_);
    profile->addStretch();
    systemForm->addRow(label(page, "Ширина профиля:", widthEdit_), profile);

    // The kit and its components.
    auto* kitBox = new QGroupBox(QStringLiteral("Комплект"), page);
    auto* kitForm = new QFormLayout(kitBox);
    kitForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // All component lists share the single kits_ model. What each one offers is narrowed by its
    // own drop-down filter in connectReactions.
    for (const ComponentList& list : kComponentLists) {
        LookupCombo* combo = lookup(list.Name, *kits_, "ID", "Name", list.Rows);
        combo->setMinimumContentsLength(38);
        // Clearable lists can be emptied by the user, which emits Cleared and refreshes the
        // preview.
        combo->SetClearable(true);
        if (list.Highlighted) {
            QFont bold = combo->font();
            bold.setBold(true);
            combo->setFont(bold);
            QPalette pale = combo->palette();
            pale.setColor(QPalette::Button, kPaleYellow);
            pale.setColor(QPalette::Base, kPaleYellow);
            combo->setPalette(pale);
        }
        // components_ is indexed by category value, matching idOf and kComponentLists.
        components_[size_t(list.Category)] = combo;
        QLabel* caption = label(page, list.Label, combo);
        // The latch label is kept so Fill can enable it only for two-sash constructions.
        if (list.Category == kcLatch) {
            latchLab_ = caption;
            latchLab_->setObjectName(QStringLiteral("LatchLab"));
        }
        kitForm->addRow(caption, combo);
    }
    userDefineHeightCheck_ = new QCheckBox(QStringLiteral("Определить свою высоту ручки"), page);
    userDefineHeightCheck_->setObjectName(QStringLiteral("UserDefineHeightCheck"));
    userDefineHeightEdit_ = NewIntegerEdit(page, QStringLiteral("UserDefineHeightEdit"), 0, 99999);
    // The height edit has no label of its own, so it takes the check box text as its accessible
    // name.
    userDefineHeightEdit_->setAccessibleName(userDefineHeightCheck_->text());
    auto* height = new QHBoxLayout;
    height->addWidget(userDefineHeightCheck_);
    height->addWidget(userDefineHeightEdit_);
    height->addStretch();
    kitForm->addRow(height);
    // Red banner, shown by showDopComplects whenever the extra-kit page reports rows for the
    // current sash.
    dopCompExistsLab_ = new QLabel(QStringLiteral(">> Смотри также дополнительную комплектацию <<"), page);
    dopCompExistsLab_->setObjectName(QStringLiteral("DopCompExistsLab"));
    dopCompExistsLab_->setAlignment(Qt::AlignCenter);
    dopCompExistsLab_->setStyleSheet(
        QStringLiteral("QLabel { background-color: #c00000; color: white; font-weight: bold; padding: 2px; }"));
    dopCompExistsLab_->setVisible(false);
    kitForm->addRow(dopCompExistsLab_);
    // Hint filled by explainEmptyList when a component list has nothing to show. Any list dropping
    // down hides it, and Fill clears it.
    kitListHintLab_ = new QLabel(page);
    kitListHintLab_->setObjectName(QStringLiteral("KitListHintLab"));
    kitListHintLab_->setWordWrap(true);
    kitListHintLab_->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
    kitListHintLab_->setVisible(false);
    kitForm->addRow(kitListHintLab_);

    // The options.
    QStringList captions;
    for (const char* caption : kCategoryCaptions)
        captions << QString::fromUtf8(caption);
    di_ = new TOptionInspector(captions, page);
    di_->setObjectName(QStringLiteral("DI"));
    // Room for about 34 digit widths in the dialog font.
    di_->setMinimumWidth(di_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 34);
    auto* options = new QVBoxLayout;
    options->addWidget(label(page, "Свойства:", di_));
    options->addWidget(di_, 1);

    // The sash shown and the sketch.
    showLab_ = new QLabel(QStringLiteral("ПОКАЗАТЬ:"), page);
    showLab_->setObjectName(QStringLiteral("ShowLab"));
    leftFlugelRadio_ = new QRadioButton(QStringLiteral("Левая створка"), page);
    leftFlugelRadio_->setObjectName(QStringLiteral("LeftFlugelRadio"));
    rightFlugelRadio_ = new QRadioButton(QStringLiteral("Правая створка"), page);
    rightFlugelRadio_->setObjectName(QStringLiteral("RightFlugelRadio"));
    // Auto-exclusive is off so the code alone sets both states. With one sash both stay unchecked,
    // and switchSash re-checks a button that a click on the already shown sash unchecked.
    for (QRadioButton* radio : {leftFlugelRadio_, rightFlugelRadio_})
        radio->setAutoExclusive(false);
    auto* sizeCaption = new QLabel(QStringLiteral("РАЗМЕР"), page);
    falzSizeLab_ = new QLabel(page);
    falzSizeLab_->setObjectName(QStringLiteral("FalzSizeLab"));
    QFont bold = falzSizeLab_->font();
    bold.setBold(true);
    falzSizeLab_->setFont(bold);
    paintBox_ = new TSketchView(page);
    paintBox_->setObjectName(QStringLiteral("PaintBox"));
    paintBox_->SetShowHandles(true);
    paintBox_->setMinimumSize(260, 300);
    paintBox_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* sash = new QGridLayout;
    sash->addWidget(showLab_, 0, 0);
    sash->addWidget(leftFlugelRadio_, 0, 1);
    sash->addWidget(rightFlugelRadio_, 1, 1);
    sash->addWidget(sizeCaption, 2, 0);
    sash->addWidget(falzSizeLab_, 2, 1);
    sash->setColumnStretch(1, 1);
    auto* sketch = new QVBoxLayout;
    sketch->addLayout(sash);
    sketch->addWidget(paintBox_, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(position);
    left->addWidget(systemBox);
    left->addWidget(kitBox);
    left->addStretch();
    auto* columns = new QHBoxLayout(page);
    columns->addLayout(left, 0);
    columns->addLayout(options, 1);
    columns->addLayout(sketch, 1);

    // The keyboard path through the main tab, top to bottom and left to right.
    QWidget* order[] = {posNoEdit_,
                        numEdit_,
                        furnSysCombo_,
                        profSysCombo_,
                        colorCombo_,
                        falzCombo_,
                        dornCombo_,
                        stulpTypeCombo_,
                        openTypeCombo_,
                        widthEdit_,
                        thicknessEdit_,
                        components_[kcKit],
                        components_[kcHandle],
                        components_[kcHinge],
                        components_[kcLock],
                        components_[kcCylinder],
                        components_[kcDrive],
                        components_[kcLatch],
                        userDefineHeightCheck_,
                        userDefineHeightEdit_,
                        di_,
                        leftFlugelRadio_,
                        rightFlugelRadio_};
    // Starts at 1 so each widget is chained to the one before it, e.g. posNoEdit_ then numEdit_.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TSetFurnDlg::connectReactions() {
    // Filters are lambdas run each time a list drops down. The keeper-system and colour lists
    // therefore follow the hardware system chosen at that moment.
    furnSysCombo_->SetDropDownFilter([] { return HardwareSystemListFilter(); });
    profSysCombo_->SetDropDownFilter([this] { return KeeperSystemListFilter(furnSysCombo_->Key()); });
    colorCombo_->SetDropDownFilter([this] { return ColorListFilter(furnSysCombo_->Key()); });
    connect(furnSysCombo_, &LookupCombo::KeyChanged, this, &TSetFurnDlg::furnSysComboChange);

    for (const ComponentList& list : kComponentLists) {
        const TKitCategory category = list.Category;
        LookupCombo* combo = components_[size_t(category)];
        // The kit list has two filters. The first narrows the table; the second tests each
        // remaining row against the current sash.
        if (category == kcKit) {
            // The kit subgroups of the current sash, and only kits whose side limits admit it.
            combo->SetDropDownFilter(
                [this] {
                    // Subgroups are recomputed on every drop-down, since the shown sash can change
                    // between openings. With no construction the one-sash mode is assumed.
                    context_.KitSubgroups =
                        KitSubgroups(construction_ ? construction_->FlugelMode : uint8_t(kOneSash), rightCurrent_);
                    return KitListFilter(kcKit, context_);
                },
                [this](int row) { return construction_ && currentSash().KitFits(kits_->Table().Text(row, "ID")); });
        } else if (category == kcLock) {
            // Locks are narrowed further by the kit group of the chosen handle. This is why
            // componentChanged clears the lock when the handle changes.
            combo->SetDropDownFilter(
                [this] { return KitListFilter(kcLock, context_, GetKitGroup(components_[kcHandle]->Key())); });
        } else {
            combo->SetDropDownFilter([this, category] { return KitListFilter(category, context_); });
        }
        // A new key refreshes only that category's options.
        connect(combo, &LookupCombo::KeyChanged, this, [this, category] { componentChanged(category); });
        connect(combo, &LookupCombo::Cleared, this, &TSetFurnDlg::UpdatePreview);
        // Only explainEmptyList reacts to an empty drop-down, by showing the reason in the hint
        // label.
        connect(combo, &LookupCombo::NothingToShow, this, [this, category] { explainEmptyList(category); });
        connect(combo, &LookupCombo::Shown, kitListHintLab_, &QLabel::hide);
        // Closing the kit list refills the options of every category, keeping values the new
        // components still offer, then redraws. The other lists only redraw on close.
        if (category == kcKit)
            connect(combo, &LookupCombo::ClosedUp, this, [this] {
                fillAllProperties(true);
                UpdatePreview();
            });
        else
            connect(combo, &LookupCombo::ClosedUp, this, &TSetFurnDlg::UpdatePreview);
    }

    // clicked fires only on user action, so it passes byUser = true and a fresh check proposes a
    // default height. FormActivate calls with false.
    connect(userDefineHeightCheck_, &QCheckBox::clicked, this, [this] { UserDefineHeightCheckClick(true); });
    connect(userDefineHeightEdit_, &QSpinBox::editingFinished, this, &TSetFurnDlg::UpdatePreview);
    connect(leftFlugelRadio_, &QRadioButton::clicked, this, &TSetFurnDlg::LeftFlugelRadioClick);
    connect(rightFlugelRadio_, &QRadioButton::clicked, this, &TSetFurnDlg::RightFlugelRadioClick);
    // Index 2 is the specification tab, the third added in the constructor. Showing it applies the
    // dialog to the construction first.
    connect(pc_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 2) SpecificationTabShow();
    });
    connect(dopPage_, &TDopComplectPage::ListFilled, this, &TSetFurnDlg::showDopComplects);
    // A hand-edited specification sets "do not recalculate", so OK only reprices instead of
    // reselecting the articles and overwriting the edits.
    connect(specPage_, &TFurnSpecPage::HandMadeChanged, this, [this] { noRecalcCheck_->setChecked(true); });
}

// --- Opening ---

bool TSetFurnDlg::Execute(TqxfConstruction* construction, const TqxfOrder& order) {
    // The guard runs Finish on every way out of Execute: a failed Fill, Cancel, OK, or an
    // exception from exec.
    struct FinishOnExit {
        TSetFurnDlg& dialog;
        ~FinishOnExit() { dialog.Finish(); }
    } finish{*this};
    // Fill fails only for a null construction, after showing its own error. The dialog is then
    // never shown.
    if (!Fill(construction, order)) return false;
    CenterOn(*this, parentWidget());
    return exec() == QDialog::Accepted;
}

bool TSetFurnDlg::Fill(TqxfConstruction* construction, const TqxfOrder& order) {
    if (!construction) {
        ShowError(QStringLiteral("Указатель на текущий объект = nil!"));
        return false;
    }
    // The construction and order are borrowed, not owned. They must outlive the dialog's use, up
    // to Finish.
    construction_ = construction;
    order_ = &order;
    // The pricing scope for this order lasts until Finish resets it.
    pricing_ = std::make_unique<PricingContextScope>(order);
    // Cleared so the next showEvent runs FormActivate again.
    activated_ = false;
    context_ = TKitListContext();
    // An order read from its file does not know its material: its kits tell it, else no list is narrowed by it.
    context_.Material = order.KnownMaterial();
    kitListHintLab_->clear();
    kitListHintLab_->hide();
    // Every object type other than a window counts as a door for list filtering.
    context_.Door = construction->ObjType != kObjWindow;
    // A dialog filled again starts as a new one.
    for (LookupCombo* list : components_)
        list->SetKey(QString());
    userDefineHeightCheck_->setChecked(false);
    userDefineHeightEdit_->setValue(0);
    noRecalcCheck_->setChecked(false);
    pc_->setCurrentIndex(0);
    posNoEdit_->setText(construction->PosNo);
    numEdit_->setValue(construction->Quantity);
    // The sketch draws this copy. UpdatePreview changes only the copy, and the real construction
    // is touched only by TryApply or by OK.
    preview_ = std::make_unique<TqxfConstruction>(construction->OrderLink);
    preview_->Assign(*construction);
    paintBox_->SetConstruction(preview_.get());
    // The specification page works on the real construction, not on the preview copy.
    specPage_->SetConstruction(construction);

    // The sash arrangement: which sash is main, what two sashes enable.
    const uint8_t mode = construction->FlugelMode;
    // Any mode other than one sash counts as two sashes.
    const bool two = mode != kOneSash;
    const QString main = QStringLiteral(" (Главная)");
    // The active sash gets the " (Главная)" suffix. With one sash neither radio is checked.
    leftFlugelRadio_->setText(QStringLiteral("Левая створка") + (mode == kTwoSashesLeftActive ? main : QString()));
    rightFlugelRadio_->setText(QStringLiteral("Правая створка") + (mode == kTwoSashesRightActive ? main : QString()));
    leftFlugelRadio_->setChecked(mode == kTwoSashesLeftActive);
    rightFlugelRadio_->setChecked(mode == kTwoSashesRightActive);
    // The radios, the "show" caption, the stulp type and the latch list mean something only with
    // two sashes.
    for (QWidget* w : std::initializer_list<QWidget*>{leftFlugelRadio_, rightFlugelRadio_, showLab_, stulpTypeLab_,
                                                      stulpTypeCombo_, latchLab_, components_[kcLatch]})
        w->setEnabled(two);
    // The right sash is shown first only when it is the active one; otherwise the left sash is
    // shown, including for one sash.
    rightCurrent_ = mode == kTwoSashesRightActive;

    // The slots from the sashes' kits.
    slots_ = {};
    if (construction->Flugel1->FurnComp) slots_[0] = slotOf(*construction->Flugel1->FurnComp);
    if (two && construction->Flugel2->FurnComp) slots_[1] = slotOf(*construction->Flugel2->FurnComp);
    slots_[0].Dorn = construction->Flugel1->Dorn;
    slots_[1].Dorn = construction->Flugel2->Dorn;
    // Both calls read the current slot, so they come after the slots are filled.
    showSize();
    showDopComplectList();

    // A sash whose kit names a system restores every choice from that kit. Otherwise the system
    // and defaults come from the construction and the order.
    const TqxfFurnComp* kit = currentSash().FurnComp.get();
    if (kit && !kit->FurnSys.isEmpty()) {
        furnSysCombo_->SetKey(kit->FurnSys);
        context_.SetSystem(kit->FurnSys, false);
        profSysCombo_->SetKey(kit->ProfSys);
        colorCombo_->SetKey(kit->Color);
        falzCombo_->SetKey(integerKey(construction->Falz));
        stulpTypeCombo_->SetKey(integerKey(construction->StulpType));
        openTypeCombo_->SetKey(integerKey(construction->OpenType));
        widthEdit_->setText(profileText(construction->ProfWidth));
        thicknessEdit_->setText(profileText(construction->ProfThickness));
        const TFurnChoice& slot = currentSlot();
        dornCombo_->SetKey(integerKey(slot.Dorn));
        // Puts each stored component ID back into its list through idOf.
        for (int c = 0; c < kKitCategoryCount; ++c)
            components_[size_t(c)]->SetKey(idOf(slot, c));
        userDefineHeightCheck_->setChecked(slot.UserHandleHeight);
        userDefineHeightEdit_->setValue(slot.HandleHeight);
        // The options are rebuilt for the restored components first. The slot's saved property
        // lines are then laid over them.
        fillAllProperties(false);
        showPropertyValues(slot.Props);
    } else {
        furnSysCombo_->SetKey(construction->FurnSys);
        // systemChanged clears the keeper-system list, so it must run before ProfSys is set here,
        // or that key would be blanked again.
        systemChanged();
        profSysCombo_->SetKey(construction->ProfSys);
        colorCombo_->SetKey(construction->FurnColor);
        components_[kcHandle]->SetKey(order.Handle);
        falzCombo_->SetKey(integerKey(order.FalzType));
        stulpTypeCombo_->SetKey(integerKey(order.StulpType));
        openTypeCombo_->SetKey(integerKey(order.OpenType));
        dornCombo_->SetKey(integerKey(currentSlot().Dorn));
        // New selections start from the last profile sizes kept in Setup, which Finish updates.
        widthEdit_->setText(profileText(Setup().DefProfWidth));
        thicknessEdit_->setText(profileText(Setup().DefProfThickness));
        fillAllProperties(false);
    }
    // Syncs the height edit's enabled state and colour with the check box just set.
    updateHeightEdit();
    return true;
}

// FormActivate runs once per Fill, on the first show. Fill resets activated_ for the next opening.
void TSetFurnDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_ && construction_) {
        activated_ = true;
        FormActivate();
    }
}

// The height check is enabled only when Setup allows user heights. The call with byUser = false
// clears it when disabled, and keeps a restored height when it stays on.
void TSetFurnDlg::FormActivate() {
    activated_ = true;
    pc_->setCurrentIndex(0);
    userDefineHeightCheck_->setEnabled(Setup().UserDefineHeight);
    UserDefineHeightCheckClick(false);
    components_[kcKit]->setFocus();
}

// Runs on both OK and Cancel. It drops the drop-down filters and releases the pricing scope.
void TSetFurnDlg::Finish() {
    for (TCatalogGridModel* source : {systems_.get(), keeperSystems_.get(), colors_.get(), kits_.get()})
        source->RemoveFilter();
    float width = 0, thickness = 0;
    // The profile sizes become Setup's new defaults only when both edits read as numbers.
    if (construction_ && ReadDecimal(*widthEdit_, width) && ReadDecimal(*thicknessEdit_, thickness)) {
        Setup().DefProfWidth = width;
        Setup().DefProfThickness = thickness;
    }
    pricing_.reset();
}

// --- Slots and sashes ---

TqxfFlugel& TSetFurnDlg::currentSash() const {
    // Needs a construction. The right sash is Flugel2 and the left or only sash is Flugel1.
    return rightCurrent_ ? *construction_->Flugel2 : *construction_->Flugel1;
}

// Asking for the shown sash first saves the widgets into its slot, so unsaved edits count.
// Example: with the right sash shown, Slot(1) stores then returns slot 1, while Slot(0) returns
// the left slot as last stored. Any value other than 1 means slot 0.
const TFurnChoice& TSetFurnDlg::Slot(int sash) {
    if (construction_ && (sash == 1) == rightCurrent_) storeSlot(currentSlot());
    return slots_[sash == 1 ? 1 : 0];
}

// Reads every widget of the main tab into the slot: component keys, handle height, Dorn, and the
// option values as text lines.
void TSetFurnDlg::storeSlot(TFurnChoice& slot) {
    for (int c = 0; c < kKitCategoryCount; ++c)
        idOf(slot, c) = components_[size_t(c)]->Key();
    slot.UserHandleHeight = userDefineHeightCheck_->isChecked();
    slot.HandleHeight = userDefineHeightEdit_->value();
    slot.Dorn = StrToIntDef0(dornCombo_->Key());
    slot.Props = PropertyLines(di_->Options());
}

// Keys are set before the options are rebuilt, so the options match the components. The slot's
// saved lines are laid over them afterwards.
void TSetFurnDlg::loadSlot(const TFurnChoice& slot) {
    for (int c = 0; c < kKitCategoryCount; ++c)
        components_[size_t(c)]->SetKey(idOf(slot, c));
    userDefineHeightCheck_->setChecked(slot.UserHandleHeight);
    userDefineHeightEdit_->setValue(slot.HandleHeight);
    updateHeightEdit();
    dornCombo_->SetKey(integerKey(slot.Dorn));
    fillAllProperties(false);
    showPropertyValues(slot.Props);
}

// Shows the current sash's size, e.g. "700 x 1400".
void TSetFurnDlg::showSize() {
    int32_t width = 0, height = 0;
    currentSash().GetSize(width, height);
    falzSizeLab_->setText(Format("%d x %d", width, height));
}

// Nothing switches with no construction, with one sash, or when the sash asked for is already
// shown. The radios are then only re-synced, since a click may have unchecked the shown one.
void TSetFurnDlg::switchSash(bool right) {
    if (!construction_ || construction_->FlugelMode == kOneSash || right == rightCurrent_) {
        leftFlugelRadio_->setChecked(construction_ && construction_->FlugelMode != kOneSash && !rightCurrent_);
        rightFlugelRadio_->setChecked(construction_ && construction_->FlugelMode != kOneSash && rightCurrent_);
        return;
    }
    // Storing must come before rightCurrent_ changes and loading after, or one sash's widgets
    // would be written into the other sash's slot.
    storeSlot(currentSlot());
    rightCurrent_ = right;
    loadSlot(currentSlot());
    leftFlugelRadio_->setChecked(!right);
    rightFlugelRadio_->setChecked(right);
    showSize();
    showDopComplectList();
}

void TSetFurnDlg::LeftFlugelRadioClick() {
    switchSash(false);
}

void TSetFurnDlg::RightFlugelRadioClick() {
    switchSash(true);
}

// The extra-kit page edits the current slot's list in place. With two sashes it is captioned by
// the radio text, e.g. "Левая створка (Главная):"; with one sash it has no caption.
void TSetFurnDlg::showDopComplectList() {
    const QRadioButton* current = rightCurrent_ ? rightFlugelRadio_ : leftFlugelRadio_;
    dopPage_->SetList(&currentSlot().DopComplects,
                      construction_->FlugelMode == kOneSash ? QString() : current->text() + QLatin1Char(':'));
}

void TSetFurnDlg::showDopComplects(bool hasRows) {
    dopCompExistsLab_->setVisible(hasRows);
}

// --- Options ---

void TSetFurnDlg::fillPropertyCategory(TKitCategory category) {
    const QString component = components_[size_t(category)]->Key();
    try {
        di_->SetCategoryOptions(
            category, component.isEmpty() ? TKitOptionList() : KitCategoryOptions(category, GetKitPropKey(component)));
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
    }
}

// Builds a property key for each category from its chosen component and asks KitOptions for the
// combined set. With keepShown, the values shown before are carried over where the new options
// still offer them.
void TSetFurnDlg::fillAllProperties(bool keepShown) {
    try {
        // Values already shown stay where the new components still offer them.
        const QStringList shown = keepShown ? PropertyLines(di_->Options()) : QStringList();
        TKitPropKeys keys{};
        for (int c = 0; c < kKitCategoryCount; ++c)
            keys[size_t(c)] = GetKitPropKey(components_[size_t(c)]->Key());
        TKitOptions options = KitOptions(keys);
        if (keepShown) ShowPropertyLines(options, shown);
        di_->SetOptions(options);
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
    }
}

// Lays saved lines over the options the inspector already holds, then shows the result.
void TSetFurnDlg::showPropertyValues(const QStringList& lines) {
    TKitOptions options = di_->Options();
    ShowPropertyLines(options, lines);
    di_->SetOptions(options);
}

// --- Reactions ---

void TSetFurnDlg::systemChanged() {
    const QString system = furnSysCombo_->Key();
    if (!system.isEmpty()) context_.SetSystem(system, false);
    profSysCombo_->SetKey(QString());
}

void TSetFurnDlg::furnSysComboChange() {
    try {
        systemChanged();
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
    }
}

// Only the changed category's options are rebuilt, and the lock's as well when the handle changes.
void TSetFurnDlg::componentChanged(TKitCategory category) {
    fillPropertyCategory(category);
    if (category == kcHandle) {
        // Another handle set may take other locks.
        components_[kcLock]->SetKey(QString());
        fillPropertyCategory(kcLock);
    }
}

// When off, the edit is disabled and its background takes the button colour.
void TSetFurnDlg::updateHeightEdit() {
    const bool on = userDefineHeightCheck_->isChecked();
    userDefineHeightEdit_->setEnabled(on);
    QPalette colours = userDefineHeightEdit_->palette();
    colours.setColor(QPalette::Base, palette().color(on ? QPalette::Base : QPalette::Button));
    userDefineHeightEdit_->setPalette(colours);
}

// Turning the check on by hand proposes half the sash height, e.g. 1400 gives 700. Turning it off
// sets 0. A check that is on without a click keeps its value.
void TSetFurnDlg::UserDefineHeightCheckClick(bool byUser) {
    if (!construction_) return;
    if (!userDefineHeightCheck_->isEnabled()) userDefineHeightCheck_->setChecked(false);
    const bool on = userDefineHeightCheck_->isChecked();
    if (on && byUser) {
        int32_t width = 0, height = 0;
        currentSash().GetSize(width, height);
        userDefineHeightEdit_->setValue(height / 2);
    } else if (!on) {
        userDefineHeightEdit_->setValue(0);
    }
    updateHeightEdit();
    UpdatePreview();
}

// Saves the widgets into the current slot, then applies both slots to the preview copy. A
// non-empty returned text is a failure, shown only after the wait cursor is gone.
void TSetFurnDlg::UpdatePreview() {
    if (!preview_ || !construction_) return;
    QString failure;
    {
        WaitCursorGuard wait;
        storeSlot(currentSlot());
        failure = preview_->ChangeOrRestore([this] { preview_->ApplyComplect(slots_[0], slots_[1]); });
        paintBox_->update();
    }
    if (!failure.isEmpty()) ShowError(failure);
}

// --- Applying ---

void TSetFurnDlg::applyToConstruction() {
    construction_->PosNo = posNoEdit_->text();
    construction_->Quantity = numEdit_->value();
    storeSlot(currentSlot());
    float width = 0, thickness = 0;
    ReadDecimal(*widthEdit_, width);
    ReadDecimal(*thicknessEdit_, thickness);
    construction_->SetFurniture(furnSysCombo_->Key(), profSysCombo_->Key(), slots_[0], slots_[1], colorCombo_->Key(),
                                StrToIntDef0(falzCombo_->Key()), StrToIntDef0(stulpTypeCombo_->Key()),
                                StrToIntDef0(openTypeCombo_->Key()), width, thickness, SelectHardware);
}

// The checks run in order: a kit for each sash, then both profile sizes. Only then is the dialog
// applied, inside ChangeOrRestore, whose non-empty text means failure.
bool TSetFurnDlg::TryApply() {
    if (!construction_) return false;
    storeSlot(currentSlot());
    if (construction_->FlugelMode == kOneSash) {
        if (slots_[0].ComplectID.isEmpty()) {
            ShowError(QStringLiteral("Не указан комплект фурнитуры!"));
            return false;
        }
    } else if (slots_[0].ComplectID.isEmpty()) {
        ShowError(QStringLiteral("Не указан левый комплект фурнитуры!"));
        return false;
    } else if (slots_[1].ComplectID.isEmpty()) {
        ShowError(QStringLiteral("Не указан правый комплект фурнитуры!"));
        return false;
    }
    // An empty profile size would select as 0 mm without a word.
    float size = 0;
    for (QLineEdit* edit : {widthEdit_, thicknessEdit_}) {
        if (ReadDecimal(*edit, size)) continue;
        ShowError(edit == widthEdit_ ? QStringLiteral("Не указана ширина профиля!")
                                     : QStringLiteral("Не указана толщина профиля!"));
        edit->setFocus();
        return false;
    }
    QString failure;
    {
        WaitCursorGuard wait;
        failure = construction_->ChangeOrRestore([this] { applyToConstruction(); });
    }
    if (failure.isEmpty()) return true;
    restored();
    ShowError(failure);
    return false;
}

void TSetFurnDlg::restored() {
    // The construction was read back from its snapshot: the article list's rows stood for the
    // items it had before.
    specPage_->FillSpecification(false);
}

// The wait state is shown first. When applying fails, the tab goes back to the main page with
// signals blocked, so currentChanged does not run this again. The specification is filled either
// way.
void TSetFurnDlg::SpecificationTabShow() {
    specPage_->ShowCalculating();
    if (!TryApply()) {
        const QSignalBlocker blocker(pc_);
        pc_->setCurrentIndex(0);
    }
    specPage_->FillSpecification();
}

// Without "do not recalculate", OK applies all choices. With it, the articles are kept and only
// prices are recomputed. On failure the dialog stays open.
void TSetFurnDlg::OkButClick() {
    if (!construction_) return;
    if (!noRecalcCheck_->isChecked()) {
        if (TryApply()) QDialog::accept();
        return;
    }
    // The articles stay as they are; only their prices are computed afresh.
    QString failure;
    {
        WaitCursorGuard wait;
        failure = construction_->ChangeOrRestore([this] { construction_->CalcPrice(); });
    }
    if (failure.isEmpty()) {
        QDialog::accept();
        return;
    }
    restored();
    ShowError(failure);
}

// Routes every accept, the Enter key included, through OkButClick's checks.
void TSetFurnDlg::accept() {
    OkButClick();
}

// The hint's current text, even while the label is hidden. Fill clears it.
QString TSetFurnDlg::EmptyListHint() const {
    return kitListHintLab_->text();
}

// Finds why a list is empty, in order. First, no system is chosen. Next, kits pass the list
// filter, so the current sash's row check rejected them all. Next, kits exist when the order's
// material is ignored. Otherwise, the catalog has no such kits for a door or window.
void TSetFurnDlg::explainEmptyList(TKitCategory category) {
    const CatalogTable& kits = DM().T_FrnComp;
    const int32_t handleGroup = category == kcLock ? GetKitGroup(components_[kcHandle]->Key()) : 0;
    TKitListContext anyMaterial = context_;
    anyMaterial.Material = 0;
    QString why;
    try {
        const QString system = furnSysCombo_->Key();
        if (system.isEmpty()) {
            why = QStringLiteral("не выбрана система фурнитуры");
        } else if (!kits.Filter(KitListFilter(category, context_, handleGroup)).empty()) {
            why =
                QStringLiteral("ни один комплект системы [%1] не подходит к размерам и виду этой створки").arg(system);
        } else if (context_.Material != 0 && !kits.Filter(KitListFilter(category, anyMaterial, handleGroup)).empty()) {
            // The material number is used when T_Material has no row with that ID.
            QString material = QString::number(context_.Material);
            const CatalogTable& materials = DM().T_Material;
            for (int row : materials.Filter(FormatDot("ID=%d", context_.Material)))
                material = materials.Text(row, QStringLiteral("Name"));
            why = QStringLiteral("в каталоге нет таких комплектов системы [%1] для материала заказа [%2]")
                      .arg(system, material);
        } else {
            why = QStringLiteral("в каталоге нет таких комплектов системы [%1] для %2")
                      .arg(system, context_.Door ? QStringLiteral("двери") : QStringLiteral("окна"));
        }
    } catch (const TqxfError& e) {
        why = e.message();
    }
    // The list's label is taken from kComponentLists by category, which relies on that array's
    // category order.
    kitListHintLab_->setText(
        QStringLiteral("Список \"%1\" пуст: %2.").arg(QString::fromUtf8(kComponentLists[category].Label), why));
    kitListHintLab_->show();
}

}  // namespace qx
