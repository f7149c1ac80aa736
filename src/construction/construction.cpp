// construction.cpp — a position: geometry from the dialog's sizes, hardware, price, materials, image.
#include "construction/construction.h"

#include "catalog/lookups.h"
#include "common/error.h"
#include "common/format.h"
#include "common/geometry.h"

namespace qx {

// Both sash objects are made here for every mode, so Flugel1 and Flugel2 are never null in the
// methods below. link may be null.
TqxfConstruction::TqxfConstruction(const TqxfOrderLink* link)
    : Flugel1(std::make_unique<TqxfFlugel>(this)), Flugel2(std::make_unique<TqxfFlugel>(this)), OrderLink(link) {}

TqxfConstruction::~TqxfConstruction() = default;

QString TqxfConstruction::OuterProfColor() const {
    return OrderLink ? OrderLink->LinkOuterProfColor() : QString();
}

QString TqxfConstruction::InnerProfColor() const {
    return OrderLink ? OrderLink->LinkInnerProfColor() : QString();
}

// With the right sash active, the left one (Flugel1) is passive, and the reverse for left active.
// kOneSash, or any other mode value, has no passive sash.
TqxfFlugel* TqxfConstruction::PassiveFlugel() const {
    if (FlugelMode == kTwoSashesRightActive) return Flugel1.get();
    if (FlugelMode == kTwoSashesLeftActive) return Flugel2.get();
    return nullptr;
}

// With two sashes, X is the left sash's width and Y the right's. The right sash starts at offset x
// units, W and Figure go unused, and both sashes take the default shape with the radii on its top
// side. The radii are multiplied by 10 directly rather than going through MmToUnits.
void TqxfConstruction::BuildGeometry(const TSizeRec& sizes, int32_t dorn) {
    const int32_t w = MmToUnits(sizes.W);
    const int32_t h = MmToUnits(sizes.H);
    const int32_t x = MmToUnits(sizes.X);
    const int32_t y = MmToUnits(sizes.Y);
    const float r1 = sizes.R1 * 10;
    const float r2 = sizes.R2 * 10;
    if (FlugelMode == kOneSash) {
        Flugel1->BuildShape(TFigureRec{w, h, sizes.Figure, x, y, r1, r2}, 0);
        Flugel1->Dorn = dorn;
        return;
    }
    Flugel1->BuildShape(TFigureRec{x, h, 0, x, y, r1, r2}, 0);
    Flugel2->BuildShape(TFigureRec{y, h, 0, x, y, r1, r2}, x);
    Flugel1->Dorn = dorn;
    Flugel2->Dorn = dorn;
}

// With two sashes the widths add up, but the height comes from Flugel1 only.
void TqxfConstruction::GetSize(int32_t& width, int32_t& height) const {
    Flugel1->GetSize(width, height);
    if (FlugelMode == kOneSash) return;
    int32_t w2 = 0, h2 = 0;
    Flugel2->GetSize(w2, h2);
    width += w2;
}

// The position's own fields change first. The active sash receives its choice before the passive
// one, so the passive sash rule it runs sees the passive sash's earlier kit. A throw from a sash
// leaves these fields set and skips CalcPrice.
void TqxfConstruction::SetFurniture(const QString& furnSys, const QString& profSys, const TFurnChoice& left,
                                    const TFurnChoice& right, const QString& furnColor, int32_t falz, int32_t stulpType,
                                    int32_t openType, float profWidth, float profThickness,
                                    const HardwareSelection& select) {
    FurnSys = furnSys;
    ProfSys = profSys;
    FurnColor = furnColor;
    Falz = falz;
    StulpType = stulpType;
    OpenType = openType;
    ProfWidth = profWidth;
    ProfThickness = profThickness;
    if (FlugelMode == kOneSash) {
        Flugel1->SetFurniture(furnSys, profSys, furnColor, left, select);
        ClearFurniture(2);
    } else if (FlugelMode == kTwoSashesRightActive) {
        Flugel2->SetFurniture(furnSys, profSys, furnColor, right, select);
        Flugel1->SetFurniture(furnSys, profSys, furnColor, left, select);
    } else {
        Flugel1->SetFurniture(furnSys, profSys, furnColor, left, select);
        Flugel2->SetFurniture(furnSys, profSys, furnColor, right, select);
    }
    CalcPrice();
}

// Unlike SetFurniture, this neither stores systems nor recalculates Price.
void TqxfConstruction::ApplyComplect(const TFurnChoice& left, const TFurnChoice& right) {
    if (FlugelMode == kOneSash) {
        Flugel1->ApplyComplect(left);
        ClearFurniture(2);
        return;
    }
    Flugel1->ApplyComplect(left);
    if (Flugel2->Exists()) Flugel2->ApplyComplect(right);
}

void TqxfConstruction::ClearFurniture(int flugelNo) {
    TqxfFlugel& flugel = flugelNo == 1 ? *Flugel1 : *Flugel2;
    flugel.FurnComp.reset();  // the sides keep their flags; the passive sash rule does not run
}

// Each existing sash's material list is rebuilt before its total is added. A sash that does not
// exist adds nothing, so with no sashes Price stays zero.
void TqxfConstruction::CalcPrice() {
    Price = Money{};
    for (TqxfFlugel* flugel : {Flugel1.get(), Flugel2.get()}) {
        if (!flugel->Exists()) continue;
        flugel->BuildMatList();
        Price += flugel->MatListSum();
    }
}

Money TqxfConstruction::TotalPrice() const {
    // Raw / Scale is the amount in currency units; the product with Quantity is formed in long
    // double and rounded once. Example: a Price of 12.50 with Quantity 3 gives 37.50.
    return RoundMoney(static_cast<long double>(Price.Raw) * Quantity / Money::Scale);
}

void TqxfConstruction::CollectMaterials(TqxfMatList& list) const {
    // Flugel1 is added without the Exists check that CalcPrice applies to it.
    AddToMatList(*Flugel1, list, Quantity);
    if (Flugel2->Exists()) AddToMatList(*Flugel2, list, Quantity);
}

// Every non-empty element id adds exactly one line, empty when the catalog has no name for it.
// Lines run complect, handle, hinge, cylinder, drive, first for Flugel1 and then for Flugel2.
void TqxfConstruction::KitNames(QStringList& lines) const {
    for (const TqxfFlugel* flugel : {Flugel1.get(), Flugel2.get()}) {
        const TqxfFurnComp* kit = flugel->FurnComp.get();
        if (!kit) continue;
        for (const QString* id : {&kit->ComplectID, &kit->HandleID, &kit->HingeID, &kit->CylinderID, &kit->DriveID}) {
            if (id->isEmpty()) continue;
            QString name;
            if (!TryGetKitName(*id, name)) name.clear();
            lines.append(name);
        }
    }
}

// FirstKit arms NextKit through the mutable flag, and only with two sashes. Either call can return
// nullptr for a sash without a kit, so a null first kit does not end the walk.
TqxfFurnComp* TqxfConstruction::FirstKit() const {
    nextKitArmed_ = FlugelMode != kOneSash;
    return Flugel1->FurnComp.get();
}

// NextKit delivers Flugel2's kit once after FirstKit; a second call, or a call without FirstKit,
// gives nullptr.
TqxfFurnComp* TqxfConstruction::NextKit() const {
    const bool armed = nextKitArmed_;
    nextKitArmed_ = false;
    if (armed && FlugelMode != kOneSash) return Flugel2->FurnComp.get();
    return nullptr;
}

// The records carry no field names, so LoadFromStream must read these in exactly this order.
void TqxfConstruction::SaveToStream(TSpecStream& stream) const {
    WriteBool(stream, Checked);
    WriteText(stream, PosNo);
    WriteText(stream, PosName);
    WriteInt(stream, Quantity);
    WriteByte(stream, ObjType);
    WriteText(stream, FurnSys);
    WriteText(stream, ProfSys);
    WriteText(stream, FurnColor);
    WriteInt(stream, Falz);
    WriteInt(stream, StulpType);
    WriteReal(stream, ProfWidth);
    WriteReal(stream, ProfThickness);
    WriteInt(stream, OpenType);
    WriteCurrency(stream, Price);
    WriteLines(stream, Notes);
    WriteByte(stream, FlugelMode);
    Flugel1->SaveToStream(stream);
    Flugel2->SaveToStream(stream);
}

void TqxfConstruction::LoadFromStream(TSpecStream& stream, const QString& stamp) {
    Checked = ReadBool(stream);
    PosNo = ReadText(stream);
    PosName = ReadText(stream);
    Quantity = ReadInt(stream);
    ObjType = ReadByte(stream);
    FurnSys = ReadText(stream);
    ProfSys = ReadText(stream);
    FurnColor = ReadText(stream);
    // Images stamped before 10.12.2009 hold two more texts after the furniture colour; they are
    // read and dropped.
    if (VersionBefore(stamp, QStringLiteral("10.12.2009"))) {
        ReadText(stream);
        ReadText(stream);
    }
    Falz = ReadInt(stream);
    // Older images keep the backset code at position level. It is handed to both sashes only after
    // they load, because each sash sets its Dorn to 0 for such stamps.
    const bool positionDorn = VersionBefore(stamp, QStringLiteral("23.07.2019"));
    const int32_t dorn = positionDorn ? ReadInt(stream) : 0;
    StulpType = ReadInt(stream);
    // Written by WriteReal, these come back rounded to single precision by ReadSingle.
    ProfWidth = ReadSingle(stream);
    ProfThickness = ReadSingle(stream);
    OpenType = ReadInt(stream);
    Price = ReadCurrency(stream);
    Notes = ReadLines(stream);
    FlugelMode = ReadByte(stream);
    Flugel1->LoadFromStream(stream, stamp);
    Flugel2->LoadFromStream(stream, stamp);
    if (positionDorn) {
        Flugel1->Dorn = dorn;
        Flugel2->Dorn = dorn;
    }
}

// Any std::exception from saving is rethrown as a TqxfError that carries its text.
void TqxfConstruction::Backup(TSpecStream& stream) const {
    try {
        SaveToStream(stream);
    } catch (const std::exception& e) {
        throw TqxfError(Format("Ошибка создания резервной копии объекта!\r\n(%s)", ExceptionText(e)));
    }
}

void TqxfConstruction::Restore(TSpecStream& stream) {
    try {
        // The stream is rewound and read with the current stamp, because SaveToStream always
        // writes the current layout.
        stream.SetPosition(0);
        LoadFromStream(stream, kCurrentStamp);
    } catch (const std::exception& e) {
        throw TqxfError(Format("Ошибка восстановления объекта из резервной копии!\r\n(%s)", ExceptionText(e)));
    }
}

// If Backup itself fails, saved stays false and nothing is read back; the backup's error text is
// returned. Exceptions not derived from std::exception pass through.
QString TqxfConstruction::ChangeOrRestore(const std::function<void()>& change) {
    TSpecStream snapshot;
    bool saved = false;
    try {
        Backup(snapshot);
        saved = true;
        change();
        return {};
    } catch (const std::exception& e) {
        QString failure = ExceptionText(e);
        try {
            if (saved) Restore(snapshot);
        } catch (const std::exception& restore) {
            failure += QStringLiteral("\r\n") + ExceptionText(restore);
        }
        return failure;
    }
}

// Copying runs through a stream image, so OrderLink and the NextKit flag, which the image does not
// hold, stay this object's own.
void TqxfConstruction::Assign(const TqxfConstruction& source) {
    if (&source == this) return;
    try {
        TSpecStream stream;
        source.SaveToStream(stream);
        stream.SetPosition(0);
        LoadFromStream(stream, kCurrentStamp);
    } catch (const std::exception& e) {
        throw TqxfError(Format("Ошибка копирования позиции!\r\n(%s)", ExceptionText(e)));
    }
}

}  // namespace qx
