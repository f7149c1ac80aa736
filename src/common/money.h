// money.h — money as a signed 64-bit amount × 10 000, rounded once with exact halves to even.
#pragma once
#include <QString>
#include <cstdint>
#include <limits>

namespace qx {

// Sums, differences and products beyond the 64-bit amount (only a damaged file holds such amounts)
// stay at its end instead of wrapping round to an amount of the other sign.
struct Money {
    int64_t Raw = 0;  // amount × 10 000

    static constexpr int64_t Scale = 10000;
    static constexpr Money FromRaw(int64_t raw) { return Money{raw}; }
    static constexpr Money FromInt(int64_t units) {
        int64_t raw = 0;
        return Money{__builtin_mul_overflow(units, Scale, &raw) ? limit(units >= 0) : raw};
    }
    long double Units() const { return static_cast<long double>(Raw) / Scale; }
    double ToDouble() const { return static_cast<double>(Raw) / Scale; }

    friend constexpr Money operator+(Money a, Money b) {
        int64_t raw = 0;
        return Money{__builtin_add_overflow(a.Raw, b.Raw, &raw) ? limit(b.Raw > 0) : raw};
    }
    friend constexpr Money operator-(Money a, Money b) {
        int64_t raw = 0;
        return Money{__builtin_sub_overflow(a.Raw, b.Raw, &raw) ? limit(b.Raw < 0) : raw};
    }
    friend constexpr Money operator-(Money a) { return Money{0} - a; }
    Money& operator+=(Money b) { return *this = *this + b; }
    Money& operator-=(Money b) { return *this = *this - b; }
    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    static constexpr int64_t limit(bool up) {
        return up ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
};

// The amount x (in currency units, computed in extended precision) to the nearest 1/10 000,
// an exact half going to the even neighbour. Out-of-range amounts raise TqxfError.
Money RoundMoney(long double x);

// The money value as text with four decimals and "." ("12.5000"): the JSON form.
QString MoneyToText(Money m);
// Money with `decimals` places, decimal comma, no thousands separator (export columns).
QString MoneyToDisplay(Money m, int decimals = 4);

}  // namespace qx
