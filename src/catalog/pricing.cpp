// pricing.cpp — currency rates and article prices in the document's currency.
#include "catalog/pricing.h"

#include <QHash>

#include "catalog/data_module.h"
#include "catalog/lookups.h"
#include "common/error.h"
#include "common/format.h"
#include "shell/setup.h"

namespace qx {

namespace {

// A currency whose rate the document's rate list lacks (FindRate gives -1).
TqxfError MissingRate(int32_t currency) {
    return TqxfError(Format("В курсах документа отсутствует курс валюты [%d]!", currency));
}

}  // namespace

void LoadRates(TqxfCurrencyList& list) {
    // Rates already in the list are discarded, not merged.
    list.clear();
    const CatalogTable& table = DM().T_Currency;
    list.reserve(table.RowCount());
    for (int row = 0; row < table.RowCount(); ++row)
        list.push_back(
            TqxfCurrencyItem{static_cast<int32_t>(table.Int(row, "ID")), static_cast<float>(table.Real(row, "Value"))});
}

// With no list the result is 0, so ConvertPrice then prices at 0 instead of raising.
float FindRate(const TqxfCurrencyList* list, int32_t currency) {
    if (!list) return 0;
    for (const TqxfCurrencyItem& item : *list)
        if (item.ID == currency) return item.Rate;
    return -1;
}

// ReadCurrencyItem reads the fields back in this same order: ID, then Rate.
void WriteCurrencyItem(TSpecStream& stream, const TqxfCurrencyItem& item) {
    WriteInt(stream, item.ID);
    WriteReal(stream, item.Rate);
}

void ReadCurrencyItem(TSpecStream& stream, TqxfCurrencyItem& item) {
    item.ID = ReadInt(stream);
    item.Rate = ReadSingle(stream);
}

Money ConvertPrice(const TqxfCurrencyList* rates, int32_t sourceCurrency, Money targetRate, Money amount) {
    const float rate = FindRate(rates, sourceCurrency);
    if (targetRate.Raw == 0) throw TqxfError(QStringLiteral("Значение текущей валюты = 0!"));
    // A currency missing from the document's rates would price with the rate -1: a negative price.
    if (rate < 0) throw MissingRate(sourceCurrency);
    return RoundMoney(amount.Units() * rate / targetRate.Units());
}

Money ConvertPrice(int32_t sourceCurrency, Money targetRate, Money amount) {
    return ConvertPrice(Setup().PriceCurrencies, sourceCurrency, targetRate, amount);
}

struct ArticlePriceMemo::Impl {
    // Keeps both cursor rows with the price, so a repeated lookup can put the cursors back where
    // the first lookup left them.
    struct Found {
        Money Price;
        int CatalogRow = -1;
        int GroupRow = -1;  // the price group's row; -1: the article has no group
    };
    const TqxfCurrencyList* Rates = nullptr;
    int32_t Currency = 0;
    bool Bound = false;  // Rates and Currency are those of the prices below
    // The catalog and price groups the prices were found in, at the revisions they had then.
    const CatalogTable* Catalog = nullptr;
    uint64_t CatalogRevision = 0, GroupRevision = 0;
    QHash<QString, Found> Prices;
};

namespace {
// The innermost ArticlePriceMemo of each thread. Each constructor pushes onto it and each
// destructor pops, so memos must end in the reverse order of their creation.
thread_local ArticlePriceMemo::Impl* activeMemo = nullptr;
}  // namespace

ArticlePriceMemo::ArticlePriceMemo() : d(std::make_unique<Impl>()), previous_(activeMemo) {
    activeMemo = d.get();
}

ArticlePriceMemo::~ArticlePriceMemo() {
    activeMemo = previous_;
}

Money ArticlePrice(const TqxfCurrencyList* rates, int32_t currency, const QString& code, bool silent) {
    ArticlePriceMemo::Impl* memo = activeMemo;
    // A memo bound to other rates or another currency is neither read nor filled by this call. Its
    // remembered prices stay intact for the context they belong to.
    if (memo && memo->Bound && (memo->Rates != rates || memo->Currency != currency)) memo = nullptr;
    // Prices found in a catalog that has changed since (or in another one) are forgotten.
    TDM& dm = DM();
    if (memo && memo->Bound &&
        (memo->Catalog != &dm.T_Catalog || memo->CatalogRevision != dm.T_Catalog.Revision() ||
         memo->GroupRevision != dm.T_PriceGrp.Revision())) {
        memo->Prices.clear();
        memo->Bound = false;
    }
    if (memo) {
        const auto found = memo->Prices.constFind(code);
        if (found != memo->Prices.constEnd()) {
            // A remembered price also puts the cursors back on its rows, just as a fresh lookup
            // would have left them.
            dm.T_Catalog.SetCurrent(found->CatalogRow);
            if (found->GroupRow >= 0) dm.T_PriceGrp.SetCurrent(found->GroupRow);
            return found->Price;
        }
    }

    const float activeRate = FindRate(rates, currency);
    const Money target = RoundMoney(activeRate);
    const CatalogTable& catalog = dm.T_Catalog;
    const int row = catalog.Locate(QStringLiteral("ID"), {code});
    // A missing article returns or raises before the currency check below, and nothing is
    // remembered for it.
    if (row < 0) {
        if (silent) return Money{};
        throw TqxfError(Format("В каталоге отсутствуют данные для [%s]!\r\n(Поиск [Наименование] через [Код])", code));
    }
    catalog.SetCurrent(row);
    // The document's own currency missing from its rates would turn every price negative.
    if (activeRate < 0) throw MissingRate(currency);
    const Money price = ConvertPrice(rates, static_cast<int32_t>(catalog.Int(row, QStringLiteral("Currency"))), target,
                                     catalog.MoneyValue(row, QStringLiteral("Price")));
    // A group of 0 means no group and no surcharge.
    const int group = static_cast<int>(catalog.Int(row, QStringLiteral("PriceGrp")));
    const Money reduce = group != 0 ? RoundMoney(GetPriceGroupReduce(group, 0)) : Money{};
    // The group's Reduce_1 value is a percentage. A price of 200 with 10 gives 220, and with −5
    // gives 190.
    const Money result = RoundMoney(price.Units() * (1 + reduce.Units() / 100));
    if (memo) {
        memo->Rates = rates;
        memo->Currency = currency;
        memo->Catalog = &catalog;
        memo->CatalogRevision = catalog.Revision();
        memo->GroupRevision = dm.T_PriceGrp.Revision();
        memo->Bound = true;
        // The group row is read from the PriceGrp cursor, which GetPriceGroupReduce leaves on the
        // row it found.
        memo->Prices.insert(code, {result, row, group != 0 ? dm.T_PriceGrp.Current() : -1});
    }
    return result;
}

// Saves the three settings that the destructor puts back. Nested scopes therefore restore in
// reverse order.
PricingContextScope::PricingContextScope(int32_t currency, float ndsTax, const TqxfCurrencyList* rates) {
    TqxfSetup& setup = Setup();
    previousCurrency_ = setup.PriceCurrency;
    previousNDSTax_ = setup.PriceNDSTax;
    previousCurrencies_ = setup.PriceCurrencies;
    setup.PriceCurrency = currency;
    setup.PriceNDSTax = ndsTax;
    setup.PriceCurrencies = rates;
}

PricingContextScope::~PricingContextScope() {
    TqxfSetup& setup = Setup();
    setup.PriceCurrency = previousCurrency_;
    setup.PriceNDSTax = previousNDSTax_;
    setup.PriceCurrencies = previousCurrencies_;
}

Money ArticlePrice(const QString& code, bool silent) {
    const TqxfSetup& setup = Setup();
    return ArticlePrice(setup.PriceCurrencies, setup.PriceCurrency, code, silent);
}

}  // namespace qx
