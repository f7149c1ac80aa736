// order_file_test.cpp — the order file: bytes, format stamps, round trips, failures, damaged files and
// the last-number file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <random>

#include "common/codec.h"
#include "common/error.h"
#include "documents/image_file.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "order_fixture.h"
#include "shell/paths.h"
#include "support/pipe_feeder.h"
#include "support/test_text.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>

#include <csignal>
#endif

namespace qx {
namespace {

QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper only returns from this helper, so a failed open is reported but
// the calling test goes on. The result of write is not checked.
void writeAll(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Serializes the order in memory through SaveToStream. The padded-file test expects these bytes to
// equal what SaveToFile put on disk, so comparing two such images checks a round trip byte for
// byte.
QByteArray imageOf(const TqxfOrder& order) {
    TSpecStream stream;
    order.SaveToStream(stream);
    return stream.Data();
}

// An order with every header field set, two rates, notes, a two-sash position with kits on both
// sashes and a one-sash position, all priced.
void fillFullOrder(TqxfOrder& order) {
    order.Spare1 = 11;
    order.Spare2 = -12;
    // The value is a day count with the time as a fraction, so .25 is six hours into the day.
    order.Created = 43831.25;  // 01.01.2020 06:00
    order.Changed = 43832.5;
    order.Spare3 = 13;
    order.No = S("З-117");
    order.AltNo = "S-9";
    order.Customer = S("ООО «Окна»");
    order.ObjectName = S("Школа №3");
    order.Address = S("ул. Ленина, 1");
    order.Phone = "+7 495 000-00-00";
    order.Remark = S("срочно");
    order.RegDate = 43900;
    order.RegDateSet = false;
    order.ProfSys = "S";
    order.InnerProfColor = "IN";
    order.OuterProfColor = "OUT";
    order.FurnSys = "F";
    order.FurnColor = "HW";
    order.Handle = "H1";
    order.FalzType = 100;
    order.DornType = 200;
    order.StulpType = 300;
    order.OpenType = 400;
    order.PriceGroupNo = 3;
    order.NDSTax = 18.5f;
    order.TotalNDS = true;
    order.ShowIncludingNDS = true;
    OrderFixture::PriceInCurrency2(order);
    // The empty middle line checks that empty note lines survive the round trip.
    order.Notes = QStringList{S("первая строка"), "", "third"};
    TqxfConstruction& two = OrderFixture::AddPosition(order, "001", 3, {{"A", 2}, {"R", 2, 1500}}, {{"B", 1}});
    two.Notes = QStringList{"note"};
    two.Flugel2->FurnComp->Items[0]->Note = S("примечание");
    // After loading, the round-trip test expects ComplectID "K1" and SideNo 1 on this item,
    // although only Origin is set here.
    two.Flugel2->FurnComp->Items[0]->Origin = "K1/E1";
    two.Flugel2->FurnComp->Props = QStringList{"0=12", "1=7"};
    two.Flugel2->FurnComp->DopComplects = QStringList{"D1"};
    // The second position is unchecked so that the round trip also covers Checked = false.
    OrderFixture::AddPosition(order, "002", 1, {{"B", 4}}).Checked = false;
    // The order must recalculate before any price is taken. ASSERT_TRUE here only leaves this
    // helper, so callers go on with a partly filled order if it fails.
    ASSERT_TRUE(order.Recalculate());
    // The scope lives until the helper returns, so the one-sash position is priced inside the
    // order's pricing context.
    PricingContextScope context(order);
    order.Positions(1)->CalcPrice();
}

// Values 1 to 7 of an image with the given stamp, then (unless stopAfterSeven) the rest of an
// empty order in the layout that the stamp asks for.
QByteArray handImage(const QString& stamp, bool defaultsLayout, bool stopAfterSeven = false) {
    // Built with the codec writers rather than SaveToFile, because the saver always writes the
    // current stamp and layout, while these tests need any stamp in either layout.
    TSpecStream s;
    // The header text is left empty; the empty-order test shows that any header text loads.
    WriteText(s, "");
    WriteText(s, stamp);
    WriteInt(s, 1);
    WriteInt(s, 2);
    WriteDate(s, 40000);
    WriteDate(s, 40001);
    WriteInt(s, 3);
    // The image ends after the seventh value, so nothing after the stamp checks is available to
    // the reader.
    if (stopAfterSeven) return s.Data();
    for (const char* text : {"N-1", "", "", "", "", "", ""})
        WriteText(s, text);
    WriteDate(s, 40002);  // RegDate
    WriteBool(s, true);   // RegDateSet
    for (const char* text : {"S", "IN", "OUT", "F", "FC", "H"})
        WriteText(s, text);
    // The two layouts differ only here: four integer default codes, or two texts that the loader
    // keeps in Obsolete1 and Obsolete2.
    if (defaultsLayout) {
        for (int v : {100, 200, 300, 400})
            WriteInt(s, v);
    } else {
        WriteText(s, S("старое 1"));
        WriteText(s, S("старое 2"));
    }
    WriteInt(s, 5);       // PriceGroupNo
    WriteReal(s, 18);     // NDSTax
    WriteBool(s, true);   // TotalNDS
    WriteBool(s, false);  // ShowIncludingNDS
    // One rate record follows, an integer and a real. The gate test expects CurrencyCount() to be
    // 1 after loading.
    WriteInt(s, 1);       // one rate
    WriteInt(s, 2);
    WriteReal(s, 1.25);
    WriteInt(s, 2);  // Currency
    // The notes are one text with CRLF breaks. The gate test expects them back as {"a", "b"}, so
    // the trailing break adds no empty third line.
    WriteText(s, "a\r\nb\r\n");
    WriteInt(s, 0);  // no positions
    return s.Data();
}

class OrderFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    // Every message box is recorded here instead of shown. scope_ is declared after messages_, so
    // it is built after the recorder it installs and destroyed before it.
    RecordingMessageHandler messages_;
    ScopedMessageHandler scope_{messages_};
};

TEST_F(OrderFile, AWrittenFileStartsWithTheHeaderAndTheCurrentStamp) {
    TqxfOrder order;
    order.Version = "01.01.2015";
    ASSERT_TRUE(order.SaveToFile(path("a.qfo370")));
    const QByteArray bytes = readAll(path("a.qfo370"));
    // Each text has a 4-byte little-endian length before its characters: 0x1C = 28 for the header,
    // 0x0A = 10 for the stamp.
    const QByteArray start = QByteArray::fromHex("1C000000") + "Quarnix Furniture Order File" +
                             QByteArray::fromHex("0A000000") + "26.12.2019";
    EXPECT_EQ(bytes.left(start.size()), start);
    // Saving overwrites whatever Version held with the current stamp.
    EXPECT_EQ(order.Version, "26.12.2019");
    EXPECT_TRUE(messages_.Records.empty());
}

TEST_F(OrderFile, AFullOrderRoundTrips) {
    OrderFixture cat;
    ScopedMessageHandler recorded{messages_};  // the catalog fixture installs its own
    TqxfOrder order;
    fillFullOrder(order);
    // Material is set on both sides with different values: the save keeps 9 here, and the load
    // must leave the 4 set below.
    order.Material = 9;
    ASSERT_TRUE(order.SaveToFile(path("full.qfo370")));

    TqxfOrder loaded;
    loaded.Material = 4;
    // converted starts true so the test sees LoadFromFile clear it for a file that already has the
    // current stamp.
    bool converted = true;
    ASSERT_TRUE(loaded.LoadFromFile(path("full.qfo370"), &converted));
    EXPECT_FALSE(converted);
    EXPECT_TRUE(messages_.Records.empty());
    EXPECT_EQ(imageOf(loaded), imageOf(order));  // everything written is read back
    EXPECT_EQ(loaded.Material, 4);               // not part of the image

    EXPECT_EQ(loaded.No, S("З-117"));
    EXPECT_EQ(loaded.Customer, S("ООО «Окна»"));
    EXPECT_EQ(loaded.Created, 43831.25);
    EXPECT_FALSE(loaded.RegDateSet);
    EXPECT_EQ(loaded.NDSTax, 18.5f);
    EXPECT_EQ(loaded.Notes, (QStringList{S("первая строка"), "", "third"}));
    ASSERT_EQ(loaded.CurrencyCount(), 2);
    EXPECT_EQ(loaded.CurrencyItems(1).Rate, 1.25f);
    ASSERT_EQ(loaded.Count(), 2);
    const TqxfConstruction& two = *loaded.Positions(0);
    EXPECT_EQ(two.OrderLink, &loaded);
    EXPECT_EQ(two.OuterProfColor(), "OUT");
    EXPECT_EQ(two.FlugelMode, kTwoSashesLeftActive);
    ASSERT_TRUE(two.Flugel2->FurnComp);
    const TqxfFurnItem& item = *two.Flugel2->FurnComp->Items.at(0);
    EXPECT_EQ(item.Note, S("примечание"));
    EXPECT_EQ(item.ComplectID, "K1");
    EXPECT_EQ(item.SideNo, 1);
    EXPECT_EQ(two.Flugel2->FurnComp->Props, (QStringList{"0=12", "1=7"}));
    ASSERT_EQ(two.Flugel1->MatList.size(), 2u);
    EXPECT_EQ(MoneyToText(two.Flugel1->MatList[1]->Cost), "9.0000");
    EXPECT_EQ(MoneyToText(two.Price), "49.0000");
    EXPECT_FALSE(loaded.Positions(1)->Checked);
    EXPECT_EQ(loaded.OrderTotal(), order.OrderTotal());
}

TEST_F(OrderFile, AnEmptyOrderWritesNoRatesNoPositionsAndAnyHeaderTextLoads) {
    TqxfOrder order;
    order.FileHeader = "";
    ASSERT_TRUE(order.SaveToFile(path("empty.qfo")));
    const QByteArray bytes = readAll(path("empty.qfo"));
    EXPECT_TRUE(bytes.startsWith(QByteArray(4, '\0') + QByteArray::fromHex("0A000000") + "26.12.2019"));
    // ... N = 0, Currency, Notes (an empty text), M = 0.
    const QByteArray zeroInt = QByteArray::fromHex("0300000000000000") + QByteArray(8, '\0');
    EXPECT_TRUE(bytes.endsWith(zeroInt + zeroInt + QByteArray(4, '\0') + zeroInt));

    TqxfOrder loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path("empty.qfo")));
    EXPECT_EQ(loaded.FileHeader, "Quarnix Furniture Order File");  // the header text is not kept
    // The header is copied over, so the only known difference is removed before the images are
    // compared.
    order.FileHeader = loaded.FileHeader;
    EXPECT_EQ(imageOf(loaded), imageOf(order));
}

// One stamp, and whether the hand-made image uses the four-code layout or the two obsolete texts.
struct GateCase {
    const char* Stamp;
    bool DefaultsLayout;
};

class OrderDefaultsGate : public OrderFile, public ::testing::WithParamInterface<GateCase> {};

TEST_P(OrderDefaultsGate, TheFourDefaultCodesReplaceTheTwoObsoleteTextsFrom10_12_2009) {
    const GateCase& c = GetParam();
    writeAll(path("old.qfo"), handImage(c.Stamp, c.DefaultsLayout));
    TqxfOrder order;
    // -1 is a marker: with the old layout the loader must leave FalzType as it was, while OpenType
    // is expected to read as 0.
    order.FalzType = -1;
    bool converted = false;
    // On failure, the last recorded message is streamed so the cause shows in the test output.
    ASSERT_TRUE(order.LoadFromFile(path("old.qfo"), &converted)) << messages_.lastText().toStdString();
    EXPECT_TRUE(converted);
    // Exactly one confirmation is asked for any older stamp. The recorder's default answer lets
    // the load go on, and converted reports it.
    EXPECT_EQ(messages_.texts(MessageKind::Confirm).size(), 1);
    EXPECT_EQ(messages_.texts(MessageKind::Error), QStringList());
    EXPECT_EQ(order.Version, c.Stamp);
    EXPECT_EQ(order.No, "N-1");
    EXPECT_EQ(order.Handle, "H");
    EXPECT_EQ(order.FalzType, c.DefaultsLayout ? 100 : -1);
    EXPECT_EQ(order.OpenType, c.DefaultsLayout ? 400 : 0);
    EXPECT_EQ(order.Obsolete1, c.DefaultsLayout ? "" : S("старое 1"));
    EXPECT_EQ(order.Obsolete2, c.DefaultsLayout ? "" : S("старое 2"));
    EXPECT_EQ(order.PriceGroupNo, 5);
    EXPECT_EQ(order.CurrencyCount(), 1);
    EXPECT_EQ(order.Currency, 2);
    EXPECT_EQ(order.Notes, (QStringList{"a", "b"}));

    // Saving converts: the current stamp and the current layout.
    ASSERT_TRUE(order.SaveToFile(path("old.qfo")));
    TqxfOrder again;
    ASSERT_TRUE(again.LoadFromFile(path("old.qfo")));
    EXPECT_EQ(again.Version, "26.12.2019");
    EXPECT_EQ(again.PriceGroupNo, 5);
}

// The first two stamps are at or after the gate and use the four codes; the last two are before it
// and use the two texts.
INSTANTIATE_TEST_SUITE_P(Stamps, OrderDefaultsGate,
                         ::testing::Values(GateCase{"10.12.2009", true}, GateCase{"01.01.2015", true},
                                           GateCase{"09.12.2009", false}, GateCase{"31.12.2005", false}));

TEST_F(OrderFile, AnOlderStampAsksForConversionAndCancelStopsTheLoad) {
    writeAll(path("old.qfo"), handImage("01.01.2015", true));
    // The first confirmation is answered with no.
    messages_.ConfirmAnswers = {false};
    TqxfOrder order;
    bool converted = true;
    EXPECT_FALSE(order.LoadFromFile(path("old.qfo"), &converted));
    EXPECT_FALSE(converted);
    EXPECT_EQ(messages_.texts(MessageKind::Confirm),
              QStringList{S("Необходимо конвертировать файл заказа!\r\nЗагружаемая версия: 01.01.2015\r\n"
                            "Текущая версия: 26.12.2019")});
    EXPECT_EQ(messages_.Records.size(), 1u);
    // Values 1 to 7 are already read when the question is asked, so Spare3 holds 3 while No stays
    // empty.
    EXPECT_EQ(order.Spare3, 3);
    EXPECT_EQ(order.No, "");
}

class OrderNewerStamp : public OrderFile, public ::testing::WithParamInterface<const char*> {};

// The stamp check comes after the seventh value: Version and Spare3 take the file's values, but No
// keeps its earlier text.
TEST_P(OrderNewerStamp, IsRefusedAfterTheSeventhValue) {
    const QString stamp = QString::fromLatin1(GetParam());
    writeAll(path("new.qfo370"), handImage(stamp, true));
    TqxfOrder order;
    order.No = "kept";
    bool converted = true;
    EXPECT_FALSE(order.LoadFromFile(path("new.qfo370"), &converted));
    EXPECT_FALSE(converted);
    EXPECT_EQ(messages_.texts(MessageKind::Warning),
              QStringList{S("Вы пытаетесь открыть заказ, созданный более новой версией программы, чем текущая.\r\n"
                            "Данный модуль технолога поддерживает файлы заказа\r\nверсии не старше: 26.12.2019!\r\n"
                            "Загружаемая версия: ") +
                          stamp});
    EXPECT_EQ(messages_.Records.size(), 1u);
    EXPECT_EQ(order.Version, stamp);
    EXPECT_EQ(order.Spare3, 3);
    EXPECT_EQ(order.No, "kept");
}

// "01.01.2020" has a smaller stamp key than "26.12.2019", yet it is a newer stamp.
INSTANTIATE_TEST_SUITE_P(Stamps, OrderNewerStamp, ::testing::Values("01.01.2020", "27.12.2019", "15.03.2021"));

TEST_F(OrderFile, FailuresShowTheirErrorBoxAndGiveFalse) {
    TqxfOrder order;
    // An empty path fails quietly. The empty message list checked below shows that neither call
    // shows a box.
    EXPECT_FALSE(order.LoadFromFile(""));
    EXPECT_FALSE(order.SaveToFile(""));
    EXPECT_TRUE(messages_.Records.empty());

    EXPECT_FALSE(order.LoadFromFile(path("missing.qfo370")));
    EXPECT_TRUE(messages_.lastText().startsWith(S("Ошибка загрузки заказа!\r\n(Не удается открыть файл \"")))
        << messages_.lastText().toStdString();

    // The stamp is not in day.month.year form, so it is refused as a wrong format version instead
    // of being compared.
    writeAll(path("stamp.qfo370"), handImage("2019-12-26", true));
    EXPECT_FALSE(order.LoadFromFile(path("stamp.qfo370")));
    EXPECT_TRUE(messages_.lastText().startsWith(S("Ошибка загрузки заказа!\r\n(Неверная версия формата [2019-12-26]")))
        << messages_.lastText().toStdString();

    EXPECT_FALSE(order.SaveToFile(path("no/such/folder/a.qfo370")));
    EXPECT_TRUE(messages_.lastText().startsWith(S("Ошибка сохранения заказа!\r\n(Не удается создать файл \"")))
        << messages_.lastText().toStdString();
    // One error each for the missing file, the bad stamp and the missing folder; the two empty
    // paths added none.
    EXPECT_EQ(messages_.texts(MessageKind::Error).size(), 3);
}

#ifdef Q_OS_UNIX
TEST_F(OrderFile, AFailedSaveLeavesThePreviousFileAsItWas) {
    OrderFixture cat;
    ScopedMessageHandler recorded{messages_};  // the catalog fixture installs its own
    TqxfOrder order;
    ASSERT_TRUE(order.SaveToFile(path("a.qfo370")));
    const QByteArray previous = readAll(path("a.qfo370"));
    fillFullOrder(order);

    // The file system refuses to let the new image grow beyond 200 bytes.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Exceeding the limit raises SIGXFSZ, whose default action ends the process. Ignoring it turns
    // the overrun into a failed write.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = order.SaveToFile(path("a.qfo370"));
    // The limit and the handler are restored before any assertion, so a failing expectation cannot
    // leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_TRUE(messages_.lastText().startsWith(S("Ошибка сохранения заказа!\r\n(Ошибка записи в файл \"")))
        << messages_.lastText().toStdString();
    EXPECT_EQ(readAll(path("a.qfo370")), previous);
    // Besides the unchanged contents, no temporary or partial file may remain next to the
    // original.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"a.qfo370"});
}
#endif

#ifdef Q_OS_UNIX
// A regular file larger than any order is refused by its size, a pipe as soon as it delivers more:
// neither is held whole in memory first.
TEST_F(OrderFile, AFileBeyondAnyOrderIsRefusedBeforeItIsReadWhole) {
    TqxfOrder order;
    order.No = "Z-1";
    ASSERT_TRUE(order.SaveToFile(path("big.qfo370")));
    const QByteArray image = readAll(path("big.qfo370"));
    {
        QFile f(path("big.qfo370"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // After this, the file is one byte past kMaxImageFileBytes, so only its size can reject
        // it.
        ASSERT_TRUE(f.resize(kMaxImageFileBytes + 1));  // sparse: the image, then zeros
    }
    TqxfOrder big;
    EXPECT_FALSE(big.LoadFromFile(path("big.qfo370")));
    // 134217728 is 128 × 1024 × 1024, the same 128 MB limit named in the write test below.
    EXPECT_EQ(messages_.lastText(), S("Ошибка загрузки заказа!\r\n(Файл \"") + path("big.qfo370") +
                                        S("\" слишком велик: более 134217728 байт)"));
    // The order is not filled from the part of the file before the limit.
    EXPECT_NE(big.No, "Z-1");

    messages_.clear();
    // The pipe carries the image and then data up to four times the limit, so only the byte count
    // read can stop the loader.
    PipeFeeder pipe(path("pipe"), image, 4 * kMaxImageFileBytes);
    ASSERT_TRUE(pipe.Made());
    EXPECT_FALSE(big.LoadFromFile(path("pipe")));
    // Finish reports less than twice the limit, which means the reader stopped well before the
    // writer had delivered everything.
    EXPECT_LT(pipe.Finish(), 2 * kMaxImageFileBytes);
    EXPECT_EQ(messages_.lastText(),
              S("Ошибка загрузки заказа!\r\n(Файл \"") + path("pipe") + S("\" слишком велик: более 134217728 байт)"));
}
#endif

// One limit for writing and reading: an image of the largest size is written and read back, one
// byte more is refused before anything is written, so that no saved document is refused at its load.
TEST_F(OrderFile, WhatIsWrittenCanBeReadAndALargerImageIsNotWritten) {
    QByteArray image(kMaxImageFileBytes, '\x5A');
    WriteImageFile(path("largest.qfo370"), image);
    int64_t size = 0;
    // The returned buffer carries kImageGuardBytes beyond the data, while size reports the file's
    // own length.
    EXPECT_EQ(ReadImageFile(path("largest.qfo370"), size).size(), kMaxImageFileBytes + kImageGuardBytes);
    EXPECT_EQ(size, kMaxImageFileBytes);

    image.append('\x5A');
    try {
        WriteImageFile(path("larger.qfo370"), image);
        // Reached only if WriteImageFile does not throw.
        ADD_FAILURE() << "an image beyond the limit was written";
    } catch (const TqxfError& e) {
        EXPECT_EQ(QString::fromStdString(e.what()),
                  S("Файл \"") + path("larger.qfo370") +
                      S("\" не записан: 129 МБ больше наибольшего файла, который программа может открыть (128 МБ). "
                        "Разделите документ на несколько."));
    }
    // The refusal comes before the file is created, so no partial file remains.
    EXPECT_FALSE(QFileInfo::exists(path("larger.qfo370")));
}

TEST_F(OrderFile, AFileShorterThanItsImageFailsWithTheReason) {
    OrderFixture cat;
    ScopedMessageHandler recorded{messages_};  // the catalog fixture installs its own
    TqxfOrder order;
    fillFullOrder(order);
    ASSERT_TRUE(order.SaveToFile(path("full.qfo370")));
    const QByteArray image = readAll(path("full.qfo370"));
    // Cut inside a text, inside a record, between positions, and one byte short of the end.
    for (int keep : {2, 40, 300, static_cast<int>(image.size()) - 17, static_cast<int>(image.size()) - 1}) {
        SCOPED_TRACE(keep);
        messages_.clear();
        writeAll(path("cut.qfo370"), image.left(keep));
        TqxfOrder loaded;
        EXPECT_FALSE(loaded.LoadFromFile(path("cut.qfo370")));
        const QStringList errors = messages_.texts(MessageKind::Error);
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors.last().startsWith(S("Ошибка загрузки заказа!\r\n(Файл заказа \"")) &&
                    errors.last().endsWith(QStringLiteral(" поврежден: данные обрываются после %1 байт!)").arg(keep)))
            << errors.last().toStdString();
    }

    // Bytes after a complete image are not part of it.
    writeAll(path("padded.qfo370"), image + QByteArray(100, '\x5A'));
    messages_.clear();
    TqxfOrder padded;
    // The loader stops at the end of the image, so the 100 extra bytes cause neither a failure nor
    // a message.
    EXPECT_TRUE(padded.LoadFromFile(path("padded.qfo370")));
    EXPECT_TRUE(messages_.Records.empty());
    EXPECT_EQ(imageOf(padded), image);
}

TEST_F(OrderFile, DamagedFilesNeverCrashTheReaderAndFailuresAreReported) {
    OrderFixture cat;
    ScopedMessageHandler recorded{messages_};  // the catalog fixture installs its own
    TqxfOrder order;
    fillFullOrder(order);
    ASSERT_TRUE(order.SaveToFile(path("full.qfo370")));
    const QByteArray image = readAll(path("full.qfo370"));
    messages_.DefaultConfirm = false;  // a stamp damaged into an older one is not converted

    // A fixed seed makes every round's damage the same on each run, so a failing round can be
    // replayed.
    std::mt19937 random(20191226);
    int failures = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes = image;
        // The rounds alternate: round % 3 == 0 only truncates, == 1 only flips bits, == 2 does
        // both.
        if (round % 3 != 1) bytes.truncate(static_cast<qsizetype>(random() % (bytes.size() + 1)));
        if (round % 3 != 0 && !bytes.isEmpty()) {
            for (int flips = 1 + random() % 4; flips > 0; --flips)
                bytes[random() % bytes.size()] ^= static_cast<char>(1u << (random() % 8));
        }
        writeAll(path("damaged.qfo370"), bytes);
        messages_.clear();
        TqxfOrder loaded;
        if (!loaded.LoadFromFile(path("damaged.qfo370"))) {
            ++failures;
            // Every failed load must leave at least one recorded message; a silent false counts as
            // an error.
            EXPECT_FALSE(messages_.Records.empty()) << "round " << round;
        }
    }
    // More than 200 of the 400 loads must fail.
    EXPECT_GT(failures, 200);
}

class LastOrderNo : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // dir_ is already valid here, so the last-number file is written inside the temporary
        // folder.
        Paths().OrdersDir = dir_.path();
    }
    QTemporaryDir dir_;
    ScopedPaths paths_;
};

TEST_F(LastOrderNo, IsKeptAsALengthByteAndTheNumberIn31Bytes) {
    EXPECT_EQ(ReadLastOrderNo(), "???");
    EXPECT_EQ(LastOrderNoFilePath(), dir_.filePath("Quarnix.lon"));

    WriteLastOrderNo("ABC");
    // The file is always 31 bytes: the length byte 3, the three characters, then 27 zero bytes.
    EXPECT_EQ(readAll(dir_.filePath("Quarnix.lon")), QByteArray::fromHex("03414243") + QByteArray(27, '\0'));
    EXPECT_EQ(ReadLastOrderNo(), "ABC");

    // 6 + 40 = 46 characters are cut to 30: the six letters and 24 nines, with a length byte of
    // 30.
    WriteLastOrderNo(S("Заказ-") + QString(40, QLatin1Char('9')));
    const QByteArray bytes = readAll(dir_.filePath("Quarnix.lon"));
    ASSERT_EQ(bytes.size(), 31);
    EXPECT_EQ(bytes[0], 30);
    // The number is stored in CP1251, one byte per character, so the six letters take six bytes.
    EXPECT_EQ(bytes.mid(1, 6), ToCp1251(S("Заказ-")));
    EXPECT_EQ(ReadLastOrderNo(), S("Заказ-") + QString(24, QLatin1Char('9')));

    // Bytes after the number are not significant; a damaged length reads at most 30 characters.
    writeAll(dir_.filePath("Quarnix.lon"), QByteArray::fromHex("02585958") + QByteArray(27, 'Q'));
    EXPECT_EQ(ReadLastOrderNo(), "XY");
    // A length byte of 255 is capped at 30, so only the 30 bytes that follow are read.
    writeAll(dir_.filePath("Quarnix.lon"), QByteArray(1, '\xFF') + QByteArray(30, 'Q'));
    EXPECT_EQ(ReadLastOrderNo(), QString(30, QLatin1Char('Q')));
    writeAll(dir_.filePath("Quarnix.lon"), QByteArray::fromHex("0241"));
    EXPECT_EQ(ReadLastOrderNo(), "???");
}

}  // namespace
}  // namespace qx
