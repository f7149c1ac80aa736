// lookup_combo_test.cpp — the catalog grid model's view (filter, row test, order, saved views) and
// the lookup list narrowed only while dropped down, on a small kit table.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "common/error.h"
#include "grid_helpers.h"
#include "support/catalog_fixture.h"
#include "ui/widgets/catalog_grid_model.h"
#include "ui/widgets/lookup_combo.h"

using namespace qx;

namespace {

const char* const kKits = R"(
INSERT INTO FrnComp (ID, "Group", Name, CommonGrp) VALUES
  ('K1', 10, 'окно левое', 110), ('K2', 10, 'Окно правое', 110), ('D1', 11, 'Дверь', 120), ('H1', 30, 'ручка', 0),
  ('H2', 31, 'Гарнитур', 120);
INSERT INTO SysList (ID, Name, CommonGrp) VALUES ('110', 'Окна', 110), ('120', 'Двери', 120);
)";

class LookupComboTest : public ::testing::Test {
protected:
    CatalogFixture catalog{QString::fromUtf8(kKits)};
    TCatalogGridModel kits{catalog.dm().T_FrnComp};

    std::unique_ptr<LookupCombo> makeCombo(const QString& filter) {
        auto combo = std::make_unique<LookupCombo>();
        combo->SetSource(&kits, "ID", "Name");
        combo->SetDropDownFilter([filter] { return filter; });
        combo->SetClearable(true);
        combo->resize(200, 24);
        combo->show();
        return combo;
    }
};

TEST_F(LookupComboTest, TheViewFiltersSortsAndPutsASavedViewBack) {
    EXPECT_EQ(ModelColumn(kits, "ID"), (QStringList{"D1", "H1", "H2", "K1", "K2"})) << "table order (the key)";
    kits.SetFilter("Group=10 or Group=30");
    EXPECT_EQ(kits.rowCount(), 5) << "an expression acts only while filtered";
    kits.SetFiltered(true);
    EXPECT_EQ(ModelColumn(kits, "ID"), (QStringList{"H1", "K1", "K2"}));
    kits.SetRowTest([this](int row) { return catalog.dm().T_FrnComp.Text(row, "ID") != "K1"; });
    EXPECT_EQ(ModelColumn(kits, "ID"), (QStringList{"H1", "K2"}));
    const TCatalogGridModel::ViewState saved = kits.SaveView();

    kits.SetIndexFieldNames("Name");
    kits.RemoveFilter();
    EXPECT_EQ(ModelColumn(kits, "Name"), (QStringList{"Гарнитур", "Дверь", "окно левое", "Окно правое", "ручка"}))
        << "names ignoring letter case";
    kits.SetFilter("Group = (");
    EXPECT_THROW(kits.SetFiltered(true), TqxfError);
    EXPECT_FALSE(kits.Filtered()) << "a malformed filter is not switched on";
    EXPECT_EQ(kits.rowCount(), 5);
    EXPECT_EQ(kits.LocateRow("Name", "ОКНО П", loCaseInsensitive | loPartialKey), 3);
    EXPECT_EQ(kits.LocateRow("Group", "31"), 0);
    EXPECT_THROW(kits.SetIndexFieldNames("Nothing"), TqxfError);

    // A lookup field: a field of another table's row found by this row's key.
    kits.AddLookupField("SystemName", "CommonGrp", catalog.dm().T_SysList, "CommonGrp", "Name");
    EXPECT_EQ(kits.FieldName(kits.FieldIndex("systemname")), "SystemName");
    kits.SetIndexFieldNames("SystemName;ID");
    EXPECT_EQ(ModelColumn(kits, "SystemName"), (QStringList{"", "Двери", "Двери", "Окна", "Окна"}));
    EXPECT_EQ(ModelColumn(kits, "ID"), (QStringList{"H1", "D1", "H2", "K1", "K2"}));

    kits.RestoreView(saved);
    EXPECT_TRUE(kits.Filtered());
    EXPECT_EQ(kits.IndexFieldNames(), "");
    EXPECT_EQ(ModelColumn(kits, "ID"), (QStringList{"H1", "K2"}));
    EXPECT_EQ(kits.ViewRow(kits.TableRow(1)), 1);
    EXPECT_EQ(kits.ViewRow(0), -1) << "D1 is filtered out";
}

TEST_F(LookupComboTest, TheListIsNarrowedOnlyWhileDroppedDownAndKeepsAKeyItLeavesOut) {
    auto combo = makeCombo("Group=10");
    combo->SetKey("D1");
    EXPECT_EQ(combo->DisplayText(), "Дверь");
    QSignalSpy changed(combo.get(), &LookupCombo::KeyChanged);
    QStringList order;
    QObject::connect(combo.get(), &LookupCombo::KeyChanged, [&] { order << "changed " + combo->Key(); });
    QObject::connect(combo.get(), &LookupCombo::ClosedUp,
                     [&] { order << "closed " + QString::number(kits.rowCount()); });

    // Dropped down: only the filtered rows; Escape closes without a choice, the key stays.
    QTest::keyClick(combo.get(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo->PopupShown());
    EXPECT_EQ(ModelColumn(kits, "ID"), (QStringList{"K1", "K2"}));
    EXPECT_EQ(combo->Key(), "D1");
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    EXPECT_FALSE(combo->PopupShown());
    EXPECT_FALSE(kits.Filtered());
    EXPECT_EQ(combo->Key(), "D1");
    EXPECT_EQ(combo->DisplayText(), "Дверь");

    // A step with the list closed drops it down; the second row is chosen with Enter.
    QTest::keyClick(combo.get(), Qt::Key_Down);
    ASSERT_TRUE(combo->PopupShown());
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_EQ(combo->Key(), "K2");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(order, (QStringList{"closed 5", "changed K2", "closed 5"})) << "unfiltered before either reaction";

    // A click on a row chooses it.
    combo->showPopup();
    const QModelIndex first = kits.index(0, combo->modelColumn());
    QTest::mouseClick(combo->view()->viewport(), Qt::LeftButton, {}, combo->view()->visualRect(first).center());
    EXPECT_FALSE(combo->PopupShown());
    EXPECT_EQ(combo->Key(), "K1");
    EXPECT_EQ(changed.count(), 2);

    // Delete clears a clearable list.
    QTest::keyClick(combo.get(), Qt::Key_Delete);
    EXPECT_EQ(combo->Key(), "");
    EXPECT_EQ(combo->DisplayText(), "");
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(LookupComboTest, TheSourcesViewComesBackOnFailureSharingAndDestruction) {
    // A filter that cannot be set drops the list down unfiltered, without a message.
    auto broken = makeCombo("Group = (");
    broken->showPopup();
    EXPECT_EQ(kits.rowCount(), 5);
    EXPECT_FALSE(kits.Filtered());
    broken->hidePopup();
    auto throwing = makeCombo(QString());
    throwing->SetDropDownFilter([]() -> QString { throw TqxfError("нет системы"); });
    throwing->showPopup();
    EXPECT_EQ(kits.rowCount(), 5);
    throwing->hidePopup();
    EXPECT_TRUE(catalog.Messages.Records.empty());

    // Two lists over one source: each narrows it only while it is down; a borrowed view comes back.
    kits.SetIndexFieldNames("Name");
    auto handles = makeCombo("Group=30 or Group=31");
    auto windows = makeCombo("Group=10");
    handles->SetKey("H2");
    windows->SetKey("K1");
    handles->showPopup();
    EXPECT_EQ(ModelColumn(kits, "ID"), (QStringList{"H2", "H1"}));
    EXPECT_EQ(windows->DisplayText(), "окно левое") << "the other list keeps its text";
    handles->hidePopup();
    EXPECT_EQ(kits.rowCount(), 5);
    EXPECT_EQ(kits.IndexFieldNames(), "Name");

    // Destroyed while dropped down: the source is put back.
    windows->showPopup();
    EXPECT_EQ(kits.rowCount(), 2);
    windows.reset();
    EXPECT_EQ(kits.rowCount(), 5);
    EXPECT_FALSE(kits.Filtered());
}

}  // namespace
