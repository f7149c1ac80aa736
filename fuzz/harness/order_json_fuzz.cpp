// order_json_fuzz.cpp — the JSON order description of "order build": parsed, built against the demo
// catalog as the position and hardware dialogs would build it, written as JSON, saved and loaded.
#include <QJsonDocument>

#include "common/spec_stream.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "documents/order_json.h"
#include "harness/fuzz_targets.h"
#include "harness/fuzz_world.h"

namespace qx::fuzz {

namespace {

constexpr const char* kTarget = "order_json";

QByteArray imageOf(const TqxfOrder& order) {
    TSpecStream stream;
    SaveOrderToStream(order, stream);
    return stream.Data();
}

}  // namespace

void FuzzOrderJson(const uint8_t* data, size_t size) {
    InputMessages messages;
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TqxfOrder order;
    if (!SystemStep(kTarget, [&] { BuildOrderFromSpec(order, ParseOrderSpec(json)); })) return;
    SystemStep(kTarget, [&] { QJsonDocument(OrderToJson(order)).toJson(); });

    // The built order is saved as it is and loads back equal.
    order.Version = kCurrentStamp;
    const QByteArray saved = imageOf(order);
    TSpecStream stream(saved);
    TqxfOrder loaded;
    bool converted = false, complete = false;
    SystemStep(kTarget, [&] { complete = LoadOrderFromStream(loaded, stream, converted); });
    Require(complete && stream.Remaining() == 0, kTarget, QStringLiteral("a built order does not load back whole"));
    const QByteArray again = imageOf(loaded);
    Require(again == saved, kTarget,
            QStringLiteral("a built order does not load back equal, ") + FirstDifference(saved, again));
}

}  // namespace qx::fuzz
