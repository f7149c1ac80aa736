// mat_list.cpp — material lines of sashes, their merging, copying, repricing and sorting.
#include "construction/mat_list.h"

#include <algorithm>
#include <exception>

#include "catalog/lookups.h"
#include "catalog/pricing.h"
#include "common/codec.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"
#include "construction/flugel.h"

namespace qx {

namespace {

// Multiplies the float quantity by the price's units in long double and rounds once with
// RoundMoney. Building, merging and repricing all get Cost through this one product, so every
// line's cost is rounded the same way.
Money LineCost(float number, Money price) {
    return RoundMoney(static_cast<long double>(number) * price.Units());
}

}  // namespace

// The write order must match LoadFromStream field for field, because CopyMatLine copies a line by
// writing it and reading it back.
void TqxfMatListItem::SaveToStream(TSpecStream& stream) const {
    WriteText(stream, ID);
    WriteReal(stream, Number);
    WriteCurrency(stream, Price);
    WriteReal(stream, Reserved1);
    WriteCurrency(stream, Reserved2);
    WriteCurrency(stream, ListPrice);
    WriteCurrency(stream, Cost);
}

// Reads the fields in exactly the order SaveToStream writes them; no field depends on the stamp.
void TqxfMatListItem::LoadFromStream(TSpecStream& stream, const QString& /*stamp: no field depends on it*/) {
    ID = ReadText(stream);
    Number = ReadSingle(stream);
    Price = ReadCurrency(stream);
    Reserved1 = ReadSingle(stream);
    Reserved2 = ReadCurrency(stream);
    ListPrice = ReadCurrency(stream);
    Cost = ReadCurrency(stream);
}

// Clears the list first, so a sash without FurnComp ends with no lines. Each kit item becomes one
// line, and duplicate articles are not merged here.
void BuildMatList(TqxfFlugel& flugel) {
    flugel.MatList.clear();
    if (!flugel.FurnComp) return;
    for (const auto& item : flugel.FurnComp->Items) {
        auto line = std::make_unique<TqxfMatListItem>();
        line->ID = item->Article;
        // An item cut to length counts metres: 2 pieces of length 1500 give 2 × 1500 / 1000 = 3.0.
        // An item without a length counts pieces.
        if (item->Length > 0)
            line->Number = static_cast<float>(static_cast<long double>(item->Count) * item->Length / 1000);
        else
            line->Number = static_cast<float>(item->Count);
        // A single price lookup fills both Price and ListPrice, so the two are equal right after a
        // build.
        line->Price = line->ListPrice = ArticlePrice(item->Article, false);
        line->Cost = LineCost(line->Number, line->Price);
        flugel.MatList.push_back(std::move(line));
    }
}

// Adds the stored Cost of each line without repricing. An empty list returns a default-constructed
// Money.
Money MatListSum(const TqxfFlugel& flugel) {
    Money sum;
    for (const auto& line : flugel.MatList)
        sum += line->Cost;
    return sum;
}

// A negative multiplier subtracts from a line already in target. A line that reaches zero stays in
// the list.
void AddToMatList(const TqxfFlugel& flugel, TqxfMatList& target, int32_t multiplier) {
    for (const auto& source : flugel.MatList) {
        // Matching is by exact ID, and only the first matching line in target grows. Its Cost is
        // recomputed from its own ListPrice, not from the source line's price.
        if (TqxfMatListItem* found = FindMatLine(target, *source)) {
            found->Number = static_cast<float>(found->Number + static_cast<long double>(multiplier) * source->Number);
            found->Cost = LineCost(found->Number, found->ListPrice);
            continue;
        }
        auto line = std::make_unique<TqxfMatListItem>();
        // The copy brings every field, prices included. Only Number is then scaled and Cost
        // recomputed.
        CopyMatLine(*line, *source);
        line->Number = static_cast<float>(static_cast<long double>(line->Number) * multiplier);
        line->Cost = LineCost(line->Number, line->ListPrice);
        target.push_back(std::move(line));
    }
}

// A linear scan that returns the first line with an equal ID.
TqxfMatListItem* FindMatLine(const TqxfMatList& list, const TqxfMatListItem& line) {
    for (const auto& item : list)
        if (item->ID == line.ID) return item.get();
    return nullptr;
}

// Copies through a stream image instead of assigning fields. If loading fails part-way, the fields
// read before the failure stay overwritten in target.
void CopyMatLine(TqxfMatListItem& target, const TqxfMatListItem& source) {
    try {
        TSpecStream stream;
        source.SaveToStream(stream);
        // Rewinds the stream so the load starts at the first field written.
        stream.SetPosition(0);
        target.LoadFromStream(stream, kCurrentStamp);
    } catch (const std::exception& e) {
        ShowError(Format("Ошибка копирования материала!\r\n(%s)", ExceptionText(e)));
    }
}

// Looks each article up once and sets Price, ListPrice and Cost from that one value.
void RepriceMatList(TqxfMatList& list) {
    for (const auto& line : list) {
        const Money price = ArticlePrice(line->ID, false);
        line->Price = line->ListPrice = price;
        line->Cost = LineCost(line->Number, price);
    }
}

// A stable sort, so lines with equal codes keep their relative order.
void SortMatListByID(TqxfMatList& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return CompareCp1251(a->ID, b->ID) < 0; });
}

void SortMatListByName(TqxfMatList& list) {
    // Names are looked up before anything moves: a missing article leaves the list as it was.
    std::vector<std::pair<QString, std::unique_ptr<TqxfMatListItem>>> keyed;
    std::vector<QString> names;
    names.reserve(list.size());
    for (const auto& line : list)
        names.push_back(GetArticleName(line->ID, false));
    keyed.reserve(list.size());
    // Pairs each name with ownership of its line, sorts the pairs, then moves the lines back into
    // the same slots. The list keeps its size.
    for (size_t i = 0; i < list.size(); ++i)
        keyed.emplace_back(std::move(names[i]), std::move(list[i]));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return CompareCp1251(a.first, b.first) < 0; });
    for (size_t i = 0; i < keyed.size(); ++i)
        list[i] = std::move(keyed[i].second);
}

}  // namespace qx
