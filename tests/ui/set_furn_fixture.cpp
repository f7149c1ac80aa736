// set_furn_fixture.cpp — the sash hardware dialog's test catalog, order and list helpers.
#include "set_furn_fixture.h"

#include <QAbstractItemView>
#include <QTest>

#include "construction/flugel.h"
#include "shell/setup.h"
#include "ui/widgets/lookup_combo.h"

namespace qx {

// Catalog SQL that the constructor loads into the test database through CatalogFixture. The
// FrnSide rows come from a cross join: every kit of groups 10 and 11 gets sides 1 to 4. Each side
// accepts sizes from 300 to 2500 mm and angles from 89 to 91. Sides 2 and 3 get OpenMode 1,
// RotSide is 4 on side 2 and 1 on side 3, only side 3 is Handled, and only side 1 is Banded. For
// example, WNF side 3 gives MaxSize 600, OpenMode 1, RotSide 1, Handled 1 and Banded 0. Item E3 is
// the only one with HasFalzLuft, and its single article carries FalzLuft 99 against rebate 101's
// 12.
const char* const kSetFurnCatalog = R"(
INSERT INTO SysList (ID, "Group", Name, "Use", CommonGrp) VALUES
  ('110', 1, 'Система окон', 1, 110), ('120', 1, 'Система дверей', 1, 120), ('130', 1, 'Снятая система', 0, 130),
  ('P58', 2, 'Профиль 58', 1, 0);
INSERT INTO SysProf (SchlSysID, FurnSysID, Name) VALUES ('KS', '100', 'Планки 100'), ('KX', '200', 'Планки 200');
INSERT INTO SysColor (ID, System) VALUES ('WH', '110'), ('BR', '110'), ('WH', '120');
INSERT INTO COLORSET (Color, Name) VALUES ('WH', 'Белый'), ('BR', 'Коричневый');
INSERT INTO ParamList (ID, "Group", Name, FalzLuft, FalzSize, FalzPos, DornMass, StulpType, OpenType) VALUES
  (101, 1, '12/20-9', 12, 20, 9, 0, 0, 0), (201, 2, 'Дорнмасс 15', 0, 0, 0, 15, 0, 0),
  (202, 2, 'Дорнмасс 25', 0, 0, 0, 25, 0, 0), (301, 3, 'Штульп 1', 0, 0, 0, 0, 1, 0), (401, 4, 'Внутрь', 0, 0, 0, 0, 0, 0);
INSERT INTO Currency (ID, Name, "Value") VALUES (1, 'RUB', 1);

INSERT INTO FrnComp (ID, "Group", SubGroup, Name, "Use", CommonGrp, Material, Image, PropKey) VALUES
  ('W1',   10, 0,  'Окно поворотно-откидное', 1, 110, 0, 1, 1),
  ('W2',   10, 0,  'Окно поворотное',         1, 110, 1, 4, 0),
  ('WNF',  10, 0,  'Окно узкое',              1, 110, 0, 1, 0),
  ('WBAD', 10, 0,  'Окно без запора',         1, 110, 0, 1, 0),
  ('WALT', 10, 0,  'Окно с выбором',          1, 100, 0, 1, 0),
  ('WM2',  10, 0,  'Окно алюминиевое',        1, 110, 2, 1, 0),
  ('WA',   10, 11, 'Штульп активный левый',   1, 110, 0, 1, 0),
  ('WP',   10, 22, 'Штульп пассивный правый', 1, 110, 0, 0, 0),
  ('D1',   11, 0,  'Дверь',                   1, 120, 0, 4, 0),
  ('DA',   11, 11, 'Дверь активная левая',    1, 120, 0, 4, 0),
  ('DP',   11, 22, 'Дверь пассивная правая',  1, 120, 0, 0, 0),
  ('DAR',  11, 21, 'Дверь активная правая',   1, 120, 0, 5, 0),
  ('DPL',  11, 13, 'Дверь пассивная левая',   1, 120, 0, 0, 0),
  ('HW',   30, 0,  'Ручка оконная',           1, 100, 0, 0, 30),
  ('HD33', 33, 0,  'Гарнитур под цилиндр',    1, 120, 0, 0, 0),
  ('HD34', 34, 0,  'Гарнитур-скоба',          1, 120, 0, 0, 0),
  ('L41',  41, 0,  'Замок дверной',           1, 120, 0, 0, 0),
  ('L43',  43, 0,  'Замок под гарнитур',      1, 120, 0, 0, 0),
  ('L44',  44, 0,  'Замок под скобу',         1, 120, 0, 0, 0),
  ('LT',   46, 0,  'Шпингалеты',              1, 120, 0, 0, 0),
  ('HG',   21, 0,  'Петли дверные',           1, 120, 0, 0, 0),
  ('X1',   70, 0,  'Ограничитель',            1, 100, 0, 0, 0);
INSERT INTO FrnSide (ID, Side, MinSize, MaxSize, MinAngle, MaxAngle, OpenMode, RotSide, Handled, Banded, Drived, HandleDirect)
  SELECT k.ID, s.Side, 300, CASE WHEN k.ID = 'WNF' THEN 600 ELSE 2500 END, 89, 91,
         CASE WHEN s.Side IN (2, 3) THEN 1 ELSE 0 END, CASE s.Side WHEN 2 THEN 4 WHEN 3 THEN 1 ELSE 0 END,
         CASE WHEN s.Side = 3 THEN 1 ELSE 0 END, CASE WHEN s.Side = 1 THEN 1 ELSE 0 END, 1, 0
  FROM FrnComp k, (SELECT 1 AS Side UNION SELECT 2 UNION SELECT 3 UNION SELECT 4) s WHERE k."Group" IN (10, 11);

INSERT INTO FrnItem (ID, Name, HasFalzLuft) VALUES
  ('E1', 'Запор', 0), ('E2', 'Запор поворотный', 0), ('E3', 'Запор особый', 1), ('E4', 'Привод', 0),
  ('E6', 'Ручка', 0), ('E7', 'Ограничитель', 0), ('E8', 'Дверной замок', 0);
INSERT INTO FrnSet (ID, Item, Number, Required, AlertIfNoArt) VALUES
  ('W1', 'E1', 1, 1, ''), ('W2', 'E2', 1, 1, ''), ('WBAD', 'E3', 1, 1, 'Нет запора для этой створки!'),
  ('WALT', 'E4', 1, 1, ''), ('WA', 'E1', 1, 1, ''), ('WP', 'E2', 1, 1, ''), ('D1', 'E8', 1, 1, ''),
  ('DA', 'E8', 1, 1, ''), ('DP', 'E2', 1, 1, ''), ('DAR', 'E8', 1, 1, ''), ('DPL', 'E2', 1, 1, ''),
  ('HW', 'E6', 1, 1, ''), ('X1', 'E7', 1, 1, '');
INSERT INTO FrnArt (ID, CatalogID, FalzLuft) VALUES
  ('E1', 'A-1', 0), ('E2', 'A-2', 0), ('E3', 'A-3', 99), ('E4', 'A-4a', 0), ('E4', 'A-4b', 0), ('E6', 'A-6', 0),
  ('E7', 'A-7', 0), ('E8', 'A-8', 0);
INSERT INTO Catalog (ID, Name, ProdArticle, ProdArticle2, Price, Currency, Virtual) VALUES
  ('A-1', 'Запор', 'P-1', 'Q-1', 1, 1, 0), ('A-2', 'Запор поворотный', 'P-2', 'Q-2', 2, 1, 0),
  ('A-3', 'Запор особый', 'P-3', '', 3, 1, 0), ('A-4a', 'Привод короткий', 'P-4a', '', 4, 1, 0),
  ('A-4b', 'Привод длинный', 'P-4b', '', 4.5, 1, 0), ('A-6', 'Ручка', 'P-6', '', 6, 1, 0),
  ('A-7', 'Ограничитель', 'P-7', '', 7, 1, 0), ('A-8', 'Дверной замок', 'P-8', '', 8, 1, 0),
  ('A-9', 'Саморез', 'P-9', '', 0.25, 1, 0), ('V-1', 'Фиктивный', 'V', '', 1, 1, 1);

INSERT INTO SysProp (ID, GroupName, ValueName) VALUES
  (110, 'Микропроветривание', 'Нет'), (111, 'Микропроветривание', 'Да'),
  (120, 'Противовзломность', 'Нет'), (121, 'Противовзломность', 'RC1'), (122, 'Противовзломность', 'RC2'),
  (140, 'Исполнение ручки', 'Без ключа'), (141, 'Исполнение ручки', 'С ключом');
INSERT INTO FrnProp (PropKey, ID, "Default") VALUES
  (1, 110, 0), (1, 111, 1), (1, 120, 0), (1, 121, 0), (1, 122, 0), (30, 140, 1), (30, 141, 0);
)";

// The catalog member is declared first, so its SQL is loaded before the order is set up. The
// order's FalzType, DornType, StulpType and OpenType are the ParamList IDs 101, 201, 301 and 401
// of the catalog above. Its FurnSys, ProfSys, FurnColor and Handle keys also exist there. The
// three Setup() values go into the run's shared settings, and gtest builds the fixture again for
// every test, so each test starts with the same profile width, thickness and height mode.
SetFurnTest::SetFurnTest() : catalog(QString::fromUtf8(kSetFurnCatalog)) {
    order.Currency = 1;
    order.Currencies = {TqxfCurrencyItem{1, 1}};
    order.Material = 1;
    order.FalzType = 101;
    order.DornType = 201;
    order.StulpType = 301;
    order.OpenType = 401;
    order.FurnSys = QStringLiteral("110");
    order.ProfSys = QStringLiteral("KS");
    order.FurnColor = QStringLiteral("WH");
    order.Handle = QStringLiteral("HW");
    qx::Setup().DefProfWidth = 58;
    qx::Setup().DefProfThickness = 70;
    qx::Setup().UserDefineHeight = true;
}

// The dialog is released before the position because Open handed it the raw pointer from
// position.get(). Both are gone before the order and the catalog, which the compiler destroys
// after this body.
SetFurnTest::~SetFurnTest() {
    dialog.reset();
    position.reset();
}

// Assigning a new position destroys any earlier one. The systems and colour are copied from the
// order, so the dialog finds the same keys in both places. TSizeRec carries only the overall width
// and height here. For example, Window(800, 1200) builds one 800 × 1200 sash with the order's
// backset 201.
TqxfConstruction& SetFurnTest::Window(int w, int h) {
    position = order.NewPosition();
    position->PosNo = QStringLiteral("001");
    position->Quantity = 1;
    position->ObjType = kObjWindow;
    position->FlugelMode = kOneSash;
    position->FurnSys = order.FurnSys;
    position->ProfSys = order.ProfSys;
    position->FurnColor = order.FurnColor;
    position->BuildGeometry(TSizeRec{w, h, 0, 0, 0, 0, 0}, order.DornType);
    return *position;
}

// The overall width is left + right, and the two sash widths go in the record's fourth and fifth
// fields. For example, TwoSashes(600, 500, 1400, kTwoSashesLeftActive, false) gives a 1100 × 1400
// window of system 110. With door set, the object gets a threshold and the door system 120, whose
// kits are D1, DA/DP and DAR/DPL.
TqxfConstruction& SetFurnTest::TwoSashes(int left, int right, int h, uint8_t mode, bool door) {
    position = order.NewPosition();
    position->PosNo = QStringLiteral("002");
    position->Quantity = 1;
    position->ObjType = door ? kObjDoorWithThreshold : kObjWindow;
    position->FlugelMode = mode;
    position->FurnSys = door ? QStringLiteral("120") : order.FurnSys;
    position->ProfSys = order.ProfSys;
    position->FurnColor = order.FurnColor;
    position->BuildGeometry(TSizeRec{left + right, h, 0, left, right, 0, 0}, order.DornType);
    return *position;
}

// Window or TwoSashes must come first, since Fill reads position. EXPECT_TRUE rather than
// ASSERT_TRUE lets a test go on with a dialog whose Fill failed, so it can still check what the
// dialog shows. Calling Open again replaces the earlier dialog.
TSetFurnDlg& SetFurnTest::Open() {
    dialog = std::make_unique<TSetFurnDlg>();
    EXPECT_TRUE(dialog->Fill(position.get(), order));
    dialog->show();
    return *dialog;
}

// The keys are read from the list's source model by row and key field, not from the view's text.
// Escape on the view then closes the popup, so the list is left closed as it was found.
QStringList Offered(LookupCombo& list) {
    list.showPopup();
    QStringList keys;
    TCatalogGridModel& source = *list.Source();
    for (int r = 0; r < source.rowCount(); ++r)
        keys << source.Text(r, list.KeyField());
    QTest::keyClick(list.view(), Qt::Key_Escape);
    return keys;
}

// LocateRow returns a negative row for a key that is not there. ASSERT_GE then ends only this
// helper, not the calling test, so the test's later checks still run. The index uses modelColumn
// so that it lies in the column the combo shows, and Return makes the choice through the same path
// as a user's keypress.
void Choose(LookupCombo& list, const QString& key) {
    list.showPopup();
    TCatalogGridModel& source = *list.Source();
    const int row = source.LocateRow(list.KeyField(), key);
    ASSERT_GE(row, 0) << key.toStdString() << " is not offered";
    list.view()->setCurrentIndex(source.index(row, list.modelColumn()));
    QTest::keyClick(list.view(), Qt::Key_Return);
}

// Two constructions have equal images only when Backup writes the same bytes for them, so
// comparing images before and after an action shows whether anything in the construction changed.
QByteArray Image(const TqxfConstruction& construction) {
    TSpecStream stream;
    construction.Backup(stream);
    return stream.Data();
}

// A sash without a kit gives an empty list. Each item becomes one string; for example, article A-1
// with count 1 in kit W1 gives "A-1 x1 [W1]".
QStringList Items(const TqxfFlugel& sash) {
    QStringList out;
    if (!sash.FurnComp) return out;
    for (const auto& item : sash.FurnComp->Items)
        out << QStringLiteral("%1 x%2 [%3]").arg(item->Article).arg(item->Count).arg(item->ComplectID);
    return out;
}

}  // namespace qx
