// selection_image_fuzz.cpp — a selection file: loaded with every stamp, saved and loaded again, its
// lines sorted and listed, and its material list gathered from the order files its lines name.
#include "construction/mat_list.h"
#include "documents/order_selection.h"
#include "harness/fuzz_targets.h"
#include "harness/fuzz_world.h"

namespace qx::fuzz {

namespace {

constexpr const char* kTarget = "selection_image";

QByteArray imageOf(const TqxfOrderSelection& selection) {
    TSpecStream stream;
    selection.SaveToStream(stream);
    return stream.Data();
}

}  // namespace

void FuzzSelectionImage(const uint8_t* data, size_t size) {
    InputMessages messages;
    const QString file = WriteInputFile(QStringLiteral("input.qfs370"), data, size);
    TqxfOrderSelection selection;
    if (!selection.LoadFromFile(file)) {
        Require(messages.AnyShown(), kTarget, QStringLiteral("the load failed without a message"));
        return;
    }

    // Saved (in the current layout, as a save does) and loaded again, the selection keeps every value.
    selection.Version = kSelectionStamp;
    const QByteArray saved = imageOf(selection);
    TSpecStream stream(saved);
    TqxfOrderSelection again;
    bool converted = false;
    bool reloaded = false;
    SystemStep(kTarget, [&] { reloaded = again.LoadFromStream(stream, converted); });
    Require(reloaded && !converted && stream.Remaining() == 0, kTarget,
            QStringLiteral("a saved selection does not load back whole"));
    const QByteArray resaved = imageOf(again);
    Require(resaved == saved, kTarget,
            QStringLiteral("a selection changes when saved and loaded again, ") + FirstDifference(saved, resaved));

    // What the selection window does with it: order list, sorts, the merged material list.
    selection.OrderNoList();
    selection.SortByOrder();
    selection.SortByPos();
    selection.SortByName();
    selection.SortByFile();
    TqxfMatList materials;
    SystemStep(kTarget, [&] { selection.CollectSelMaterials(&materials); });
}

}  // namespace qx::fuzz
