// pricing.h — currency rates and the price of an article in the pricing context of the active document.
#pragma once
#include <QString>
#include <cstdint>
#include <memory>

#include "common/currency_item.h"
#include "common/money.h"
#include "common/spec_stream.h"

namespace qx {

// Empties the list and takes one rate per row of the currency table, in table order.
void LoadRates(TqxfCurrencyList& list);
// 0 without a list, -1 when no item has the ID, otherwise the first item's rate.
float FindRate(const TqxfCurrencyList* list, int32_t currency);

// The stream image of a rate: ID integer, Rate real.
void WriteCurrencyItem(TSpecStream& stream, const TqxfCurrencyItem& item);
void ReadCurrencyItem(TSpecStream& stream, TqxfCurrencyItem& item);

// The amount in source currency converted with the rates of `rates` into the currency of target
// rate `targetRate`; a target rate of 0 raises "Значение текущей валюты = 0!", a source currency
// without a rate in the list raises rather than pricing with the rate -1.
Money ConvertPrice(const TqxfCurrencyList* rates, int32_t sourceCurrency, Money targetRate, Money amount);
// The same in the pricing context of the settings.
Money ConvertPrice(int32_t sourceCurrency, Money targetRate, Money amount);

// Makes a currency, its rates (not owned) and a VAT rate the pricing context of the settings for
// the lifetime of the object and puts the previous context back afterwards. An order and a
// selection both make their own currency, rates and VAT the context with the second form.
class PricingContextScope {
public:
    PricingContextScope(int32_t currency, float ndsTax, const TqxfCurrencyList* rates);
    template <class Document>
    explicit PricingContextScope(const Document& document)
        : PricingContextScope(document.Currency, document.NDSTax, &document.Currencies) {}
    ~PricingContextScope();
    PricingContextScope(const PricingContextScope&) = delete;
    PricingContextScope& operator=(const PricingContextScope&) = delete;

private:
    int32_t previousCurrency_;
    float previousNDSTax_;
    const TqxfCurrencyList* previousCurrencies_;
};

// While it lives, ArticlePrice remembers the prices it found, by rates, currency and article, and
// gives them again (leaving the catalog's cursors where the first lookup left them): a reprice
// asks for the same articles position after position, and nothing in the catalog, the rates or
// the price groups changes meanwhile (a change of the catalog's or the price groups' table, or
// another data module, makes it forget what it found). Failures are never remembered. Scopes
// nest; the innermost one remembers.
class ArticlePriceMemo {
public:
    ArticlePriceMemo();
    ~ArticlePriceMemo();
    ArticlePriceMemo(const ArticlePriceMemo&) = delete;
    ArticlePriceMemo& operator=(const ArticlePriceMemo&) = delete;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
    Impl* previous_;
};

// The unit price of an article in a given context: catalog price converted into `currency`, then
// the price group's surcharge or discount. A missing article raises unless silent (then 0).
Money ArticlePrice(const TqxfCurrencyList* rates, int32_t currency, const QString& code, bool silent);
// The same in the pricing context of the settings (the active document's currency and rates).
Money ArticlePrice(const QString& code, bool silent);

}  // namespace qx
