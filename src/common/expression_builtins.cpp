// expression_builtins.cpp — the evaluator's own functions (Round, Min, IIF, Copy, FormatFloat, …),
// called after the context's functions.
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/error.h"
#include "common/expression.h"
#include "common/expression_tree.h"
#include "common/format.h"

namespace qx {

namespace expr {

namespace {

// Each entry is a name, an id, and the minimum and maximum argument counts checked in
// Evaluator::call before builtin runs; a maximum of -1 leaves the count open.
constexpr BuiltinInfo Builtins[] = {
    {"Round", Builtin::Round, 1, 1},
    {"Trunc", Builtin::Trunc, 1, 1},
    {"Int", Builtin::Int, 1, 1},
    {"Frac", Builtin::Frac, 1, 1},
    {"Abs", Builtin::Abs, 1, 1},
    {"Min", Builtin::Min, 2, -1},
    {"Max", Builtin::Max, 2, -1},
    {"IIF", Builtin::IIF, 3, 3},
    {"Sqrt", Builtin::Sqrt, 1, 1},
    {"Length", Builtin::Length, 1, 1},
    {"Copy", Builtin::Copy, 3, 3},
    {"Pos", Builtin::Pos, 2, 2},
    {"UpperCase", Builtin::UpperCase, 1, 1},
    {"LowerCase", Builtin::LowerCase, 1, 1},
    {"Trim", Builtin::Trim, 1, 1},
    {"Str", Builtin::Str, 1, 1},
    {"IntToStr", Builtin::IntToStr, 1, 1},
    {"FloatToStr", Builtin::FloatToStr, 1, 1},
    {"FormatFloat", Builtin::FormatFloat, 2, 2},
    {"Chr", Builtin::Chr, 1, 1},
};

}  // namespace

// A linear scan of the entries ignoring letter case, so "round" and "ROUND" both find Round; null
// for any other name.
const BuiltinInfo* FindBuiltin(const QString& name) {
    for (const BuiltinInfo& b : Builtins)
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

// A number pattern as FormatFloat reads it: literal prefix, digit placeholders "0" (always shown) and "#"
// (shown when significant), one "." for the decimal separator, "," anywhere in the integer part
// for thousands grouping, literal suffix. Empty result on a bad pattern (fault set).
QString FormatFloatPattern(const QString& pattern, long double value, bool& bad) {
    bad = false;
    auto isPlaceholder = [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); };
    int first = -1, last = -1;
    for (int i = 0; i < pattern.size(); ++i) {
        if (isPlaceholder(pattern[i])) {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) {
        bad = true;
        return QString();
    }
    // A "." right before the first placeholder joins the body, so ".00" formats a fraction instead
    // of leaving the point in the prefix.
    if (first > 0 && pattern[first - 1] == QLatin1Char('.')) --first;
    QString prefix = pattern.left(first);
    QString body = pattern.mid(first, last - first + 1);
    QString suffix = pattern.mid(last + 1);
    int point = -1;
    bool grouping = false;
    for (int i = 0; i < body.size(); ++i) {
        QChar c = body[i];
        if (c == QLatin1Char('.')) {
            // A second "." or a "," after the point marks the pattern bad, as does any other
            // character between the first and last placeholders, such as the "x" of "0x0".
            if (point >= 0) bad = true;
            point = i;
        } else if (c == QLatin1Char(',')) {
            if (point >= 0) bad = true;
            grouping = true;
        } else if (!isPlaceholder(c)) {
            bad = true;
        }
    }
    if (bad) return QString();
    QString intPattern = point >= 0 ? body.left(point) : body;
    QString fracPattern = point >= 0 ? body.mid(point + 1) : QString();
    intPattern.remove(QLatin1Char(','));
    int minInt = 0;
    int firstZero = intPattern.indexOf(QLatin1Char('0'));
    // minInt counts the places from the first "0" to the end of the integer part: "#,##0" becomes
    // "###0", giving 1; "#.##" gives 0, so 0.5 shows with no leading zero.
    if (firstZero >= 0) minInt = intPattern.size() - firstZero;
    int maxDec = fracPattern.size();
    // minDec runs to the last "0" of the fraction: "0.0#" gives minDec 1 and maxDec 2.
    int minDec = fracPattern.lastIndexOf(QLatin1Char('0')) + 1;
    if (maxDec > 18) {
        bad = true;
        return QString();
    }
    bool negative = false;
    QString digits = FixedDigits(value, maxDec, &negative);
    // The digits, rounded to maxDec places, are split at "." into integer and fraction parts.
    QString intDigits = digits.section(QLatin1Char('.'), 0, 0);
    QString fracDigits = maxDec > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    // Trailing zeros beyond minDec go: with "0.0#", 2.50 becomes "2.5" and 2.00 becomes "2.0".
    while (fracDigits.size() > minDec && fracDigits.endsWith(QLatin1Char('0')))
        fracDigits.chop(1);
    if (intDigits == QLatin1String("0") && minInt == 0) intDigits.clear();
    if (intDigits.size() < minInt) intDigits.prepend(QString(minInt - intDigits.size(), QLatin1Char('0')));
    if (grouping) {
        QString grouped;
        const int n = intDigits.size();
        for (int i = 0; i < n; ++i) {
            // A separator comes before each group of three counted from the right: seven digits
            // get one before index 1 and one before index 4, as 1 234 567.
            if (i > 0 && (n - i) % 3 == 0) grouped += Formats().ThousandSeparator;
            grouped += intDigits[i];
        }
        intDigits = grouped;
    }
    QString number = intDigits;
    if (!fracDigits.isEmpty()) number += Formats().DecimalSeparator + fracDigits;
    // The sign goes before the prefix, so -5 with the pattern "$0" gives "-$5".
    return (negative ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

ExprValue Evaluator::builtin(const ExpressionNode& node, const ExprArgs& args) const {
    // Each num(i) or text(i) evaluates the argument anew.
    auto num = [&](int i) { return number(args.value(i)); };
    auto text = [&](int i) { return args.value(i).toText(); };
    switch (node.builtin->id) {
        case Builtin::Round:
            // std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
            return ExprValue::Number(std::round(num(0)));
        case Builtin::Trunc:
        case Builtin::Int:
            // Both truncate toward zero, so Int(-2.7) is -2.
            return ExprValue::Number(std::trunc(num(0)));
        case Builtin::Frac: {
            long double x = num(0);
            return ExprValue::Number(finite(x - std::trunc(x)));
        }
        case Builtin::Abs:
            return ExprValue::Number(std::fabs(num(0)));
        case Builtin::Min:
        case Builtin::Max: {
            long double result = num(0);
            for (int i = 1; i < args.count(); ++i) {
                long double x = num(i);
                if (node.builtin->id == Builtin::Min ? x < result : x > result) result = x;
            }
            return ExprValue::Number(result);
        }
        case Builtin::IIF:
            // The condition is evaluated, then only the chosen branch, so the other branch's
            // faults never arise.
            return boolean(args.value(0)) ? args.value(1) : args.value(2);
        case Builtin::Sqrt: {
            long double x = num(0);
            if (x < 0) fail(QStringLiteral("корень из отрицательного числа"));
            return ExprValue::Number(std::sqrt(x));
        }
        case Builtin::Length:
            return ExprValue::Number(text(0).size());
        case Builtin::Copy: {
            QString s = text(0);
            // Positions are 1-based: Copy('abcdef', 2, 3) gives 'bcd'; a start below 1 counts as 1
            // and a count past the end is cut by mid.
            int start = ClampToInt(num(1));
            int count = ClampToInt(num(2));
            if (start < 1) start = 1;
            if (count <= 0 || start > s.size()) return ExprValue::Text(QString());
            return ExprValue::Text(s.mid(start - 1, count));
        }
        case Builtin::Pos: {
            QString sub = text(0);
            if (sub.isEmpty()) return ExprValue::Number(0);
            // A 1-based position, or 0 when not found, since indexOf gives -1; Pos('c', 'abc') is
            // 3, and letter case counts.
            return ExprValue::Number(text(1).indexOf(sub) + 1);
        }
        case Builtin::UpperCase:
            return ExprValue::Text(text(0).toUpper());
        case Builtin::LowerCase:
            return ExprValue::Text(text(0).toLower());
        case Builtin::Trim: {
            QString s = text(0);
            int from = 0, to = s.size();
            // Every character up to code 32 is cut, control characters included, which is more
            // than QString::trimmed takes.
            while (from < to && s[from].unicode() <= ' ')
                ++from;
            while (to > from && s[to - 1].unicode() <= ' ')
                --to;
            return ExprValue::Text(s.mid(from, to - from));
        }
        case Builtin::Str:
            return ExprValue::Text(text(0));
        case Builtin::IntToStr:
            // Rounded before printing, so IntToStr(2.5) gives "3".
            return ExprValue::Text(QString::number(integer(std::round(num(0)))));
        case Builtin::FloatToStr:
            return ExprValue::Text(ExprValue::Number(num(0)).toText());
        case Builtin::FormatFloat: {
            QString pattern = text(0);
            bool bad = false;
            QString result = FormatFloatPattern(pattern, finite(num(1)), bad);
            if (bad) fail(Format("неверный формат числа [%s]", pattern));
            // Marked as showing a number, so a spreadsheet takes the text back as a number.
            return ExprValue::NumberText(result);
        }
        case Builtin::Chr: {
            int64_t code = integer(num(0));
            // One UTF-16 unit outside the surrogate range, so Chr(65) gives "A" and Chr(0xD800)
            // fails.
            if (code < 0 || code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF))
                fail(Format("неверный код символа %d", static_cast<long long>(code)));
            return ExprValue::Text(QString(QChar(static_cast<char16_t>(code))));
        }
        case Builtin::None:
            break;
    }
    return ExprValue();
}

}  // namespace expr

bool IsBuiltinFunction(const QString& name) {
    return expr::FindBuiltin(name) != nullptr;
}

}  // namespace qx
