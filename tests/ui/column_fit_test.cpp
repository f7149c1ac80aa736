// column_fit_test.cpp — a list's columns fitted to their rows: again when rows change or the font
// does, and a view that only changes its width shares the spare width out again.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTreeWidget>

#include "modal_helpers.h"
#include "shell/setup.h"
#include "ui/widgets/column_fit.h"

using namespace qx;

namespace {

class ColumnFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        list.setColumnCount(3);
        list.setHeaderLabels({QStringLiteral("№"), QStringLiteral("Наименование"), QStringLiteral("Цена")});
        for (int i = 0; i < 50; ++i)
            list.addTopLevelItem(new QTreeWidgetItem(
                {QString::number(i + 1), QStringLiteral("Окно %1").arg(i), QStringLiteral("1 000,00")}));
        list.resize(600, 300);
        list.show();
        Pump();
    }

    // Every column shows its title and its rows whole; the columns that are not text columns take
    // no more than that.
    void expectFitted(const char* when) {
        SCOPED_TRACE(when);
        QHeaderView& header = *list.header();
        const QAbstractItemView& view = list;
        for (int column = 0; column < 3; ++column) {
            const int needed = std::max(view.sizeHintForColumn(column), header.sectionSizeHint(column));
            EXPECT_GE(header.sectionSize(column), needed) << column;
            if (column != 1) {
                EXPECT_LE(header.sectionSize(column), needed + 1) << column;
            }
        }
    }

    TqxfSetup setup;
    ScopedSetup installed{setup};
    QTreeWidget list;
    TColumnFit fit{list, *list.header(), {1}, QStringLiteral("ColumnFitTest")};
};

TEST_F(ColumnFitTest, ColumnsFollowTheirRowsTheFontAndTheViewsWidth) {
    expectFitted("shown");
    const int price = list.header()->sectionSize(2);

    list.topLevelItem(40)->setText(2, QStringLiteral("1 234 567 890,00"));
    Pump();
    expectFitted("a row grown");
    EXPECT_GT(list.header()->sectionSize(2), price);

    delete list.takeTopLevelItem(40);
    Pump();
    expectFitted("the row removed");
    EXPECT_EQ(list.header()->sectionSize(2), price);

    QFont larger = list.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    list.setFont(larger);
    Pump();
    expectFitted("a larger font");
    EXPECT_GT(list.header()->sectionSize(2), price);

    const int name = list.header()->sectionSize(1);
    list.resize(900, 300);
    Pump();
    expectFitted("a wider view");
    EXPECT_GT(list.header()->sectionSize(1), name) << "the spare width goes to the text column";
}

}  // namespace
