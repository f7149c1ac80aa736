// position_transfer_test.cpp — clipboard packets, the numbering of appended positions, all-or-nothing
// appending and order snapshots that give the same image back.
#include "documents/position_transfer.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "documents/order_file.h"
#include "order_fixture.h"

namespace qx {
namespace {

// The bytes of the whole order as the file writer saves them, used to compare an order before and
// after a step.
QByteArray image(const TqxfOrder& order) {
    TSpecStream stream;
    SaveOrderToStream(order, stream);
    return stream.Data();
}

QStringList numbers(const TqxfOrder& order) {
    QStringList result;
    for (int i = 0; i < order.Count(); ++i)
        result << order.Positions(i)->PosNo;
    return result;
}

TEST(PositionTransferTest, APacketCarriesThePositionsAndThePricingOfTheirOrder) {
    OrderFixture fixture;
    TqxfOrder source;
    OrderFixture::PriceInCurrency2(source);
    source.NDSTax = 20;
    OrderFixture::AddPosition(source, "001", 2, {{"A", 1}});
    OrderFixture::AddPosition(source, "002", 1, {{"B", 3}}, {{"A", 2}}).Checked = false;
    // The indices {1, 0} pack 002 before 001. The packet goes to bytes and back, so the checks
    // cover the serialised form.
    const TPositionPacket packet = PacketFromBytes(PacketToBytes(PackPositions(source, {1, 0})));
    EXPECT_EQ(packet.Currency, 2);
    EXPECT_FLOAT_EQ(packet.NDSTax, 20);
    ASSERT_EQ(packet.Rates.size(), 2u);
    EXPECT_FLOAT_EQ(packet.Rates[0].Rate, 2.5f);
    ASSERT_EQ(packet.Images.size(), 2);

    TqxfOrder target;
    OrderFixture::PriceInCurrency2(target);
    target.NDSTax = 20;
    // Same pricing needs equal rates and the same currency; a changed rate or a changed currency
    // gives false.
    EXPECT_TRUE(SamePricing(target, packet));
    target.Currencies[0].Rate = 2.6f;
    EXPECT_FALSE(SamePricing(target, packet));
    target.Currencies[0].Rate = 2.5f;
    target.Currency = 1;
    EXPECT_FALSE(SamePricing(target, packet));

    // No position is renumbered, since the target had no numbers of its own.
    EXPECT_EQ(AppendPositionImages(target, packet.Images), 0);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(PositionImages(target), packet.Images) << "the positions arrive as they were copied, Checked too";
    EXPECT_FALSE(target.Positions(0)->Checked);
    EXPECT_EQ(target.Positions(0)->OrderLink, &target);

    const QString text = PositionsText(source, {0});
    EXPECT_TRUE(text.startsWith("Позиция\tШирина\tВысота\tКол-во\tНаименование\tЦена\tСтоимость\n"));
    EXPECT_TRUE(text.contains("001\t700\t1400\t2\tОкно 001\t")) << text.toStdString();

    // Empty bytes, text that is no packet, and a packet cut to 100 bytes each throw TqxfError.
    for (const QByteArray& bad : {QByteArray(), QByteArray("plain text"), PacketToBytes(packet).left(100)})
        EXPECT_THROW(PacketFromBytes(bad), TqxfError);
}

TEST(PositionTransferTest, AppendedPositionsKeepTheirNumbersUnlessTakenThenTakeTheNextFree) {
    OrderFixture fixture;
    TqxfOrder source;
    // The source numbers include a duplicate "003" and an empty one.
    for (const char* no : {"001", "003", "A7", "003", ""})
        OrderFixture::AddPosition(source, no, 1, {{"A", 1}});
    TqxfOrder target;
    for (const char* no : {"001", "002", "a7"})
        OrderFixture::AddPosition(target, no, 1, {{"A", 1}});
    // 003 is free but is not returned, so the result is not the lowest gap. Numbers passed in the
    // second argument are skipped as well.
    EXPECT_EQ(NextFreePosNo(target), "004");
    EXPECT_EQ(NextFreePosNo(target, {"004"}), "005");

    // Three are reported: 001, A7 and the second 003 lost their numbers. The empty number gets 007
    // without being counted.
    EXPECT_EQ(AppendPositionImages(target, PositionImages(source)), 3);
    // 001 and A7 are taken (letter case ignored); the second 003 meets the first one appended.
    EXPECT_EQ(numbers(target), (QStringList{"001", "002", "a7", "004", "003", "005", "006", "007"}));
}

TEST(PositionTransferTest, AnImageThatDoesNotReadLeavesTheOrderUnchanged) {
    OrderFixture fixture;
    TqxfOrder order;
    OrderFixture::AddPosition(order, "001", 1, {{"A", 1}});
    const QByteArray before = image(order);
    QList<QByteArray> images = PositionImages(order);
    // A trailing image of 40 0xff bytes that cannot be read. The throw must leave even the
    // readable image unappended.
    images << QByteArray(40, '\xff');
    EXPECT_THROW(AppendPositionImages(order, images), TqxfError);
    EXPECT_EQ(image(order), before);
}

TEST(PositionTransferTest, ASnapshotRestoresTheImageAndWhatTheFileDoesNotHold) {
    OrderFixture fixture;
    TqxfOrder order;
    OrderFixture::PriceInCurrency2(order);
    order.No = "A1";
    order.Material = 3;
    order.Version = "01.06.2012";  // a converted file keeps its stamp until it is saved
    OrderFixture::AddPosition(order, "001", 2, {{"A", 1}});
    OrderFixture::AddPosition(order, "002", 1, {{"B", 3}}, {{"A", 2}});
    const QByteArray before = image(order);
    const QByteArray snapshot = OrderSnapshot(order);
    EXPECT_EQ(image(order), before) << "taking a snapshot changes nothing";

    order.No = "A2";
    order.Material = 0;
    order.Version = kCurrentStamp;
    order.DeletePosition(0);
    order.Currencies.clear();
    // The number, material, version, first position and rates were all changed, and the restore
    // undoes each of them.
    RestoreOrderSnapshot(order, snapshot);
    EXPECT_EQ(image(order), before);
    // Material and Version are checked on their own because the saved image alone does not carry
    // them.
    EXPECT_EQ(order.Material, 3);
    EXPECT_EQ(order.Version, "01.06.2012");
    EXPECT_EQ(order.Positions(1)->OrderLink, &order);
}

}  // namespace
}  // namespace qx
