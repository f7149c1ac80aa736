// position_transfer.cpp — clipboard packets, appended positions and order snapshots.
#include "documents/position_transfer.h"

#include <QSet>
#include <cmath>

#include "common/error.h"
#include "common/format.h"
#include "common/spec_stream.h"
#include "construction/construction.h"
#include "documents/order.h"
#include "documents/order_file.h"

namespace qx {

namespace {

// Every packet starts with this text and then kCurrentStamp; PacketFromBytes refuses bytes that do
// not start with both.
const QString kPacketHeader = QStringLiteral("Quarnix Positions");

// Writes the position with Backup into a fresh stream and returns the bytes. These are the bytes
// that Restore reads back in AppendPositionImages.
QByteArray imageOf(const TqxfConstruction& position) {
    TSpecStream stream;
    position.Backup(stream);
    return stream.Data();
}

}  // namespace

TPositionPacket PackPositions(const TqxfOrder& order, const QList<int>& indexes) {
    TPositionPacket packet;
    packet.Currency = order.Currency;
    packet.NDSTax = order.NDSTax;
    packet.Rates = order.Currencies;
    // Indexes outside the order are skipped without error. An index given twice packs that
    // position twice.
    for (int index : indexes)
        if (index >= 0 && index < order.Count()) packet.Images << imageOf(*order.Positions(index));
    return packet;
}

// The layout is: header, stamp, currency, VAT, the rate count with an ID and a rate for each, then
// the image count with each image prefixed by its size. PacketFromBytes reads the fields in
// exactly this order.
QByteArray PacketToBytes(const TPositionPacket& packet) {
    TSpecStream stream;
    WriteText(stream, kPacketHeader);
    WriteText(stream, kCurrentStamp);
    WriteInt(stream, packet.Currency);
    WriteReal(stream, packet.NDSTax);
    WriteInt(stream, static_cast<int32_t>(packet.Rates.size()));
    for (const TqxfCurrencyItem& item : packet.Rates) {
        WriteInt(stream, item.ID);
        WriteReal(stream, item.Rate);
    }
    WriteInt(stream, static_cast<int32_t>(packet.Images.size()));
    for (const QByteArray& image : packet.Images) {
        WriteInt(stream, static_cast<int32_t>(image.size()));
        stream.Write(image.constData(), image.size());
    }
    return stream.Data();
}

TPositionPacket PacketFromBytes(const QByteArray& bytes) {
    const TqxfError notPacket(QStringLiteral("Буфер обмена не содержит позиций заказа!"));
    TSpecStream stream(bytes);
    // The stamp is only read when the header matched. A packet written under any other stamp is
    // refused.
    if (ReadText(stream) != kPacketHeader || ReadText(stream) != kCurrentStamp) throw notPacket;
    TPositionPacket packet;
    packet.Currency = ReadInt(stream);
    packet.NDSTax = ReadSingle(stream);
    const int32_t rates = ReadInt(stream);
    // The count is checked against the bytes left before the loop runs. With 64 bytes remaining,
    // at most 2 rates are accepted, and a negative or larger count is refused.
    if (rates < 0 || rates > stream.Remaining() / 32) throw notPacket;
    for (int32_t i = 0; i < rates; ++i) {
        TqxfCurrencyItem item;
        item.ID = ReadInt(stream);
        item.Rate = ReadSingle(stream);
        packet.Rates.push_back(item);
    }
    const int32_t count = ReadInt(stream);
    // This is the same guard for images: with 160 bytes left, a count above 10 is refused.
    if (count < 0 || count > stream.Remaining() / 16) throw notPacket;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t size = ReadInt(stream);
        // Each size is checked before the buffer is allocated, so a negative or overlong size
        // never reaches the read.
        if (size < 0 || size > stream.Remaining()) throw notPacket;
        QByteArray image(size, Qt::Uninitialized);
        stream.Read(image.data(), size);
        packet.Images << image;
    }
    return packet;
}

// Invalid indexes are skipped, so the table may hold only its title row. The result always ends
// with a newline.
QString PositionsText(const TqxfOrder& order, const QList<int>& indexes) {
    QStringList lines{QStringLiteral("Позиция\tШирина\tВысота\tКол-во\tНаименование\tЦена\tСтоимость")};
    for (int index : indexes) {
        if (index < 0 || index >= order.Count()) continue;
        const TqxfConstruction& position = *order.Positions(index);
        int32_t width = 0, height = 0;
        position.GetSize(width, height);
        QString name = position.PosName;
        // Tabs inside the name become spaces so the name cannot split into extra columns.
        name.replace(QLatin1Char('\t'), QLatin1Char(' '));
        lines << QStringList{position.PosNo,
                             QString::number(width),
                             QString::number(height),
                             QString::number(position.Quantity),
                             name,
                             Format("%.4f", position.Price.ToDouble()),
                             Format("%.4f", position.TotalPrice().ToDouble())}
                     .join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Rates are compared position by position with exact equality. The same rates listed in another
// order count as different pricing.
bool SamePricing(const TqxfOrder& order, const TPositionPacket& packet) {
    if (order.Currency != packet.Currency || order.NDSTax != packet.NDSTax) return false;
    if (order.Currencies.size() != packet.Rates.size()) return false;
    for (size_t i = 0; i < packet.Rates.size(); ++i)
        if (order.Currencies[i].ID != packet.Rates[i].ID || order.Currencies[i].Rate != packet.Rates[i].Rate)
            return false;
    return true;
}

QString NextFreePosNo(const TqxfOrder& order, const QStringList& taken) {
    // Counting starts after the current count and only stops at a free number. For an order
    // holding 001–003, the result is "004", or "005" if "004" is already used.
    for (int n = order.Count() + 1;; ++n) {
        const QString number = Format("%.3d", n);
        if (!order.FindPosition(number) && !taken.contains(number, Qt::CaseInsensitive)) return number;
    }
}

// Every image is restored before any position is added. An exception from Restore therefore leaves
// the order without any of this batch's positions.
int AppendPositionImages(TqxfOrder& order, const QList<QByteArray>& images) {
    std::vector<std::unique_ptr<TqxfConstruction>> read;
    read.reserve(images.size());
    for (const QByteArray& image : images) {
        std::unique_ptr<TqxfConstruction> position = order.NewPosition();
        TSpecStream stream(image);
        position->Restore(stream);
        read.push_back(std::move(position));
    }
    // The count taken before appending is the index the first appended position will get.
    const int first = order.Count();
    QStringList numbers;
    for (auto& position : read) {
        if (position->PosNo.isEmpty() || order.FindPosition(position->PosNo) ||
            numbers.contains(position->PosNo, Qt::CaseInsensitive))
            position->PosNo = NextFreePosNo(order, numbers);
        numbers << position->PosNo;
    }
    for (auto& position : read)
        order.AddPosition(std::move(position));
    return first;
}

QList<QByteArray> PositionImages(const TqxfOrder& order) {
    QList<QByteArray> images;
    for (int i = 0; i < order.Count(); ++i)
        images << imageOf(*order.Positions(i));
    return images;
}

QByteArray OrderSnapshot(TqxfOrder& order) {
    // The image is written under the current stamp (the layout its positions are written in) and
    // the order's own stamp is kept beside it, with the values the file does not hold.
    TSpecStream stream;
    // This prefix must be written in the same order that RestoreOrderSnapshot reads it.
    WriteText(stream, order.Version);
    WriteInt(stream, order.Material);
    WriteText(stream, order.Obsolete1);
    WriteText(stream, order.Obsolete2);
    WriteInt(stream, order.FalzType);
    WriteInt(stream, order.DornType);
    WriteInt(stream, order.StulpType);
    WriteInt(stream, order.OpenType);
    // Version is swapped for kCurrentStamp only around the write, so the order is left with its
    // own stamp afterwards.
    const QString version = order.Version;
    order.Version = kCurrentStamp;
    SaveOrderToStream(order, stream);
    order.Version = version;
    return stream.Data();
}

void RestoreOrderSnapshot(TqxfOrder& order, const QByteArray& snapshot) {
    TSpecStream stream(snapshot);
    // The prefix is read in the order OrderSnapshot wrote it, before the image.
    const QString version = ReadText(stream);
    const int32_t material = ReadInt(stream);
    const QString obsolete1 = ReadText(stream);
    const QString obsolete2 = ReadText(stream);
    const int32_t falz = ReadInt(stream), dorn = ReadInt(stream), stulp = ReadInt(stream), open = ReadInt(stream);
    bool converted = false;
    if (!LoadOrderFromStream(order, stream, converted))
        throw TqxfError(QStringLiteral("Ошибка восстановления заказа!"));
    // These fields are assigned after the load, so the order ends with the saved values whatever
    // the load left in them, including its own stamp rather than kCurrentStamp.
    order.Version = version;
    order.Material = material;
    order.Obsolete1 = obsolete1;
    order.Obsolete2 = obsolete2;
    order.FalzType = falz;
    order.DornType = dorn;
    order.StulpType = stulp;
    order.OpenType = open;
}

}  // namespace qx
