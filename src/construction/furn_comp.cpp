// furn_comp.cpp — the kit record of a sash: choices, side flags from the kit's side rows, kit items.
#include "construction/furn_comp.h"

#include "catalog/data_module.h"
#include "catalog/lookups.h"
#include "common/format.h"
#include "common/geometry.h"
#include "construction/flugel.h"
#include "construction/stream_counts.h"

namespace qx {

namespace {

// Image and screen colour of a kit with no row in the catalog.
constexpr int32_t kNoHingeKitImage = 20;

// Smallest image of a kit item: article (empty text), length and count.
constexpr int64_t kMinItemImage = 4 + 16 + 16;

// Images 1 to 5 inclusive count as showing a handle, so ApplySides marks a kit with such an image
// as handled even when no separate handle kit is chosen.
bool ImageShowsHandle(int32_t image) {
    return image >= 1 && image <= 5;
}

}  // namespace

// Only the seven element IDs are checked; Props, DopComplects and the handle height do not make a
// choice non-empty.
bool TFurnChoice::NoElements() const {
    return ComplectID.isEmpty() && HingeID.isEmpty() && HandleID.isEmpty() && LockID.isEmpty() &&
           CylinderID.isEmpty() && DriveID.isEmpty() && LatchID.isEmpty();
}

// --- TqxfFurnItem ---

void TqxfFurnItem::Assign(const QString& article, const QString& complectID, const QString& origin, float length,
                          const QString& note, int32_t count, int32_t sideNo) {
    // An empty article or a zero count clears the item instead of storing it. A negative count is
    // stored as given.
    if (article.isEmpty() || count == 0) {
        Clear();
        return;
    }
    Article = article;
    ComplectID = complectID;
    Origin = origin;
    Length = length;
    Note = note;
    Count = count;
    SideNo = sideNo;
    Reserved1 = Reserved2 = Reserved3 = 0;
}

void TqxfFurnItem::Clear() {
    Article.clear();
    ComplectID.clear();
    Origin.clear();
    Note.clear();
    Length = 0;
    Count = 0;
    SideNo = 0;
    Reserved1 = Reserved2 = Reserved3 = 0;
}

// The write order differs from the field order and must stay identical to the read order in
// LoadFromStream, or every later field of the stream is misread.
void TqxfFurnItem::SaveToStream(TSpecStream& stream) const {
    WriteText(stream, Article);
    WriteReal(stream, Length);
    WriteInt(stream, Count);
    WriteText(stream, Origin);
    WriteText(stream, Note);
    WriteInt(stream, SideNo);
    WriteInt(stream, Reserved1);
    WriteInt(stream, Reserved2);
    WriteInt(stream, Reserved3);
    WriteText(stream, ComplectID);
}

void TqxfFurnItem::LoadFromStream(TSpecStream& stream, const QString& stamp) {
    Article = ReadText(stream);
    Length = ReadSingle(stream);
    Count = ReadInt(stream);
    // Each stamp check gates fields that older images lack. Skipped fields are not reset, so the
    // caller must start from a cleared item.
    if (VersionAtLeast(stamp, QStringLiteral("06.10.2015"))) Origin = ReadText(stream);
    if (VersionAtLeast(stamp, QStringLiteral("03.03.2019"))) Note = ReadText(stream);
    if (VersionAtLeast(stamp, QStringLiteral("26.12.2019"))) {
        SideNo = ReadInt(stream);
        Reserved1 = ReadInt(stream);
        Reserved2 = ReadInt(stream);
        Reserved3 = ReadInt(stream);
        ComplectID = ReadText(stream);
    }
}

// --- TqxfFurnComp ---

TqxfFurnComp::TqxfFurnComp(TqxfFlugel* owner) : Flugel(owner) {}

TqxfFurnComp::~TqxfFurnComp() = default;

void TqxfFurnComp::Clear() {
    FurnSys.clear();
    ProfSys.clear();
    Color.clear();
    ComplectID.clear();
    HingeID.clear();
    HandleID.clear();
    LockID.clear();
    CylinderID.clear();
    DriveID.clear();
    LatchID.clear();
    // Images go to -1 and colours to 0. ApplySides overwrites all of them except ReservedImage and
    // ReservedColor.
    ComplectImage = HandleImage = HingeImage = DriveImage = ReservedImage = -1;
    HandleColor = HingeColor = DriveColor = ReservedColor = 0;
    HandleHeight = 0;
    UserHandleHeight = false;
    Props.clear();
    DopComplects.clear();
    ClearItems();
}

void TqxfFurnComp::ClearItems() {
    Items.clear();
}

// Props and DopComplects are taken from the choice only here; ApplyComplect leaves them as they
// were.
void TqxfFurnComp::SetFurniture(const QString& furnSys, const QString& profSys, const QString& color,
                                const TFurnChoice& choice, const HardwareSelection& select) {
    FurnSys = furnSys;
    ProfSys = profSys;
    Color = color;
    assignElements(choice);
    Props = choice.Props;
    DopComplects = choice.DopComplects;
    Recalculate(select);
}

void TqxfFurnComp::ApplyComplect(const TFurnChoice& choice) {
    assignElements(choice);
    ApplySides();
}

void TqxfFurnComp::assignElements(const TFurnChoice& choice) {
    ComplectID = choice.ComplectID;
    HingeID = choice.HingeID;
    HandleID = choice.HandleID;
    LockID = choice.LockID;
    CylinderID = choice.CylinderID;
    DriveID = choice.DriveID;
    LatchID = choice.LatchID;
    HandleHeight = choice.HandleHeight;
    UserHandleHeight = choice.UserHandleHeight;
}

void TqxfFurnComp::Recalculate(const HardwareSelection& select) {
    ApplySides();
    Calculate(select);
}

// Items are freed before the selection, so a repeated call never duplicates articles. On an
// exception they are freed again before rethrowing, so a failed selection leaves no partial list.
// The boolean the selection returns is ignored.
void TqxfFurnComp::Calculate(const HardwareSelection& select) {
    ClearItems();
    try {
        select(*this);
    } catch (...) {
        ClearItems();
        throw;
    }
}

void TqxfFurnComp::ApplySides() {
    // With no element ID and no additional kit, the whole record is wiped, including systems,
    // colour, Props and items. It returns before any sash side is touched.
    if (ComplectID.isEmpty() && HingeID.isEmpty() && HandleID.isEmpty() && LockID.isEmpty() && CylinderID.isEmpty() &&
        DriveID.isEmpty() && LatchID.isEmpty() && DopComplects.isEmpty()) {
        Clear();
        return;
    }
    HandleColor = GetKitColor(HandleID);
    DriveColor = GetKitColor(DriveID);
    ComplectImage = GetKitImage(ComplectID);
    HandleImage = GetKitImage(HandleID);
    DriveImage = GetKitImage(DriveID);
    // Without a hinge kit, the hinge colour comes from the main kit and the image is the fixed
    // kNoHingeKitImage.
    if (!HingeID.isEmpty()) {
        HingeColor = GetKitColor(HingeID);
        HingeImage = GetKitImage(HingeID);
    } else {
        HingeColor = GetKitColor(ComplectID);
        HingeImage = kNoHingeKitImage;
    }
    // A record without an owning sash gets only the drawing values.
    if (!Flugel) return;
    // With no main kit there are no side rows to read, so every side loses opening, rotation,
    // handle, hinge and drive flags.
    if (ComplectID.isEmpty()) {
        for (auto& line : Flugel->Lines) {
            line->Opening = false;
            line->RotSide = -1;
            line->HandleHeight = 0;
            line->Handled = line->Banded = line->Drived = false;
        }
        return;
    }
    const CatalogTable& sides = DM().T_FrnSide;
    const int sideCount = std::min(Flugel->PointCount(), Flugel->LineCount());
    for (int row : sides.Filter(FormatDot("ID='%s'", ComplectID))) {
        const int i = static_cast<int>(sides.Int(row, "Side")) - 1;
        if (i < 0 || i >= sideCount) continue;
        TqxfLine& line = Flugel->Line(i);
        line.Opening = sides.Int(row, "OpenMode") == 1;
        // The catalog's 1-based rotation side becomes 0-based, so a catalog 0 gives -1. A
        // non-opening side keeps its earlier RotSide.
        if (line.Opening) line.RotSide = static_cast<int32_t>(sides.Int(row, "RotSide")) - 1;
        // A side needs the catalog flag plus either a handle kit or a complect image from 1 to 5.
        line.Handled = sides.Int(row, "Handled") == 1 && (!HandleID.isEmpty() || ImageShowsHandle(ComplectImage));
        if (!line.Handled) {
            line.HandleHeight = 0;
        } else {
            // The side is passed 1-based again, as the catalog numbers it.
            const int direct = GetSideHandleDirect(ComplectID, i + 1);
            if (UserHandleHeight)
                line.SetHandle(HandleHeight, direct);
            else
                line.SetHandle(RoundHalfUp(line.ChordLengthMm() / 2), direct);  // the middle of the side
        }
        line.Banded = sides.Int(row, "Banded") == 1;
        line.Drived = sides.Int(row, "Drived") == 1;
    }
}

void TqxfFurnComp::AddItem(const QString& article, const QString& complectID, const QString& origin, bool separate,
                           float length, const QString& note, int32_t count, int32_t sideNo) {
    // Virtual articles never become items.
    if (article.isEmpty() || count == 0 || IsVirtualArticle(article)) return;
    QString kept = origin;
    // When not kept separate, an equal item (article, kit, note, exact length, side) absorbs the
    // count. For example, two additions of 2 pieces give one item of 4.
    if (!separate) {
        const int found = FindItem(article, complectID, note, length, sideNo);
        if (found >= 0) {
            Items[found]->AddCount(count);
            return;
        }
        // A new mergeable item carries no origin, because later merges could join different
        // resolution paths.
        kept.clear();
    }
    auto item = std::make_unique<TqxfFurnItem>(this);
    item->Assign(article, complectID, kept, length, note, count, sideNo);
    Items.push_back(std::move(item));
}

int TqxfFurnComp::FindItem(const QString& article, const QString& complectID, const QString& note, float length,
                           int32_t sideNo) const {
    for (int i = 0; i < ItemCount(); ++i) {
        const TqxfFurnItem& item = *Items[i];
        // Length is compared with exact float equality, so lengths differing by any rounding form
        // separate items.
        if (item.Article == article && item.ComplectID == complectID && item.Note == note && item.Length == length &&
            item.SideNo == sideNo)
            return i;
    }
    return -1;
}

// The first item with that article wins, whatever its kit, note, length or side.
int TqxfFurnComp::IndexOfArticle(const QString& article) const {
    for (int i = 0; i < ItemCount(); ++i)
        if (Items[i]->Article == article) return i;
    return -1;
}

void TqxfFurnComp::SaveToStream(TSpecStream& stream) const {
    WriteText(stream, FurnSys);
    WriteText(stream, ProfSys);
    WriteText(stream, Color);
    WriteText(stream, ComplectID);
    WriteText(stream, HingeID);
    WriteText(stream, HandleID);
    WriteInt(stream, HandleHeight);
    WriteBool(stream, UserHandleHeight);
    WriteText(stream, LockID);
    WriteText(stream, CylinderID);
    WriteText(stream, DriveID);
    WriteText(stream, LatchID);
    // Nine integers in this fixed order. The same list, in the same order, is read back in
    // LoadFromStream.
    for (int32_t v : {ComplectImage, HandleImage, HingeImage, DriveImage, ReservedImage, HandleColor, HingeColor,
                      DriveColor, ReservedColor})
        WriteInt(stream, v);
    WriteLines(stream, Props);
    WriteLines(stream, DopComplects);
    // The item count precedes the items so the reader knows how many item images follow.
    WriteInt(stream, ItemCount());
    for (const auto& item : Items)
        item->SaveToStream(stream);
}

void TqxfFurnComp::LoadFromStream(TSpecStream& stream, const QString& stamp) {
    FurnSys = ReadText(stream);
    ProfSys = ReadText(stream);
    Color = ReadText(stream);
    ComplectID = ReadText(stream);
    HingeID = ReadText(stream);
    HandleID = ReadText(stream);
    HandleHeight = ReadInt(stream);
    UserHandleHeight = ReadBool(stream);
    LockID = ReadText(stream);
    CylinderID = ReadText(stream);
    DriveID = ReadText(stream);
    LatchID = ReadText(stream);
    for (int32_t* v : {&ComplectImage, &HandleImage, &HingeImage, &DriveImage, &ReservedImage, &HandleColor,
                       &HingeColor, &DriveColor, &ReservedColor})
        *v = ReadInt(stream);
    Props = ReadLines(stream);
    DopComplects = ReadLines(stream);
    // Existing items are freed so loading replaces the list rather than appending to it.
    ClearItems();
    // The count is read with kMinItemImage as the smallest size of one item image.
    const int32_t count = ReadStreamCount(stream, kMinItemImage);
    Items.reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        // Each loaded item points back to this record, which owns it.
        auto item = std::make_unique<TqxfFurnItem>(this);
        item->LoadFromStream(stream, stamp);
        Items.push_back(std::move(item));
    }
}

}  // namespace qx
