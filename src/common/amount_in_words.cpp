// amount_in_words.cpp — money amounts spelled out in Russian words.
#include "common/amount_in_words.h"

#include <cmath>

#include "common/format.h"

namespace qx {

namespace {

// Words for 3 … 19, indexed by value. Entries 1 and 2 are empty because their form depends on
// gender and comes from unitWord.
const char* const kUnits[20] = {"",
                                "",
                                "",
                                "три",
                                "четыре",
                                "пять",
                                "шесть",
                                "семь",
                                "восемь",
                                "девять",
                                "десять",
                                "одиннадцать",
                                "двенадцать",
                                "тринадцать",
                                "четырнадцать",
                                "пятнадцать",
                                "шестнадцать",
                                "семнадцать",
                                "восемнадцать",
                                "девятнадцать"};
// Indexed by the tens digit. Entries 0 and 1 are empty, since 10 … 19 are taken whole from kUnits.
const char* const kTens[10] = {"",          "",           "двадцать",  "тридцать",    "сорок",
                               "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
const char* const kHundreds[10] = {"",        "сто",      "двести",  "триста",    "четыреста",
                                   "пятьсот", "шестьсот", "семьсот", "восемьсот", "девятьсот"};

// Gender 0 gives один and два, 1 gives одна and две, and any other value gives одно and два.
QString unitWord(int gender, int units) {
    if (units == 1)
        return gender == 0 ? QStringLiteral("один") : gender == 1 ? QStringLiteral("одна") : QStringLiteral("одно");
    if (units == 2) return gender == 1 ? QStringLiteral("две") : QStringLiteral("два");
    return QString::fromUtf8(kUnits[units]);
}

// Words of a whole group 0 … 999, each word preceded by a blank.
QString groupWords(int gender, int value, int& selector) {
    QString text;
    // For example, 215 has hundreds 2 and adds двести, leaving 15. Its tens digit is 1, so 15 is
    // spoken whole as пятнадцать, and the selector becomes 15.
    const int hundreds = value / 100;
    if (hundreds > 0) text += QLatin1Char(' ') + QString::fromUtf8(kHundreds[hundreds]);
    value -= hundreds * 100;
    const int tens = value / 10;
    // Only tens 2 … 9 are spoken separately; 10 … 19 stay in value for kUnits.
    if (tens >= 2) {
        text += QLatin1Char(' ') + QString::fromUtf8(kTens[tens]);
        value -= tens * 10;
    }
    if (value > 0) text += QLatin1Char(' ') + unitWord(gender, value);
    // The selector is what is left below 20 (0 for 200 or 320), and it picks the word form that
    // follows the group.
    selector = value;
    return text;
}

// Selector 1 picks the singular, 2 … 4 the few form, and 0 or 5 … 19 the many form. So 21 leaves
// selector 1 (рубль), while 12 leaves 12 (рублей).
const QString& formBySelector(int selector, const QString& one, const QString& few, const QString& many) {
    if (selector == 1) return one;
    if (selector >= 2 && selector <= 4) return few;
    return many;
}

struct GroupName {
    uint64_t divisor;
    int gender;
    const char* one;
    const char* few;
    const char* many;
};

// Largest first. The thousand is feminine, so 1000 reads одна тысяча and 2000 reads две тысячи.
const GroupName kGroups[] = {{1000000000000ULL, 0, "триллион", "триллиона", "триллионов"},
                             {1000000000ULL, 0, "миллиард", "миллиарда", "миллиардов"},
                             {1000000ULL, 0, "миллион", "миллиона", "миллионов"},
                             {1000ULL, 1, "тысяча", "тысячи", "тысяч"}};

// An amount of ten-thousandths rounded to `decimals` places (1 … 4), a half to even: the result
// counts units of that place (kopecks for 2).
uint64_t roundToPlaces(uint64_t tenThousandths, int decimals) {
    uint64_t unit = 1;
    // unit is 10^(4 − decimals), so 100 for two places.
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    uint64_t q = tenThousandths / unit;
    const uint64_t twice = 2 * (tenThousandths % unit);
    // Rounds half to even. For 12350 with two places, q is 123 and twice equals unit with q odd,
    // so the result is 124; 12250 stays 122. For 999999, twice is 198, which is more than 100, so
    // the result is 10000.
    if (twice > unit || (twice == unit && q % 2 != 0)) ++q;
    return q;
}

}  // namespace

QString GroupWords(int gender, long double value, int& selector) {
    // Ten-thousandths of the value; the fraction gives no words.
    const long double tenThousandths = std::nearbyint(std::fabs(value) * 10000.0L);
    int whole = 0;
    // A non-finite value is spoken as an empty group with selector 0.
    if (std::isfinite(tenThousandths))
        whole = static_cast<int>(std::fmod(std::trunc(tenThousandths / 10000.0L), 1000.0L));
    return groupWords(gender, whole, selector);
}

QString AmountInWords(const TCurrencyWords& words, Money amount, int decimals) {
    // The magnitude is taken in unsigned arithmetic, so the most negative Raw also works; the sign
    // is added back at the end.
    const uint64_t a = amount.Raw < 0 ? 0 - static_cast<uint64_t>(amount.Raw) : static_cast<uint64_t>(amount.Raw);
    // Zero reads as ноль with the plural form, all lowercase and without a fraction.
    if (a == 0) return (QStringLiteral("ноль ") + words.GenitivePlural).toLower();
    if (a > 9999999999999999999ULL) return QString();  // 10^15 and more have no words

    // The words and the fraction say the amount rounded to the places shown, so that 99.9999 with
    // two places reads "Сто рублей / 0", never "/100".
    if (decimals < 0 || decimals > 4) decimals = 2;
    uint64_t places = 1;
    for (int i = 0; i < decimals; ++i)
        places *= 10;
    // With zero places the whole part is truncated from Money::Scale units, and the fraction is
    // not printed.
    const uint64_t rounded = decimals == 0 ? a / Money::Scale : roundToPlaces(a, decimals);
    const uint64_t whole = rounded / places;
    const uint64_t fraction = decimals == 0 ? a % Money::Scale : rounded % places;
    QString text;
    int selector = 0;
    for (const GroupName& group : kGroups) {
        // Each named group takes its three digits from whole. A zero group adds neither words nor
        // its name, so 1000005 has no thousands.
        const int value = static_cast<int>(whole / group.divisor % 1000);
        if (value == 0) continue;
        text += groupWords(group.gender, value, selector) + QLatin1Char(' ');
        text += formBySelector(selector, QString::fromUtf8(group.one), QString::fromUtf8(group.few),
                               QString::fromUtf8(group.many));
    }
    // Reset so that a whole part ending in 000, such as 1000, falls to the many form: одна тысяча
    // рублей.
    selector = 0;
    const int last = static_cast<int>(whole % 1000);
    if (last != 0 || fraction != 0) text += groupWords(words.Gender, last, selector);
    text += QLatin1Char(' ') + formBySelector(selector, words.Nominative, words.Genitive, words.GenitivePlural);

    if (decimals != 0) {
        // The fraction is printed in a field `decimals` wide, which gives "/ 5" for 5 kopecks, as
        // in the header's example.
        text += QStringLiteral(" /") + Format(QStringLiteral("%") + QString::number(decimals) + QStringLiteral("d"),
                                              static_cast<long long>(fraction));
    }
    text = text.trimmed();
    // The sign is added before capitalising, so a negative amount starts with Минус.
    if (amount.Raw < 0) text.prepend(QStringLiteral("минус "));
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

}  // namespace qx
