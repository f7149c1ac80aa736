// hardware_selection.cpp — the whole hardware selection of one sash.
#include "selection/hardware_selection.h"

#include <QByteArray>
#include <QVariantList>
#include <algorithm>

#include "catalog/catalog_table.h"
#include "catalog/data_module.h"
#include "catalog/lookups.h"
#include "common/codec.h"
#include "common/error.h"
#include "common/format.h"
#include "common/geometry.h"
#include "construction/construction.h"
#include "construction/flugel.h"
#include "construction/furn_comp.h"
#include "selection/keepers.h"
#include "selection/kit_resolution.h"
#include "shell/setup.h"

namespace qx {

namespace {

const char* const kMainKitColumns[] = {"Direct"};

// The bytes of an article code in Windows-1251; codes of ASCII characters are their own bytes.
QByteArray codeBytes(const QString& code) {
    // Any character at or above 0x80 sends the whole code through ToCp1251. Pure-ASCII codes go
    // through toLatin1, whose bytes are the same ones.
    for (QChar c : code)
        if (c.unicode() >= 0x80) return ToCp1251(code);
    return code.toLatin1();
}

// Drops the items of count 0 and orders the rest by article code, byte by byte in Windows-1251.
void tidyItems(TqxfFurnComp& kit) {
    auto& items = kit.Items;
    // Items of count 0 are removed before the keyed copy is built, so keyed ends up with exactly
    // items.size() entries.
    std::erase_if(items, [](const std::unique_ptr<TqxfFurnItem>& item) { return item->Count == 0; });
    std::vector<std::pair<QByteArray, std::unique_ptr<TqxfFurnItem>>> keyed;
    keyed.reserve(items.size());
    for (auto& item : items)
        keyed.emplace_back(codeBytes(item->Article), std::move(item));
    // The stable sort keeps items with equal codes in the order they were added, which matters
    // when KeepSeparate leaves several items of one article.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        // QByteArray compares as unsigned bytes.
        return a.first < b.first;
    });
    // Each moved-from pointer in items gets its sorted owner back, position by position.
    for (size_t i = 0; i < keyed.size(); ++i)
        items[i] = std::move(keyed[i].second);
}

}  // namespace

// Returns false when there is no sash or construction. It throws TqxfError when the backset or
// rebate is not set, or when the main kit is missing from FrnComp.
bool SelectHardware(TqxfFurnComp& kit) {
    TqxfFlugel* sash = kit.Flugel;
    if (!sash || !sash->Construction) return false;
    const TqxfConstruction& construction = *sash->Construction;

    TSelectionContext context;
    context.Sash = sash;
    context.Kit = &kit;
    // A partner sash is looked up only in the two two-sash modes; in every other mode it stays
    // null.
    const bool twoSashes =
        construction.FlugelMode == kTwoSashesLeftActive || construction.FlugelMode == kTwoSashesRightActive;
    context.Partner = twoSashes ? sash->Partner() : nullptr;
    context.KeepSeparate = Setup().DebugMode;

    // The sash parameters: rebate, backset, opening type.
    TSashParams& params = context.Params;
    params.ProfWidth = construction.ProfWidth;
    params.ProfThickness = construction.ProfThickness;
    const TFalzParams falz = GetFalzParams(construction.Falz, false);
    params.FalzLuft = falz.FalzLuft;
    params.FalzSize = falz.FalzSize;
    params.FalzPos = falz.FalzPos;
    params.DornMass = GetDornMass(sash->Dorn, false);
    params.OpenType = GetOpenType(construction.OpenType, false);
    if (params.DornMass <= 0) throw TqxfError(QStringLiteral("Не определена величина 'Дормасс'!"));
    // All three rebate parts must be at least 1. The error shows them as Luft/Size-Pos.
    if (params.FalzLuft < 1 || params.FalzSize < 1 || params.FalzPos < 1)
        throw TqxfError(Format("В документации не установлены\r\nпараметры фальца %d/%d-%d!", params.FalzLuft,
                               params.FalzSize, params.FalzPos));

    const CatalogTable& kits = DM().T_FrnComp;
    const int mainKit = kits.Locate(QStringLiteral("ID"), QVariantList{kit.ComplectID});
    if (mainKit < 0) throw TqxfError(Format("Комплект фурнитуры [%s] не найден в документации!", kit.ComplectID));
    // The hand comes from the main kit's Direct column.
    context.Direct = static_cast<uint8_t>(kits.Int(mainKit, context.Columns.Resolve(kits, kMainKitColumns, 1)[0]));

    context.OuterColor = construction.OuterProfColor();
    context.InnerColor = construction.InnerProfColor();
    context.FurnColor = kit.Color;
    context.StulpType =
        construction.FlugelMode == kOneSash ? kSingleSashMullionType : GetStulpType(construction.StulpType, false);
    sash->GetSize(context.WidthMm, context.HeightMm);
    // Millimetres become centimetres, rounded half up. For example, 1235 mm gives 123.5, which
    // rounds to 124.
    context.FFB = RoundHalfUp(static_cast<long double>(context.WidthMm) / 10);
    context.FFH = RoundHalfUp(static_cast<long double>(context.HeightMm) / 10);

    // The kits in their slots, then the additional kits.
    if (!kit.ComplectID.isEmpty()) ResolveKit(kit.ComplectID, 0, context, kit.UserHandleHeight, 1);
    const QString* kitIds[] = {&kit.HandleID, &kit.HingeID, &kit.LockID, &kit.CylinderID, &kit.DriveID, &kit.LatchID};
    for (int slot = 1; slot <= 6; ++slot)
        if (!kitIds[slot - 1]->isEmpty()) ResolveKit(*kitIds[slot - 1], slot, context, false, 1);
    for (const QString& extra : kit.DopComplects)
        if (!extra.isEmpty()) ResolveKit(extra, 0, context, false, 1);

    // These run only after every kit is resolved, since each one scans the items already in the
    // kit. Each step visits only the items present when it starts, so covers and accessories also
    // see the keepers that were just added.
    AddKeepers(context);
    AddCovers(context);
    AddAccessories(context);

    // Sorting comes last, after every follower has been added.
    tidyItems(kit);
    return true;
}

}  // namespace qx
