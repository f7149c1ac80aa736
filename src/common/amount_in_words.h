// amount_in_words.h — money amounts spelled out in Russian words with the currency's word forms.
#pragma once
#include <QString>
#include <cstdint>

#include "common/money.h"

namespace qx {

// The names of a currency in the three forms used after numerals, and its gender.
struct TCurrencyWords {
    QString Nominative;      // after 1 (not 11): рубль
    QString Genitive;        // after 2–4 (not 12–14): рубля
    QString GenitivePlural;  // otherwise: рублей
    uint8_t Gender = 0;      // 0 masculine, 1 feminine, other neuter
    int Dec = 2;             // decimal places shown
};

// Words of one three-digit group (value 0 … 999, fraction ignored) and the selector (units 0 … 19).
QString GroupWords(int gender, long double value, int& selector);

// The places of the fraction printed documents give after the words: kopecks.
inline constexpr int kWordsDecimals = 2;

// "Одна тысяча двести пять рублей / 5": the amount rounded to `decimals` places (a half to even),
// its whole part in words and its fraction in `decimals` places; 0 places: no fraction.
QString AmountInWords(const TCurrencyWords& words, Money amount, int decimals = kWordsDecimals);

}  // namespace qx
