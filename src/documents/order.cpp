// order.cpp — the order: positions, included-position pass, totals, sorting, recalculation, defaults.
#include "documents/order.h"

#include <algorithm>
#include <exception>

#include "catalog/lookups.h"
#include "catalog/pricing.h"
#include "common/codec.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"
#include "documents/order_file.h"
#include "selection/hardware_selection.h"
#include "shell/setup.h"

namespace qx {

// Changed copies Created because members are initialised in declaration order, and Created is
// declared first.
TqxfOrder::TqxfOrder() : Created(Now()), Changed(Created), RegDate(Today()) {}

TqxfOrder::~TqxfOrder() {
    // The positions are freed first, while the order they link to still exists.
    Clear();
    // The pricing context must not keep rates that no longer exist.
    TqxfSetup& setup = Setup();
    // Only a context pointing at this order's own Currencies is emptied; one set by another order
    // is left as it is.
    if (setup.PriceCurrencies == &Currencies) setup.PriceCurrencies = nullptr;
}

std::unique_ptr<TqxfConstruction> TqxfOrder::NewPosition() {
    // The position is linked to this order from the start, but it is not counted or listed until
    // AddPosition or InsertPosition takes it.
    return std::make_unique<TqxfConstruction>(this);
}

TqxfConstruction* TqxfOrder::AddPosition(std::unique_ptr<TqxfConstruction> position) {
    return InsertPosition(Count(), std::move(position));
}

TqxfConstruction* TqxfOrder::InsertPosition(int index, std::unique_ptr<TqxfConstruction> position) {
    // A null position leaves the list unchanged and gives nullptr.
    if (!position) return nullptr;
    position->SetOrderLink(this);
    // Out-of-range indexes are clamped rather than refused: with 5 positions, -3 inserts at 0 and
    // 99 appends at 5.
    index = std::clamp(index, 0, Count());
    TqxfConstruction* raw = position.get();
    positions_.insert(positions_.begin() + index, std::move(position));
    return raw;
}

std::unique_ptr<TqxfConstruction> TqxfOrder::TakePosition(int i) {
    // at() throws std::out_of_range for a bad index before anything has been moved or erased.
    std::unique_ptr<TqxfConstruction> position = std::move(positions_.at(i));
    positions_.erase(positions_.begin() + i);
    // The link is cleared so the handed-over position no longer reads its profile colours from
    // this order.
    position->SetOrderLink(nullptr);
    return position;
}

void TqxfOrder::DeletePosition(int i) {
    positions_.at(i);  // range check before anything changes
    positions_.erase(positions_.begin() + i);
}

void TqxfOrder::Clear() {
    positions_.clear();
    // Resetting the cursor ends any pass of FirstIncluded/NextIncluded that was under way.
    includedCursor_ = 0;
}

TqxfConstruction* TqxfOrder::FindPosition(const QString& posNo) const {
    // When several positions share a PosNo, the first in list order is returned.
    for (const auto& position : positions_)
        if (position->PosNo.compare(posNo, Qt::CaseInsensitive) == 0) return position.get();
    return nullptr;
}

int TqxfOrder::IncludedCount() const {
    return static_cast<int>(
        std::count_if(positions_.begin(), positions_.end(), [](const auto& position) { return position->Checked; }));
}

TqxfConstruction* TqxfOrder::FirstIncluded() {
    includedCursor_ = 0;
    return NextIncluded();
}

TqxfConstruction* TqxfOrder::NextIncluded() {
    // The bounds test also covers a cursor left beyond Count by deletions made during a pass.
    while (includedCursor_ >= 0 && includedCursor_ < Count()) {
        TqxfConstruction* position = positions_[includedCursor_++].get();
        if (position->Checked) return position;
    }
    // The cursor is parked at the end, so further NextIncluded calls keep giving nullptr until
    // FirstIncluded starts a new pass.
    includedCursor_ = Count();
    return nullptr;
}

int32_t TqxfOrder::KnownMaterial() const {
    // An explicit Material always wins over anything the kits imply.
    if (Material != 0) return Material;
    for (const auto& position : positions_)
        for (const TqxfFlugel* sash : {position->Flugel1.get(), position->Flugel2.get()}) {
            // A missing sash, or a sash without a kit, contributes nothing.
            if (!sash || !sash->FurnComp) continue;
            const TqxfFurnComp& kit = *sash->FurnComp;
            // The IDs are tried in this fixed order. If ComplectID's material is 0 and HingeID's
            // is 3, the result is 3 and the later IDs are not looked up.
            for (const QString* id : {&kit.ComplectID, &kit.HingeID, &kit.HandleID, &kit.LockID, &kit.CylinderID,
                                      &kit.DriveID, &kit.LatchID}) {
                if (id->isEmpty()) continue;
                if (const int32_t material = GetKitMaterial(*id); material != 0) return material;
            }
        }
    return 0;
}

void TqxfOrder::CollectOrderMaterials(TqxfMatList* target) const {
    // Only included positions add lines; how quantities are applied is left to CollectMaterials.
    if (!target) return;
    for (const auto& position : positions_)
        if (position->Checked) position->CollectMaterials(*target);
}

Money TqxfOrder::OrderSum() const {
    Money sum;
    // Unchecked positions do not count toward the sum.
    for (const auto& position : positions_)
        if (position->Checked) sum += position->TotalPrice();
    return sum;
}

Money TqxfOrder::OrderNDS() const {
    if (!TotalNDS) return Money{};
    // This works on the raw value in long double before rounding. Example: a 1000-unit sum with
    // NDSTax 20 gives 200 units, which RoundMoney then rounds.
    return RoundMoney(static_cast<long double>(OrderSum().Raw) * NDSTax / 100 / Money::Scale);
}

void TqxfOrder::SortByPosNo() {
    // Stable sort: positions with equal PosNo keep their previous relative order.
    std::stable_sort(positions_.begin(), positions_.end(),
                     [](const auto& a, const auto& b) { return CompareCp1251(a->PosNo, b->PosNo) < 0; });
}

void TqxfOrder::SortByName() {
    std::stable_sort(positions_.begin(), positions_.end(),
                     [](const auto& a, const auto& b) { return CompareCp1251(a->PosName, b->PosName) < 0; });
}

namespace {

// Runs `change` on the position with a backup: a failure restores the position, shows
// "%s\r\n[Позиция: %s]" and gives false.
bool changeGuarded(TqxfConstruction& position, const std::function<void()>& change) {
    // ChangeOrRestore gives an empty text when the change went through; otherwise the position is
    // already restored.
    const QString failure = position.ChangeOrRestore(change);
    if (failure.isEmpty()) return true;
    ShowError(Format("%s\r\n[Позиция: %s]", failure, position.PosNo));
    return false;
}

}  // namespace

bool TqxfOrder::Recalculate(const TRecalcProgress& progress) {
    // The pricing context and the price memo are held for the whole loop, not set up again for
    // each position.
    PricingContextScope context(*this);
    ArticlePriceMemo prices;
    const int total = IncludedCount();
    int done = 0;
    for (const auto& position : positions_) {
        if (!position->Checked) continue;
        // With 3 included positions, progress sees (0,3), (1,3) and (2,3); it is never called with
        // done equal to total.
        if (progress) progress(done, total);
        ++done;
        // The first failure stops the loop: positions before it keep their new prices, and those
        // after it are not repriced.
        if (!changeGuarded(*position, [&] { position->CalcPrice(); })) return false;
    }
    return true;
}

QString ReselectPosition(TqxfConstruction& position) {
    // In this mode the right sash (Flugel2) is selected before the left; in every other mode
    // Flugel1 comes first.
    const bool rightFirst = position.FlugelMode == kTwoSashesRightActive;
    TqxfFlugel* first = rightFirst ? position.Flugel2.get() : position.Flugel1.get();
    TqxfFlugel* second = rightFirst ? position.Flugel1.get() : position.Flugel2.get();
    return position.ChangeOrRestore([&] {
        // Sashes that do not exist, or that have no kit, are passed over.
        for (TqxfFlugel* flugel : {first, second})
            if (flugel->Exists() && flugel->FurnComp) flugel->FurnComp->Recalculate(SelectHardware);
        // Repricing runs inside the same guarded change, so a price failure also undoes the new
        // hardware selection.
        position.CalcPrice();
    });
}

bool TqxfOrder::ReselectHardware(const TRecalcProgress& progress) {
    PricingContextScope context(*this);
    // Unlike Recalculate, this covers every position, included or not, and progress receives the
    // list index and Count.
    for (int i = 0; i < Count(); ++i) {
        if (progress) progress(i, Count());
        TqxfConstruction& position = *positions_[i];
        const QString failure = ReselectPosition(position);
        if (!failure.isEmpty()) {
            ShowError(Format("%s\r\n[Позиция: %s]", failure, position.PosNo));
            return false;
        }
    }
    return true;
}

void TqxfOrder::GiveDefaults(TqxfConstruction& position) const {
    // Only these six settings are handed down; profile colours and Handle are read through the
    // order link or left to the position.
    position.ProfSys = ProfSys;
    position.FurnSys = FurnSys;
    position.FurnColor = FurnColor;
    position.Falz = FalzType;
    position.StulpType = StulpType;
    position.OpenType = OpenType;
}

void TqxfOrder::InitNewOrder() {
    const TqxfSetup& setup = Setup();
    ProfSys = setup.DefProfSys;
    FurnSys = setup.DefFurnSys;
    // A new order starts with both profile sides in the profile system's base colour.
    InnerProfColor = OuterProfColor = GetSystemBaseColor(ProfSys);
    FurnColor = GetSystemBaseColor(FurnSys);
    Handle = setup.DefHandle;
    FalzType = setup.DefFalzType;
    DornType = setup.DefDornType;
    StulpType = setup.DefStulpFalzType;
    OpenType = setup.DefFlugelType;
    Material = setup.DefMaterial;
    Currency = setup.CurCurrency;
    PriceGroupNo = setup.PriceGrpNo;
    NDSTax = setup.NDSTax;
    TotalNDS = setup.TotalNDS;
    ShowIncludingNDS = setup.ShowIncludingNDS;
    // The rates are loaded into this order's own list; they become the rates saved with it.
    LoadRates(Currencies);
}

void TqxfOrder::SaveToStream(TSpecStream& stream) const {
    SaveOrderToStream(*this, stream);
}

bool TqxfOrder::LoadFromStream(TSpecStream& stream, bool& converted) {
    return LoadOrderFromStream(*this, stream, converted);
}

bool TqxfOrder::SaveToFile(const QString& fileName) {
    return SaveOrderToFile(*this, fileName);
}

bool TqxfOrder::LoadFromFile(const QString& fileName, bool* converted) {
    bool scratch = false;
    // scratch lets a caller pass nullptr and still give the loader a flag to set.
    return LoadOrderFromFile(*this, fileName, converted ? *converted : scratch);
}

}  // namespace qx
