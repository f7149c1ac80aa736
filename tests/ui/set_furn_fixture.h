// set_furn_fixture.h — a small window and door catalog, an order and positions for the sash hardware
// dialog's tests, and helpers that work its lists as a user does.
#pragma once
#include <gtest/gtest.h>
#include <QStringList>
#include <memory>

#include "construction/construction.h"
#include "documents/order.h"
#include "support/catalog_fixture.h"
#include "ui/set_furn_dlg.h"

namespace qx {

class LookupCombo;

// Systems 110 (windows) and 120 (doors) of the family 100, keeper system KS, colour WH, rebate 101,
// backset 201, mullion 301, opening 401. Window kits: W1 (options of set 1: micro-ventilation with
// "Да" by default, burglar resistance without a default), W2, WNF (its sides admit no more than
// 600 mm), WBAD (its lock has no fitting article: "Нет запора для этой створки!"), WALT (two
// alternative articles A-4a and A-4b), WA/WP for two sashes with the left one active. Door kits:
// D1, DA/DP (left active), DAR/DPL (right active), handle sets HD33 and HD34, locks L41, L43, L44,
// latches LT, hinges HG. Window handle HW (options of set 30), additional kit X1. Each kit's rule
// gives one article A-n priced n units; A-9 and V-1 (virtual) are only in the catalog.
extern const char* const kSetFurnCatalog;

// The keys a list offers while dropped down (the list is closed again with Escape).
QStringList Offered(LookupCombo& list);
// Drops the list down and chooses the row of the key with the keyboard, as a user does.
void Choose(LookupCombo& list, const QString& key);
// The construction's image, as Backup writes it.
QByteArray Image(const TqxfConstruction& construction);
// The items of a sash's kit as "article xcount [kit]".
QStringList Items(const TqxfFlugel& sash);

class SetFurnTest : public ::testing::Test {
protected:
    SetFurnTest();
    ~SetFurnTest() override;

    // A one-sash window of w × h mm, or two sashes of `left` and `right` mm side by side.
    TqxfConstruction& Window(int w, int h);
    TqxfConstruction& TwoSashes(int left, int right, int h, uint8_t mode, bool door);
    // The dialog filled for the position (and made visible offscreen, which runs its activation).
    TSetFurnDlg& Open();

    CatalogFixture catalog;
    TqxfOrder order;
    std::unique_ptr<TqxfConstruction> position;
    std::unique_ptr<TSetFurnDlg> dialog;
};

}  // namespace qx
