// order_impact.h — what another catalog does to an order: two material lists compared article by
// article, and an order file reselected and repriced in memory under two catalogs at once.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "common/messages.h"
#include "common/money.h"
#include "construction/mat_list.h"

namespace qx {

class TDM;

// One article whose line differs between two material lists: there only before (removed), only
// after (added), or in both with another quantity or unit price.
struct TMatLineChange {
    QString ID;
    bool InBefore = false;
    bool InAfter = false;
    float NumberBefore = 0;  // 0 where the article is not in the list
    float NumberAfter = 0;
    Money PriceBefore;  // unit prices; 0 where the article is not in the list
    Money PriceAfter;

    bool Added() const { return !InBefore && InAfter; }
    bool Removed() const { return InBefore && !InAfter; }
    bool QuantityChanged() const { return InBefore && InAfter && NumberBefore != NumberAfter; }
    bool PriceChanged() const { return InBefore && InAfter && PriceBefore != PriceAfter; }
};

// The articles whose lines differ, ascending by code (byte-wise in Windows-1251). Lines of one
// article within a list count as one: their numbers are added, the first line's price stands.
std::vector<TMatLineChange> CompareMatLists(const TqxfMatList& before, const TqxfMatList& after);

// One position of an order under the current (before) and the new (after) catalog.
struct TPositionImpact {
    int Index = 0;  // in the order's list
    QString PosNo;
    QString PosName;
    int32_t Quantity = 0;
    bool Checked = true;  // counted in the order's total
    // The selection's or pricing's message where the position failed (it keeps its stored kit and
    // prices then); empty where it went through.
    QString FaultBefore;
    QString FaultAfter;
    // The position's material lines (times its quantity) compared.
    std::vector<TMatLineChange> Lines;
    // Articles of the position under the current catalog that the new catalog lacks.
    QStringList MissingArticles;
    Money TotalBefore;  // TotalPrice
    Money TotalAfter;

    // The selection fails under the new catalog where it went through under the current one.
    bool NewlyFailing() const { return FaultBefore.isEmpty() && !FaultAfter.isEmpty(); }
    bool Changed() const;
};

enum class TOrderImpactState {
    Compared,    // read and compared
    Missing,     // the order file is not there
    Unreadable,  // the order file does not load (Fault says why)
};

// An order under the current and the new catalog.
struct TOrderImpact {
    QString File;  // the order file as it was given
    TOrderImpactState State = TOrderImpactState::Compared;
    QString Fault;  // why a missing or unreadable order was not compared
    QString No;
    QString Customer;
    QDate RegDate;
    std::vector<TPositionImpact> Positions;  // every position, in list order
    // The material lines of the included positions compared: the order's price changes per article.
    std::vector<TMatLineChange> Lines;
    QStringList MissingArticles;  // of every position, each once, ascending
    Money TotalBefore;            // OrderTotal
    Money TotalAfter;
    // Warnings and errors the selection showed on the way, in the order shown.
    QStringList Messages;

    int ChangedPositions() const;
    int FailingPositions() const;  // positions NewlyFailing
    int PriceChanges() const;      // articles of the order whose unit price changes
    // Anything a user would see differ: a position, a missing article, the total; or the order
    // could not be compared.
    bool Changed() const;
};

// What a run keeps of an order: enough for a list row.
struct TOrderImpactSummary {
    QString File;
    TOrderImpactState State = TOrderImpactState::Compared;
    QString Fault;
    QString No;
    QString Customer;
    QDate RegDate;
    Money TotalBefore;
    Money TotalAfter;
    int Positions = 0;
    int ChangedPositions = 0;
    int FailingPositions = 0;
    int MissingArticles = 0;
    int PriceChanges = 0;
    bool Changed = false;
};

TOrderImpactSummary SummarizeOrderImpact(const TOrderImpact& impact);
// The change of the total in per cent of the total before; 0 when that is 0.
double TotalChangePercent(Money before, Money after);

// Reads the order file and reselects and reprices every position in memory under `current`, then
// under `next` (open data modules of the calling thread), and compares the two. Nothing is written
// and nobody is asked: while it runs, the calling thread's messages are kept in the result and
// questions are answered OK (an older order is converted in memory only), a choice of rows takes
// the row offered first.
TOrderImpact CompareOrderUnderCatalogs(const QString& fileName, TDM& current, TDM& next);

// The messages handler of a worker that must not ask anybody: it keeps what is shown and answers
// questions as CompareOrderUnderCatalogs says.
class TQuietMessages : public MessageHandler {
public:
    void Show(MessageKind kind, const QString& text) override;
    bool Confirm(const QString& text, bool abortButton) override;
    int Buttons(const QString& text, const QString& first, const QString& second, const QString& caption) override;
    int Question(const QString& text, const QStringList& buttons, const QString& caption) override;
    int ChooseRow(const ChoiceRequest& request) override;

    QStringList Shown;  // warnings, errors and information, in the order shown
};

}  // namespace qx
