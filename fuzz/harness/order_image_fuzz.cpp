// order_image_fuzz.cpp — an order file as it comes by e-mail: loaded with every stamp (older ones
// converted), then shown, saved and loaded again, repriced and its hardware selected anew.
#include <QJsonDocument>

#include "common/spec_stream.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "documents/order_json.h"
#include "harness/fuzz_targets.h"
#include "harness/fuzz_world.h"

namespace qx::fuzz {

namespace {

constexpr const char* kTarget = "order_image";

QByteArray imageOf(const TqxfOrder& order) {
    TSpecStream stream;
    SaveOrderToStream(order, stream);
    return stream.Data();
}

}  // namespace

void FuzzOrderImage(const uint8_t* data, size_t size) {
    InputMessages messages;  // the conversion question is answered OK: every stamp is read through
    const QString file = WriteInputFile(QStringLiteral("input.qfo370"), data, size);
    TqxfOrder order;
    if (!order.LoadFromFile(file)) {
        Require(messages.AnyShown(), kTarget, QStringLiteral("the load failed without a message"));
        return;
    }

    // What the order window and "order show" do with a loaded order.
    SystemStep(kTarget, [&] { QJsonDocument(OrderToJson(order)).toJson(); });

    // Saved (in the current layout, as a save does) and loaded again, the order keeps every value.
    order.Version = kCurrentStamp;
    const QByteArray saved = imageOf(order);
    TSpecStream stream(saved);
    TqxfOrder again;
    bool converted = false;
    const bool reloaded = SystemStep(kTarget, [&] {
        Require(LoadOrderFromStream(again, stream, converted), kTarget, QStringLiteral("a saved order does not load"));
    });
    Require(reloaded && !converted && stream.Remaining() == 0, kTarget,
            QStringLiteral("a saved order does not load back whole"));
    const QByteArray resaved = imageOf(again);
    Require(resaved == saved, kTarget,
            QStringLiteral("an order changes when saved and loaded again, ") + FirstDifference(saved, resaved));

    // Repricing and a new selection against the demo catalog fail only with the system's message.
    messages.clear();
    if (!order.Recalculate()) Require(messages.AnyShown(), kTarget, QStringLiteral("recalculation failed silently"));
    messages.clear();
    if (!order.ReselectHardware())
        Require(messages.AnyShown(), kTarget, QStringLiteral("a new selection failed silently"));
}

}  // namespace qx::fuzz
