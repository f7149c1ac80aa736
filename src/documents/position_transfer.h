// position_transfer.h — positions moved between orders: the clipboard packet (their images with the
// currency and rates of the order they came from), appending images with the numbering that keeps
// a position's number unless the order has it already, merging an order file's positions, and the
// whole state of an order in memory for undo.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include "common/currency_item.h"

namespace qx {

class TqxfOrder;

// The clipboard type of copied positions.
inline const QString kPositionsMimeType = QStringLiteral("application/x-quarnix-positions");

// Positions as they travel: each one's image as Backup writes it, and the pricing of their order.
struct TPositionPacket {
    int32_t Currency = 0;
    float NDSTax = 0;
    TqxfCurrencyList Rates;
    QList<QByteArray> Images;
};

// The positions at `indexes` (list order kept as given) with the order's currency, rates and VAT.
TPositionPacket PackPositions(const TqxfOrder& order, const QList<int>& indexes);
QByteArray PacketToBytes(const TPositionPacket& packet);
// Raises TqxfError ("Буфер обмена не содержит позиций заказа!") for data that is not a packet.
TPositionPacket PacketFromBytes(const QByteArray& bytes);
// A tab-separated table of the positions for other programs: a title row, then number, width,
// height, quantity, name, price and total of each.
QString PositionsText(const TqxfOrder& order, const QList<int>& indexes);

// Whether positions priced in this currency with these rates and VAT are priced as the order would.
bool SamePricing(const TqxfOrder& order, const TPositionPacket& packet);

// The first number "%.3d" from the order's position count + 1 upwards that no position has
// (letter case ignored), nor any of `taken`.
QString NextFreePosNo(const TqxfOrder& order, const QStringList& taken = {});

// Appends the positions of the images in their order, keeping each one's Checked state. A position
// keeps its PosNo unless the order (or a position appended before it) has it already; then it takes
// NextFreePosNo. All or nothing: an image that does not read raises TqxfError and the order is
// unchanged. Returns the index of the first position appended.
int AppendPositionImages(TqxfOrder& order, const QList<QByteArray>& images);
// The images of every position of an order, in list order.
QList<QByteArray> PositionImages(const TqxfOrder& order);

// The order's whole state (its image and what the file does not hold) and back, without the
// questions of a file load: what undo and redo keep.
QByteArray OrderSnapshot(TqxfOrder& order);
void RestoreOrderSnapshot(TqxfOrder& order, const QByteArray& snapshot);

}  // namespace qx
