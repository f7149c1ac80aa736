// order_json_test.cpp — positions built from their JSON description as the position dialog builds them.
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/spec_stream.h"
#include "documents/order.h"
#include "documents/order_json.h"
#include "order_fixture.h"

namespace qx {
namespace {

// One row of the parameterised test below: the JSON of a single position and what the built
// position must show, with PosName compared as UTF-8 text.
struct PositionCase {
    const char* Json;  // one position, without hardware
    uint8_t FlugelMode;
    int Width, Height;  // GetSize, mm
    int LeftWidth;      // Flugel1, mm
    int SecondCornerY;  // mm: H - X for figure 3, the springing line X for the arch, else 0
    float TopRadius;    // R1 of the top side, internal units
    const char* PosName;
};

class PositionFromJson : public ::testing::TestWithParam<PositionCase> {};

// Builds an order from the case's JSON alone and checks the size, sash layout, corner, radius and
// the fields every new position gets by default. The header names currency 2 because a header
// currency missing from the order's rates is a fault (see the [9] case further down).
TEST_P(PositionFromJson, TakesTheDialogsDefaultsAndCoupledSizes) {
    const PositionCase& c = GetParam();
    OrderFixture cat;
    TqxfOrder order;
    // The case's text becomes the only element of positions, so the case "{}" yields a position
    // with every field at its default: 700 × 1400, as the first row expects.
    const QByteArray json = QByteArray(R"({"header": {"Currency": 2}, "positions": [)") + c.Json + "]}";
    BuildOrderFromSpec(order, ParseOrderSpec(json));
    ASSERT_EQ(order.Count(), 1);
    const TqxfConstruction& p = *order.Positions(0);
    int32_t w = 0, h = 0;
    p.GetSize(w, h);
    EXPECT_EQ(p.FlugelMode, c.FlugelMode);
    EXPECT_EQ(w, c.Width);
    EXPECT_EQ(h, c.Height);
    int32_t leftWidth = 0;
    // h is reused as scratch here; only the first sash's width is compared, e.g. 500 when X is
    // 500, or 1400 - 800 = 600 when only Y is 800.
    p.Flugel1->GetSize(leftWidth, h);
    EXPECT_EQ(leftWidth, c.LeftWidth);
    // Corner coordinates are held in tenths of a millimetre, so millimetres are scaled by 10. The
    // default trapezoid with H 1501 has X = 1501 div 2 = 750, so its second corner sits at 1501 -
    // 750 = 751 mm, stored as 7510.
    EXPECT_EQ(p.Flugel1->Point(1).Y, c.SecondCornerY * 10);
    // The radius is compared exactly, so it must come out in whole internal units. For the arch
    // with W 1000 and a rise of 100 it is (500² + 100²) / (2 × 100) = 1300 mm, i.e. 13000. Without
    // a rise, or with R 400 below W / 2, it is 500 mm, i.e. 5000.
    EXPECT_EQ(p.Flugel1->Line(1).R1, c.TopRadius);
    EXPECT_EQ(p.PosName, QString::fromUtf8(c.PosName));
    // The first position defaults to number 001, the same number the fault messages below append
    // as [Позиция: 001].
    EXPECT_EQ(p.PosNo, "001");
    EXPECT_EQ(p.Quantity, 1);
    EXPECT_TRUE(p.Checked);
    EXPECT_EQ(p.Flugel1->FurnComp, nullptr);
}

// Fields a figure does not use, such as R and X on a rectangle, leave the defaults untouched. The
// FlugelMode column is 1 for figure 1, 0 for figure 2 and 2 for every single-sash figure.
INSTANTIATE_TEST_SUITE_P(
    Figures, PositionFromJson,
    ::testing::Values(
        PositionCase{"{}", 2, 700, 1400, 700, 0, 0, "Окно: Комплект стандартный"},
        PositionCase{R"({"ObjType": 1})", 2, 900, 2100, 900, 0, 0, "Дверь с порогом: Комплект стандартный"},
        // Rectangles and triangles do not use X, Y and R.
        PositionCase{R"({"R": 300, "X": 50})", 2, 700, 1400, 700, 0, 0, "Окно: Комплект стандартный"},
        PositionCase{R"({"Figure": 6, "W": 800, "H": 1000})", 2, 800, 1000, 800, 0, 0, "Окно: Комплект треугольный"},
        // Two sashes: X and Y are their widths; one of them follows from W.
        PositionCase{R"({"Figure": 1, "W": 1400})", 1, 1400, 1400, 700, 0, 0, "Окно: Комплект штульповый"},
        PositionCase{R"({"Figure": 2, "W": 1400, "X": 500})", 0, 1400, 1400, 500, 0, 0, "Окно: Комплект штульповый"},
        PositionCase{R"({"Figure": 2, "W": 1400, "Y": 800})", 0, 1400, 1400, 600, 0, 0, "Окно: Комплект штульповый"},
        // Trapezoid: the lower side is H div 2 high unless given.
        PositionCase{R"({"Figure": 3, "W": 900, "H": 1501})", 2, 900, 1501, 900, 751, 0, "Окно: Комплект трапеция"},
        PositionCase{R"({"Figure": 4, "W": 900, "H": 1500, "X": 900})", 2, 900, 1500, 900, 0, 0,
                     "Окно: Комплект трапеция"},
        // Arch: a semicircle by default, a rise gives its radius, a radius below W / 2 becomes W / 2.
        PositionCase{R"({"Figure": 7, "W": 1000, "H": 1500})", 2, 1000, 1500, 1000, 500, 5000, "Окно: Комплект арка"},
        PositionCase{R"({"Figure": 7, "W": 1000, "H": 1500, "X": 100})", 2, 1000, 1500, 1000, 100, 13000,
                     "Окно: Комплект арка"},
        PositionCase{R"({"Figure": 7, "W": 1000, "H": 1500, "R": 400, "X": 30})", 2, 1000, 1500, 1000, 500, 5000,
                     "Окно: Комплект арка"}));

// The header's systems, rebate, stulp and opening choices become the position's, and its DornType
// becomes the sashes' backset. The colours BC and FC appear on the order and position although the
// JSON names no colour.
TEST(OrderJson, ThePositionsSashesGetTheOrdersDefaultsAndItsHandleOnTheActiveSash) {
    OrderFixture cat;
    TqxfOrder order;
    // Choices that name no kit element leave the sashes without kits; the defaults still show on the
    // position and in the backsets.
    BuildOrderFromSpec(order, ParseOrderSpec(R"({
        "header": {"Currency": 2, "ProfSys": "S", "FurnSys": "F", "FalzType": 100, "DornType": 200,
                   "StulpType": 300, "OpenType": 400},
        "positions": [{"Figure": 1, "W": 1400, "Sashes": [{}, {"Dorn": 201}]}]})"));
    const TqxfConstruction& p = *order.Positions(0);
    EXPECT_EQ(order.InnerProfColor, "BC");
    EXPECT_EQ(order.FurnColor, "FC");
    EXPECT_EQ(p.ProfSys, "S");
    EXPECT_EQ(p.FurnSys, "F");
    EXPECT_EQ(p.FurnColor, "FC");
    EXPECT_EQ(p.Falz, 100);
    EXPECT_EQ(p.StulpType, 300);
    EXPECT_EQ(p.OpenType, 400);
    // Sash one gives no Dorn of its own and takes the header's 200.
    EXPECT_EQ(p.Flugel1->Dorn, 200);
    EXPECT_EQ(p.Flugel2->Dorn, 200);  // the first sash's backset builds both
}

// Each note string is split at CR LF, LF or CR. "third\n" gives only "third", while the empty
// string stays one empty line, so four strings become six lines, and the saved order must read
// back the same six.
TEST(OrderJson, ALineWithLineBreaksIsSeveralLinesAsTheSavedOrderReadsIt) {
    OrderFixture cat;
    TqxfOrder order;
    BuildOrderFromSpec(order, ParseOrderSpec(R"({"header": {"No": "N-1", "Currency": 2,
        "Notes": ["first\r\nsecond", "third\n", "", "fourth\rfifth"]}})"));
    const QStringList lines{"first", "second", "third", "", "fourth", "fifth"};
    EXPECT_EQ(order.Notes, lines);
    // Round trip through an in-memory stream: it must be rewound to 0 after saving, or loading
    // would start at its end.
    TSpecStream image;
    order.SaveToStream(image);
    image.SetPosition(0);
    TqxfOrder loaded;
    bool converted = false;
    ASSERT_TRUE(loaded.LoadFromStream(image, converted));
    EXPECT_EQ(loaded.Notes, lines);
}

// Each case must throw TqxfError with exactly this text. Faults found inside a position name the
// JSON path with its index and end with CR LF and [Позиция: ...], carrying the position's number:
// the default 001 or the given A. Header faults carry no such tail.
TEST(OrderJson, FaultsNameTheFieldAndThePosition) {
    OrderFixture cat;
    const struct {
        const char* Json;
        const char* Message;
    } cases[] = {
        {R"([1])", "Описание заказа должно быть объектом JSON!"},
        {R"({"header": {"NDSTax": "20"}})", "Поле [header.NDSTax] должно быть числом!"},
        {R"({"header": {"RegDate": "2024-03-05"}})", "Поле [header.RegDate] должно быть датой \"дд.мм.гггг\"!"},
        {R"({"header": {"Currency": 9}, "positions": [{}]})", "Валюта заказа [9] отсутствует в курсах заказа!"},
        {R"({"Currencies": [{"ID": 1}]})", "В описании курса [Currencies[0]] нужны поля ID и Rate!"},
        {R"({"Currencies": [], "header": {"Currencies": []}})",
         "Курсы валют заданы дважды: [Currencies] и [header.Currencies]!"},
        {R"({"header": {"Currency": 2}, "positions": [{"Quantity": 1.5}]})",
         "Поле [positions[0].Quantity] должно быть целым числом!\r\n[Позиция: 001]"},
        {R"({"header": {"Currency": 2}, "positions": [{}, {"PosNo": "A", "Figure": 8}]})",
         "Значение поля [positions[1].Figure] вне допустимых пределов [0..7]!\r\n[Позиция: A]"},
        {R"({"header": {"Currency": 2}, "positions": [{"Sashes": [{}, {}]}]})",
         "Фигура 0 имеет створок: 1, а в описании [positions[0].Sashes] их 2!\r\n[Позиция: 001]"},
        {R"({"header": {"Currency": 2}, "positions": [{"Figure": 2, "W": 1000, "X": 1000}]})",
         "Ширины створок должны быть больше нуля: [positions[0].X] = 1000, [positions[0].Y] = 0!\r\n[Позиция: 001]"},
        {R"({"header": {"Currency": 2}, "positions": [{"Sashes": [{"ComplectID": 5}]}]})",
         "Поле [positions[0].Sashes[0].ComplectID] должно быть текстом!\r\n[Позиция: 001]"},
        // A zero character would cut the text when the order is saved.
        {R"({"header": {"Customer": "ООО\u0000 Окна"}})",
         "Поле [header.Customer] содержит символ с кодом 0: такой текст нельзя сохранить в заказе!"},
        {R"({"header": {"Currency": 2}, "positions": [{"Sashes": [{"Props": ["0=120", "1=\u0000"]}]}]})",
         "Поле [positions[0].Sashes[0].Props] содержит символ с кодом 0: такой текст нельзя сохранить в заказе!"
         "\r\n[Позиция: 001]"},
        // Values no dialog accepts, refused with the field named.
        {R"({"header": {"NDSTax": 1e6}})", "Значение поля [header.NDSTax] вне допустимых пределов [0..100]!"},
        {R"({"header": {"NDSTax": -50}})", "Значение поля [header.NDSTax] вне допустимых пределов [0..100]!"},
        {R"({"header": {"PriceGroupNo": 99}})", "Значение поля [header.PriceGroupNo] вне допустимых пределов [0..10]!"},
        {R"({"header": {"PriceGroupNo": -1}})", "Значение поля [header.PriceGroupNo] вне допустимых пределов [0..10]!"},
        {R"({"header": {"FurnSys": "NOPE"}})",
         "Система [NOPE] из поля [header.FurnSys] отсутствует в справочнике систем!"},
        {R"({"header": {"Currency": 2}, "positions": [{"FurnSys": "NOPE"}]})",
         "Система [NOPE] из поля [positions[0].FurnSys] отсутствует в справочнике систем!\r\n[Позиция: 001]"},
        {R"({"header": {"Currency": 2}, "positions": [{"ProfWidth": -58}]})",
         "Значение поля [positions[0].ProfWidth] должно быть больше нуля!\r\n[Позиция: 001]"},
        {R"({"header": {"Currency": 2}, "positions": [{"ProfThickness": 0}]})",
         "Значение поля [positions[0].ProfThickness] должно быть больше нуля!\r\n[Позиция: 001]"},
        {R"({"header": {"Currency": 2}, "positions": [{"Figure": 1, "Sashes": []}]})",
         "Фигура 1 имеет створок: 2, а в описании [positions[0].Sashes] их 0!\r\n[Позиция: 001]"},
        {R"({"header": {"Currency": 2}, "positions": [{"Figure": 2, "W": 1000, "X": 600, "Y": 500}]})",
         "Ширина [positions[0].W] = 1000 не равна сумме ширин створок [positions[0].X] + [positions[0].Y] = 1100!"
         "\r\n[Позиция: 001]"},
        {R"({"header": {"Currency": 2}, "positions": [{"W": 1e12}]})",
         "Значение поля [positions[0].W] вне допустимых пределов!\r\n[Позиция: 001]"},
        // Windows-1251 has no emoji and no CJK: the order file would keep only a substitute byte.
        {R"({"header": {"Currency": 2}, "positions": [{"PosName": "Окно 😀 №1"}]})",
         "Поле [positions[0].PosName] содержит символ «😀» (U+1F600), которого нет в кодировке Windows-1251: "
         "такой текст нельзя сохранить в заказе!\r\n[Позиция: 001]"},
        {R"({"header": {"Currency": 2}, "positions": [{"Notes": ["ёлка «ель» – №5", "窓"]}]})",
         "Поле [positions[0].Notes] содержит символ «窓» (U+7A93), которого нет в кодировке Windows-1251: "
         "такой текст нельзя сохранить в заказе!\r\n[Позиция: 001]"},
        // Neither a number nor a position: nothing to tell the order apart.
        {"{}", "В описании заказа нет ни номера [header.No], ни позиций [positions]!"},
        {R"({"header": {"No": " ", "Customer": "Иванов"}, "positions": []})",
         "В описании заказа нет ни номера [header.No], ни позиций [positions]!"},
        {R"({"header": {"Customer": "Zoë"}})",
         "Поле [header.Customer] содержит символ «ë» (U+00EB), которого нет в кодировке Windows-1251: такой текст "
         "нельзя сохранить в заказе!"},
    };
    // Each case gets a fresh order. A build that returns normally records a failure and the loop
    // moves on; an exception of a type other than TqxfError would leave the test. Worked cases: X
    // 1000 with W 1000 leaves Y = 0 and is refused, and X 600 plus Y 500 makes 1100, which differs
    // from W 1000.
    for (const auto& c : cases) {
        TqxfOrder order;
        try {
            BuildOrderFromSpec(order, ParseOrderSpec(c.Json));
            ADD_FAILURE() << "no error for " << c.Json;
        } catch (const TqxfError& e) {
            EXPECT_EQ(e.Message, QString::fromUtf8(c.Message)) << c.Json;
        }
    }
}

}  // namespace
}  // namespace qx
