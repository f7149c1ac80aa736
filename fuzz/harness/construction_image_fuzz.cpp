// construction_image_fuzz.cpp — the nested images of an order file on their own: a position, a sash
// or a kit record, read with one of the stamps the readers tell apart, then saved and read again,
// measured, drawn and written as JSON as the order window and "order show" do.
#include <QJsonDocument>
#include <iterator>

#include "common/spec_stream.h"
#include "construction/construction.h"
#include "construction/flugel.h"
#include "construction/furn_comp.h"
#include "construction/sketch.h"
#include "documents/order_json.h"
#include "harness/fuzz_targets.h"
#include "harness/fuzz_world.h"

namespace qx::fuzz {

namespace {

constexpr const char* kTarget = "construction_image";

// Every stamp at which a nested image changes its layout, the oldest first.
const char* const kStamps[] = {"01.06.2009", "10.12.2009", "06.10.2015", "01.01.2019",
                               "03.03.2019", "23.07.2019", "26.12.2019"};

template <typename Object>
QByteArray imageOf(const Object& object) {
    TSpecStream stream;
    object.SaveToStream(stream);
    return stream.Data();
}

// Saved and loaded again (in the current layout), the object keeps every value it has.
template <typename Object>
void requireStableImage(const Object& loaded, Object& again) {
    const QByteArray saved = imageOf(loaded);
    TSpecStream stream(saved);
    const bool reloaded = SystemStep(kTarget, [&] { again.LoadFromStream(stream, kCurrentStamp); });
    Require(reloaded && stream.Remaining() == 0, kTarget, QStringLiteral("a saved image does not load back whole"));
    const QByteArray resaved = imageOf(again);
    Require(resaved == saved, kTarget,
            QStringLiteral("an image changes when saved and loaded again, ") + FirstDifference(saved, resaved));
}

// What the hardware dialog asks of a sash (sizes beyond the unit's range raise).
void measureSteps(const TqxfFlugel& flugel) {
    int32_t left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
    flugel.GetBoundsUnits(left, top, right, bottom);
    flugel.GetSize(width, height);
    for (int i = 0; i < flugel.LineCount(); ++i) {
        flugel.CornerAngle(i);
        flugel.Line(i).ChordLengthMm();
    }
    flugel.HandleHeightOf();
    flugel.KitFits(QStringLiteral("W-TT-L"));
}

void measure(const TqxfFlugel& flugel) {
    SystemStep(kTarget, [&] { measureSteps(flugel); });
}

void runPosition(TSpecStream& stream, const QString& stamp) {
    TqxfConstruction position;
    if (!SystemStep(kTarget, [&] { position.LoadFromStream(stream, stamp); })) return;
    TqxfConstruction again;
    requireStableImage(position, again);
    for (const TqxfFlugel* flugel : {position.Flugel1.get(), position.Flugel2.get()})
        if (flugel->Exists()) measure(*flugel);
    SystemStep(kTarget, [&] {
        int32_t width = 0, height = 0;
        position.GetSize(width, height);
        QStringList names;
        position.KitNames(names);
        TqxfMatList materials;
        position.CollectMaterials(materials);
        position.TotalPrice();
        QJsonDocument(PositionToJson(position)).toJson();
    });
    SystemStep(kTarget, [&] { RenderSketch(position, QSize(160, 120)); });
}

void runSash(TSpecStream& stream, const QString& stamp) {
    TqxfFlugel flugel;
    if (!SystemStep(kTarget, [&] { flugel.LoadFromStream(stream, stamp); })) return;
    TqxfFlugel again;
    requireStableImage(flugel, again);
    if (flugel.Exists()) measure(flugel);
    SystemStep(kTarget, [&] { QJsonDocument(QJsonObject{{"Flugel", FlugelToJson(flugel)}}).toJson(); });
}

void runKit(TSpecStream& stream, const QString& stamp) {
    TqxfFurnComp kit;
    if (!SystemStep(kTarget, [&] { kit.LoadFromStream(stream, stamp); })) return;
    TqxfFurnComp again;
    requireStableImage(kit, again);
    SystemStep(kTarget, [&] { QJsonDocument(QJsonObject{{"Kit", FurnCompToJson(&kit)}}).toJson(); });
}

}  // namespace

// Byte 0 picks the stamp, byte 1 the image (position, sash, kit record); the image follows.
void FuzzConstructionImage(const uint8_t* data, size_t size) {
    if (size < 2) return;
    InputMessages messages;
    const QString stamp = QString::fromLatin1(kStamps[data[0] % std::size(kStamps)]);
    TSpecStream stream(QByteArray(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2)));
    switch (data[1] % 3) {
        case 0:
            runPosition(stream, stamp);
            break;
        case 1:
            runSash(stream, stamp);
            break;
        default:
            runKit(stream, stamp);
            break;
    }
}

}  // namespace qx::fuzz
