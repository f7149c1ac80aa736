// order_impact.cpp — material lists compared, and an order reselected under two catalogs in memory.
#include "documents/order_impact.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <map>

#include "catalog/data_module.h"
#include "catalog/pricing.h"
#include "common/codec.h"
#include "common/datetime.h"
#include "common/error.h"
#include "common/file_utils.h"
#include "common/format.h"
#include "documents/order.h"
#include "documents/order_file.h"

namespace qx {

namespace {

// One article's merged quantity and the price of its first line.
struct MergedLine {
    float Number = 0;
    Money Price;
};

// The lines of a list by article code; lines of one article added up.
std::map<QString, MergedLine> mergedLines(const TqxfMatList& list) {
    std::map<QString, MergedLine> merged;
    for (const auto& line : list) {
        // try_emplace keeps the price of the article's first line. Lines of 2 and 3 for one ID
        // merge into Number 5 at that first price.
        auto [it, inserted] = merged.try_emplace(line->ID, MergedLine{0, line->Price});
        it->second.Number += line->Number;
    }
    return merged;
}

// Ascending article codes, byte-wise in Windows-1251.
void sortByCode(std::vector<TMatLineChange>& lines) {
    // Stable: equal codes keep their previous relative order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const TMatLineChange& a, const TMatLineChange& b) { return CompareCp1251(a.ID, b.ID) < 0; });
}

// Loads the order quietly; the message the loader showed becomes the fault.
bool loadOrder(TqxfOrder& order, const QString& fileName, TQuietMessages& messages, QString& fault) {
    // Messages shown before this load are not counted, so only this load's message can become the
    // fault.
    const qsizetype shown = messages.Shown.size();
    bool converted = false;
    if (LoadOrderFromFile(order, fileName, converted)) return true;
    // takeLast removes the message, so it appears as the fault and not again among
    // impact.Messages. The generic text covers a load that returned false without showing
    // anything.
    fault = messages.Shown.size() > shown
                ? messages.Shown.takeLast()
                : Format("Ошибка загрузки заказа!\r\n(%s)", QDir::toNativeSeparators(fileName));
    return false;
}

// Every position reselected and repriced in the order's own pricing context; the faults by position.
QStringList reselectAll(TqxfOrder& order) {
    // Each order is reselected in its own pricing context, built from its own rates.
    PricingContextScope context(order);
    // One catalog and one pricing context for the whole order: its positions ask for the same
    // articles' prices again and again.
    ArticlePriceMemo prices;
    QStringList faults;
    for (int i = 0; i < order.Count(); ++i)
        faults << ReselectPosition(*order.Positions(i));
    return faults;
}

TqxfMatList positionMaterials(const TqxfConstruction& position) {
    TqxfMatList list;
    position.CollectMaterials(list);
    return list;
}

}  // namespace

std::vector<TMatLineChange> CompareMatLists(const TqxfMatList& before, const TqxfMatList& after) {
    const std::map<QString, MergedLine> old = mergedLines(before);
    const std::map<QString, MergedLine> now = mergedLines(after);
    std::vector<TMatLineChange> changes;
    for (const auto& [id, line] : old) {
        // Each line starts as removed: present before, absent after, with zero quantity and price
        // after.
        TMatLineChange change{id, true, false, line.Number, 0, line.Price, Money{}};
        if (const auto it = now.find(id); it != now.end()) {
            change.InAfter = true;
            change.NumberAfter = it->second.Number;
            change.PriceAfter = it->second.Price;
            // A line whose quantity and price are both unchanged is left out.
            if (!change.QuantityChanged() && !change.PriceChanged()) continue;
        }
        changes.push_back(change);
    }
    for (const auto& [id, line] : now)
        if (!old.count(id)) changes.push_back(TMatLineChange{id, false, true, 0, line.Number, Money{}, line.Price});
    // Map order by QString is replaced by byte-wise Windows-1251 order, the same as the sorting
    // elsewhere.
    sortByCode(changes);
    return changes;
}

bool TPositionImpact::Changed() const {
    // A position counts as changed on any differing line, any change in its fault text, any
    // article the next catalog lacks, or a different total.
    return !Lines.empty() || FaultBefore != FaultAfter || !MissingArticles.isEmpty() || TotalBefore != TotalAfter;
}

int TOrderImpact::ChangedPositions() const {
    return static_cast<int>(
        std::count_if(Positions.begin(), Positions.end(), [](const auto& p) { return p.Changed(); }));
}

int TOrderImpact::FailingPositions() const {
    return static_cast<int>(
        std::count_if(Positions.begin(), Positions.end(), [](const auto& p) { return p.NewlyFailing(); }));
}

int TOrderImpact::PriceChanges() const {
    return static_cast<int>(std::count_if(Lines.begin(), Lines.end(), [](const auto& l) { return l.PriceChanged(); }));
}

bool TOrderImpact::Changed() const {
    // Missing and Unreadable orders always count as changed, since they could not be compared.
    return State != TOrderImpactState::Compared || ChangedPositions() > 0 || !Lines.empty() ||
           !MissingArticles.isEmpty() || TotalBefore != TotalAfter;
}

TOrderImpactSummary SummarizeOrderImpact(const TOrderImpact& impact) {
    TOrderImpactSummary s;
    s.File = impact.File;
    s.State = impact.State;
    s.Fault = impact.Fault;
    s.No = impact.No;
    s.Customer = impact.Customer;
    s.RegDate = impact.RegDate;
    s.TotalBefore = impact.TotalBefore;
    s.TotalAfter = impact.TotalAfter;
    s.Positions = static_cast<int>(impact.Positions.size());
    s.ChangedPositions = impact.ChangedPositions();
    s.FailingPositions = impact.FailingPositions();
    s.MissingArticles = static_cast<int>(impact.MissingArticles.size());
    s.PriceChanges = impact.PriceChanges();
    s.Changed = impact.Changed();
    return s;
}

double TotalChangePercent(Money before, Money after) {
    // A zero total before gives 0 instead of a division. Example: 200 units before and 250 after
    // gives 50 * 100 / 200 = 25.
    if (before.Raw == 0) return 0;
    return static_cast<double>((after - before).Units() * 100 / before.Units());
}

namespace {

TOrderImpact compareOrder(const QString& fileName, TDM& current, TDM& next) {
    TOrderImpact impact;
    impact.File = fileName;
    TQuietMessages messages;
    // For the whole comparison, this thread's messages are collected in `messages` rather than
    // shown.
    const ScopedThreadMessageHandler quiet(messages);
    const QString existing = ResolveExistingPath(fileName);
    // A missing file is reported before either catalog is installed.
    if (!QFileInfo(existing).isFile()) {
        impact.State = TOrderImpactState::Missing;
        impact.Fault = Format("Файл заказа не найден: %s", QDir::toNativeSeparators(fileName));
        return impact;
    }

    TqxfOrder before;
    TqxfOrder after;
    QStringList faultsBefore, faultsAfter;
    QString fault;
    bool loaded = false;
    {
        // The current catalog is installed only for this block; the load and reselection of
        // `before` both run under it.
        const ScopedDM installed(current);
        loaded = loadOrder(before, existing, messages, fault);
        if (loaded) faultsBefore = reselectAll(before);
    }
    if (loaded) {
        const ScopedDM installed(next);
        // The file is read a second time, under the next catalog, rather than copying `before`.
        loaded = loadOrder(after, existing, messages, fault);
        // The same file read twice: a save by another workstation in between is no catalog change.
        if (loaded && after.Count() != before.Count()) {
            loaded = false;
            fault = Format("Заказ изменен во время сравнения: %s", QDir::toNativeSeparators(fileName));
        }
        if (loaded) faultsAfter = reselectAll(after);
    }
    // Every message from both loads and reselections is kept, except one already taken as the
    // fault.
    impact.Messages = messages.Shown;
    if (!loaded) {
        impact.State = TOrderImpactState::Unreadable;
        impact.Fault = fault;
        return impact;
    }

    impact.No = before.No;
    impact.Customer = before.Customer;
    // An unset registration date gives a null QDate.
    impact.RegDate = before.RegDateSet ? DateTimeToQt(before.RegDate).date() : QDate();
    // Missing articles are checked against the catalog being moved to, not the current one.
    const CatalogTable& nextCatalog = next.T_Catalog;
    QStringList missing;
    for (int i = 0; i < before.Count(); ++i) {
        const TqxfConstruction& old = *before.Positions(i);
        // Positions are paired by index; the count check above ensures `after` has each one.
        const TqxfConstruction& now = *after.Positions(i);
        TPositionImpact position;
        position.Index = i;
        position.PosNo = old.PosNo;
        position.PosName = old.PosName;
        position.Quantity = old.Quantity;
        position.Checked = old.Checked;
        // value(i) gives an empty text when there is no entry.
        position.FaultBefore = faultsBefore.value(i);
        position.FaultAfter = faultsAfter.value(i);
        const TqxfMatList oldLines = positionMaterials(old);
        position.Lines = CompareMatLists(oldLines, positionMaterials(now));
        // Each article is listed at most once per position; a negative Locate means the next
        // catalog has no row with that ID.
        for (const auto& line : oldLines)
            if (!position.MissingArticles.contains(line->ID) &&
                nextCatalog.Locate(QStringLiteral("ID"), {line->ID}) < 0)
                position.MissingArticles << line->ID;
        // The positions' lists are gathered here, then de-duplicated and sorted for the order-wide
        // list.
        missing << position.MissingArticles;
        position.TotalBefore = old.TotalPrice();
        position.TotalAfter = now.TotalPrice();
        impact.Positions.push_back(std::move(position));
    }
    missing.removeDuplicates();
    std::sort(missing.begin(), missing.end(),
              [](const QString& a, const QString& b) { return CompareCp1251(a, b) < 0; });
    impact.MissingArticles = missing;
    TqxfMatList oldOrderLines, newOrderLines;
    // Order-wide lines come only from included positions, while the per-position entries cover
    // every position.
    before.CollectOrderMaterials(&oldOrderLines);
    after.CollectOrderMaterials(&newOrderLines);
    impact.Lines = CompareMatLists(oldOrderLines, newOrderLines);
    // Totals include VAT according to each loaded order's own TotalNDS setting.
    impact.TotalBefore = before.OrderTotal();
    impact.TotalAfter = after.OrderTotal();
    return impact;
}

}  // namespace

TOrderImpact CompareOrderUnderCatalogs(const QString& fileName, TDM& current, TDM& next) {
    try {
        return compareOrder(fileName, current, next);
    } catch (const std::exception& e) {
        // A file whose values the engine refuses (amounts beyond the money range, for one) is an
        // order that cannot be compared, not the end of the run.
        TOrderImpact impact;
        // Only the file name and the fault are kept; Messages stays empty here.
        impact.File = fileName;
        impact.State = TOrderImpactState::Unreadable;
        impact.Fault = ExceptionText(e);
        return impact;
    }
}

void TQuietMessages::Show(MessageKind, const QString& text) {
    // The text is recorded instead of shown, so loadOrder can take it as the fault.
    Shown << text;
}

bool TQuietMessages::Confirm(const QString&, bool) {
    // Every confirmation is answered yes, with nobody asked.
    return true;
}

int TQuietMessages::Buttons(const QString&, const QString&, const QString&, const QString&) {
    return 1;
}

int TQuietMessages::Question(const QString&, const QStringList& buttons, const QString&) {
    // Gives 1 when buttons are offered and 0 when there are none.
    return buttons.isEmpty() ? 0 : 1;
}

int TQuietMessages::ChooseRow(const ChoiceRequest& request) {
    // The first row is chosen, or -1 when there are no rows.
    return request.Rows.isEmpty() ? -1 : 0;
}

}  // namespace qx
