// expression.cpp — evaluates a parsed expression against a context: values, numbers, operators,
// variables and calls.
#include "common/expression.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "common/error.h"
#include "common/expression_tree.h"
#include "common/format.h"

namespace qx {

namespace expr {

// m × 10^e for the decimal digits gathered from a literal or a text; infinite when out of range.
long double ScaleDecimal(uint64_t mantissa, long e) {
    // A zero mantissa gives 0 whatever the exponent, so a literal such as "0e99999" never reaches
    // the power.
    if (mantissa == 0) return 0;
    // Past ±6000 the value is taken as overflow to infinity or underflow to 0 without computing a
    // power; ScanExponent stops an exponent growing once it reaches 100000, so e stays small.
    if (e > 6000) return std::numeric_limits<long double>::infinity();
    if (e < -6000) return 0;
    long magnitude = e < 0 ? -e : e;
    long double power = 1;
    if (magnitude <= 27) {
        // powers of ten up to 10^27 are exact in the 64-bit mantissa, so the result is correctly rounded
        for (long i = 0; i < magnitude; ++i)
            power *= 10;
    } else {
        // Past 10^27 the power comes from pow and may carry rounding into the result.
        power = std::pow(10.0L, static_cast<long double>(magnitude));
    }
    long double m = static_cast<long double>(mantissa);
    // A negative exponent divides by the power: mantissa 125 with e = -1 gives 125 / 10 = 12.5.
    return e < 0 ? m / power : m * power;
}

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Gathers up to 19 significant digits of s[intStart, intEnd) and s[fracStart, fracEnd) into a
// mantissa and returns the value with the extra exponent.
long double ComposeDecimal(const QString& s, int intStart, int intEnd, int fracStart, int fracEnd, long exponent) {
    uint64_t mantissa = 0;
    int significant = 0;
    long e = exponent;
    for (int i = intStart; i < intEnd; ++i) {
        int d = s[i].unicode() - '0';
        // Leading zeros of the integer part neither enter the mantissa nor count as significant,
        // so "007" gives mantissa 7.
        if (significant == 0 && d == 0) continue;
        // At most 19 digits keep the mantissa below 10^19, inside uint64_t's range of about
        // 1.8×10^19.
        if (significant < 19) {
            mantissa = mantissa * 10 + static_cast<uint64_t>(d);
            ++significant;
        } else {
            // An integer digit past the 19th is dropped but still raises the exponent, so a
            // 21-digit integer keeps its first 19 digits with e grown by 2.
            ++e;
        }
    }
    for (int i = fracStart; i < fracEnd; ++i) {
        int d = s[i].unicode() - '0';
        // Zeros after the point and before any significant digit only move the exponent: "0.005"
        // gives mantissa 5 and e = -3.
        if (significant == 0 && d == 0) {
            --e;
            continue;
        }
        // Fraction digits past the 19th significant one lie below the mantissa's last place, so
        // they are dropped and e is left alone.
        if (significant < 19) {
            mantissa = mantissa * 10 + static_cast<uint64_t>(d);
            ++significant;
            --e;
        }
    }
    return ScaleDecimal(mantissa, e);
}

// Scans an exponent part "e[+-]digits" at pos; returns the position after it, or -1 when
// there is an "e" without digits. No "e" at all returns pos unchanged.
int ScanExponent(const QString& s, int pos, long& exponent) {
    exponent = 0;
    const int n = s.size();
    // With no "e" here the caller's own end check decides whether the text is a number.
    if (pos >= n || (s[pos] != QLatin1Char('e') && s[pos] != QLatin1Char('E'))) return pos;
    int i = pos + 1;
    bool negative = false;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    // "1e" or "1e+" has no digits; -1 never equals a text length, so ReadNumberText refuses it.
    if (i >= n || !IsDigit(s[i])) return -1;
    while (i < n && IsDigit(s[i])) {
        // Digits after the exponent reaches 100000 are read but not added, so "1e99999999999"
        // cannot overflow long; ScaleDecimal then gives infinity.
        if (exponent < 100000) exponent = exponent * 10 + (s[i].unicode() - '0');
        ++i;
    }
    if (negative) exponent = -exponent;
    return i;
}

// A text that reads as a number: blanks around, an optional sign, digits with "." or "," as the
// decimal separator (at least one digit), an optional exponent.
bool ReadNumberText(const QString& text, long double& value) {
    int i = 0, n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    // n becomes the end of the trimmed text, and later checks compare against it rather than the
    // full size.
    while (n > i && text[n - 1].isSpace())
        --n;
    if (i >= n) return false;
    bool negative = false;
    if (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int intStart = i;
    while (i < n && IsDigit(text[i]))
        ++i;
    int intEnd = i, fracStart = i, fracEnd = i;
    if (i < n && (text[i] == QLatin1Char('.') || text[i] == QLatin1Char(','))) {
        fracStart = ++i;
        while (i < n && IsDigit(text[i]))
            ++i;
        fracEnd = i;
    }
    // A lone sign or separator such as "-" or "," has no digit on either side and is refused; ".5"
    // and "5." both pass.
    if (intEnd == intStart && fracEnd == fracStart) return false;
    long exponent = 0;
    // The text is cut at n so trailing blanks are not taken for stray characters; a position short
    // of n (as in "12abc") refuses the text.
    i = ScanExponent(text.left(n), i, exponent);
    if (i != n) return false;
    long double v = ComposeDecimal(text, intStart, intEnd, fracStart, fracEnd, exponent);
    // An exponent too large gives infinity from ScaleDecimal, and such a text is refused rather
    // than read as INF.
    if (!std::isfinite(v)) return false;
    // Traced: " -1,5e2 " is negative with integer "1", fraction "5" and exponent 2, giving
    // mantissa 15 with e = 1, that is 150, returned as -150.
    value = negative ? -v : v;
    return true;
}

// A number as text: 15 significant digits, no trailing zeros, the given decimal separator;
// exponent form ("1,5E20", "1E-7") below 0.00001 and from 10^15 on.
QString NumberText(long double value, QChar decimalSeparator) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0) return QStringLiteral("0");
    char buf[64];
    // "%.14Le" writes 15 significant digits as d.dddddddddddddde±XX, and the decimal exponent is
    // read from after the "e".
    std::snprintf(buf, sizeof buf, "%.14Le", value);
    QByteArray s(buf);
    bool negative = s.startsWith('-');
    if (negative) s.remove(0, 1);
    int ePos = s.indexOf('e');
    int exponent = s.mid(ePos + 1).toInt();
    QByteArray digits = s.left(ePos);
    digits.remove(1, 1);  // the separator the C library wrote, whatever the locale
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    QString out;
    if (negative) out += QLatin1Char('-');
    // Exponent form: 1.5e20 gives digits "15" and exponent 20, printed as 1, separator, 5, "E20".
    if (exponent >= 15 || exponent < -5) {
        out += QLatin1Char(digits[0]);
        if (digits.size() > 1) out += decimalSeparator + QString::fromLatin1(digits.mid(1));
        out += QLatin1Char('E') + QString::number(exponent);
    } else if (exponent >= 0) {
        // Traced: 1234.5 gives digits "12345" and exponent 3; five digits exceed the four integer
        // places, so the result is "1234", the separator and "5".
        if (digits.size() <= exponent + 1) {
            // Fewer digits than integer places pad with zeros: 1500 gives digits "15" and exponent
            // 3, printed "1500".
            out += QString::fromLatin1(digits) + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
        } else {
            out += QString::fromLatin1(digits.left(exponent + 1)) + decimalSeparator +
                   QString::fromLatin1(digits.mid(exponent + 1));
        }
    } else {
        // Below 1, zeros fill the places after the point: 0.0025 gives digits "25" and exponent
        // -3, printed as 0, separator, "0025".
        out += QLatin1Char('0') + QString(decimalSeparator) + QString(-exponent - 1, QLatin1Char('0')) +
               QString::fromLatin1(digits);
    }
    return out;
}

// Truncates to a 64-bit integer; false when out of its range.
bool TruncToInt64(long double v, int64_t& out) {
    long double t = std::trunc(v);
    // Both bounds are ±2^63, which long double holds exactly; the negated test also refuses NaN,
    // since any comparison with NaN is false.
    if (!(t >= -9223372036854775808.0L && t < 9223372036854775808.0L)) return false;
    out = static_cast<int64_t>(t);
    return true;
}

// Truncates and clamps to the int range (positions and counts of text functions).
int ClampToInt(long double v) {
    // NaN gives 0, and infinities and values beyond int clamp to its minimum or maximum, so a text
    // function never sees an out-of-range position.
    if (std::isnan(v)) return 0;
    long double t = std::trunc(v);
    if (t <= static_cast<long double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (t >= static_cast<long double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(t);
}

// A conversion fails only for a text that is neither blank nor read by ReadNumberText: Null is 0,
// a flag is 1 or 0.
bool TryNumber(const ExprValue& v, long double& out) {
    switch (v.type) {
        case ExprValue::Type::Null:
            out = 0;
            return true;
        case ExprValue::Type::Number:
            out = v.number;
            return true;
        case ExprValue::Type::Boolean:
            out = v.boolean ? 1 : 0;
            return true;
        case ExprValue::Type::Text:
            // A blank text counts as 0 here, though ReadNumberText itself refuses it.
            if (v.text.trimmed().isEmpty()) {
                out = 0;
                return true;
            }
            return ReadNumberText(v.text, out);
    }
    return false;
}

bool TryBoolean(const ExprValue& v, bool& out) {
    switch (v.type) {
        case ExprValue::Type::Null:
            out = false;
            return true;
        case ExprValue::Type::Number:
            out = v.number != 0;
            return true;
        case ExprValue::Type::Boolean:
            out = v.boolean;
            return true;
        // Text is true or false in any letter case, blank is false, and a number text is true when
        // nonzero ("0,0" is false); any other text fails.
        case ExprValue::Type::Text: {
            QString t = v.text.trimmed();
            long double n = 0;
            if (t.isEmpty()) {
                out = false;
            } else if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
                out = true;
            } else if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                out = false;
            } else if (ReadNumberText(t, n)) {
                out = n != 0;
            } else {
                return false;
            }
            return true;
        }
    }
    return false;
}

// The arguments of one call, evaluated on request.
class CallArguments final : public ExprArgs {
public:
    // Holds the evaluator by reference and the call node by pointer, so it must not outlive
    // either; a null call is a call with no arguments, used for bare names.
    CallArguments(const Evaluator& evaluator, const ExpressionNode* call) : evaluator_(evaluator), call_(call) {}
    int count() const override { return call_ ? static_cast<int>(call_->children.size()) : 0; }
    QString source(int i) const override { return i >= 0 && i < count() ? call_->sources[i] : QString(); }
    ExprValue value(int i) const override {
        // Each value(i) evaluates the child node again, together with any context lookups it
        // makes.
        return i >= 0 && i < count() ? evaluator_.eval(*call_->children[i]) : ExprValue();
    }

private:
    const Evaluator& evaluator_;
    const ExpressionNode* call_;
};

ExprValue Evaluator::eval(const ExpressionNode& node) const {
    switch (node.kind) {
        case NodeKind::Constant:
            return node.constant;
        case NodeKind::Variable:
            return variable(node);
        case NodeKind::Call:
            return call(node);
        // Unary minus and plus both go through number(), so the result is a Number value even for
        // a text operand.
        case NodeKind::Negate:
            return ExprValue::Number(-number(eval(*node.children[0])));
        case NodeKind::Identity:
            return ExprValue::Number(number(eval(*node.children[0])));
        case NodeKind::Not:
            return ExprValue::Boolean(!boolean(eval(*node.children[0])));
        // A run of same-level operators, children[0] ops[0] children[1] ops[1] …, folded from the
        // left, so "a - b - c" is (a - b) - c.
        case NodeKind::Chain: {
            ExprValue result = eval(*node.children[0]);
            for (size_t i = 0; i < node.ops.size(); ++i)
                result = arithmetic(node.ops[i], std::move(result), eval(*node.children[i + 1]));
            return result;
        }
        case NodeKind::Logic: {
            // evaluated from the left only as far as the outcome is open
            const bool stopAt = node.op == Op::Or;
            for (const auto& child : node.children)
                if (boolean(eval(*child)) == stopAt) return ExprValue::Boolean(stopAt);
            // No child reached stopAt, so the outcome is its opposite: an Or whose children were
            // all false is false.
            return ExprValue::Boolean(!stopAt);
        }
        case NodeKind::Compare:
            return ExprValue::Boolean(compare(node.op, eval(*node.children[0]), eval(*node.children[1])));
    }
    return ExprValue();
}

// left is taken by rvalue so that a text join in a chain appends in place instead of copying the
// text built so far at each step.
ExprValue Evaluator::arithmetic(Op op, ExprValue&& left, const ExprValue& right) const {
    // Add with a text on either side joins texts: 1 + 'a' gives "1a", and a number prints through
    // toText with the display separator.
    if (op == Op::Add && (left.type == ExprValue::Type::Text || right.type == ExprValue::Type::Text)) {
        if (left.type != ExprValue::Type::Text) left = ExprValue::Text(left.toText());
        const QString tail = right.toText();
        // The length is checked before the append, so a text that doubles again and again is
        // refused before its memory is taken.
        if (left.text.size() + tail.size() > kMaxExprTextLength)
            throw ExprTextTooLong(Format("Ошибка в выражении [%s]: %s", text_, ExprTextTooLongText()));
        left.text += tail;
        // A joined text no longer shows a number or date, whatever the left text showed.
        left.shows = ExprValue::Shows::Plain;
        return std::move(left);
    }
    long double a = number(left), b = number(right);
    switch (op) {
        case Op::Add:
            return ExprValue::Number(finite(a + b));
        case Op::Subtract:
            return ExprValue::Number(finite(a - b));
        case Op::Multiply:
            return ExprValue::Number(finite(a * b));
        case Op::Divide:
            if (b == 0) fail(QStringLiteral("деление на ноль"));
            return ExprValue::Number(finite(a / b));
        case Op::IntDiv:
        case Op::Mod: {
            // div and mod truncate both operands to 64-bit integers first, so 7.9 div 2 gives 3.
            int64_t x = integer(a), y = integer(b);
            if (y == 0) fail(QStringLiteral("деление на ноль"));
            // The smallest int64 divided by -1 would overflow, so the quotient is negated as long
            // double and the remainder is always 0.
            if (y == -1) return ExprValue::Number(op == Op::Mod ? 0 : -static_cast<long double>(x));
            // C++ integer division truncates toward zero: -7 div 2 gives -3 and -7 mod 2 gives -1.
            return ExprValue::Number(static_cast<long double>(op == Op::Mod ? x % y : x / y));
        }
        default:
            return ExprValue();
    }
}

bool Evaluator::compare(Op op, const ExprValue& left, const ExprValue& right) const {
    using T = ExprValue::Type;
    int order = 0;
    bool textual = false;
    long double a = 0, b = 0;
    if (left.type == T::Text || right.type == T::Text) {
        // a text against a number or flag compares as numbers when the text reads as one
        const bool leftText = left.type == T::Text;
        const ExprValue& text = leftText ? left : right;
        const ExprValue& other = leftText ? right : left;
        long double t = 0;
        // Text against text or Null always compares as texts; against a number or flag it compares
        // as numbers when it reads as one, so '10' > 9 is true while '10' > '9' is false.
        if (other.type == T::Text || other.type == T::Null || !TryNumber(text, t)) {
            textual = true;
        } else {
            long double o = number(other);
            a = leftText ? t : o;
            b = leftText ? o : t;
        }
    } else {
        a = number(left);
        b = number(right);
    }
    if (textual) {
        // Texts compare by UTF-16 code units with case kept, so 'B' < 'a'.
        int c = QString::compare(left.toText(), right.toText(), Qt::CaseSensitive);
        order = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
        order = a < b ? -1 : (a > b ? 1 : 0);
    }
    switch (op) {
        case Op::Equal:
            return order == 0;
        case Op::NotEqual:
            return order != 0;
        case Op::Less:
            return order < 0;
        case Op::LessEqual:
            return order <= 0;
        case Op::Greater:
            return order > 0;
        case Op::GreaterEqual:
            return order >= 0;
        default:
            return false;
    }
}

// Lookup order: a context variable, then a context function with no arguments, then the node's own
// constant, else an error naming the name.
ExprValue Evaluator::variable(const ExpressionNode& node) const {
    ExprValue value;
    if (context_.Variable(node.name, value)) return value;
    // a bare name that no variable answers may be a function called without parentheses
    value = ExprValue();
    CallArguments none(*this, nullptr);
    if (context_.Function(node.name, none, value)) return value;
    // A node parsed with a constant of its own falls back to it only when the context knows the
    // name neither as a variable nor as a function.
    if (node.hasConstant) return node.constant;
    throw TqxfError(Format("Неизвестная переменная [%s]", node.name));
}

ExprValue Evaluator::call(const ExpressionNode& node) const {
    CallArguments args(*this, &node);
    ExprValue result;
    // The context's functions are tried before the built-ins, so a context function named Round
    // hides the built-in Round.
    if (context_.Function(node.name, args, result)) return result;
    if (!node.builtin) throw TqxfError(Format("Неизвестная функция [%s]", node.name));
    const int n = args.count();
    // maxArgs -1 leaves the count open (Min and Max take two or more); the check comes first so
    // builtin can read its arguments by index freely.
    if (n < node.builtin->minArgs || (node.builtin->maxArgs >= 0 && n > node.builtin->maxArgs))
        throw TqxfError(Format("Неверное число аргументов функции [%s]", node.name));
    return builtin(node, args);
}

}  // namespace expr

// ---------------------------------------------------------------------------------------------
// ExprValue

ExprValue ExprValue::Number(long double v) {
    ExprValue e;
    e.type = Type::Number;
    e.number = v;
    return e;
}

QString ExprTextTooLongText() {
    return Format("текст длиннее %d символов", static_cast<long long>(kMaxExprTextLength));
}

ExprValue ExprValue::Text(const QString& v) {
    ExprValue e;
    e.type = Type::Text;
    e.text = v;
    return e;
}

// Built on Text, so the type stays Text and only shows records that the text came from a number.
ExprValue ExprValue::NumberText(const QString& v) {
    ExprValue e = Text(v);
    e.shows = Shows::Number;
    return e;
}

ExprValue ExprValue::DateText(const QString& v) {
    ExprValue e = Text(v);
    e.shows = Shows::Date;
    return e;
}

ExprValue ExprValue::Boolean(bool v) {
    ExprValue e;
    e.type = Type::Boolean;
    e.boolean = v;
    return e;
}

long double ExprValue::toNumber() const {
    long double n = 0;
    // Only a Text value can fail TryNumber, so text holds the value that could not be read.
    if (!expr::TryNumber(*this, n)) throw TqxfError(Format("Значение [%s] не является числом", text));
    return n;
}

QString ExprValue::toText() const {
    switch (type) {
        case Type::Null:
            return QString();
        case Type::Number:
            // Printed by NumberText with the display separator from Formats(): 1234.5 prints
            // "1234", separator, "5".
            return expr::NumberText(number, Formats().DecimalSeparator);
        case Type::Text:
            return text;
        case Type::Boolean:
            // Printed with a capital, which TryBoolean reads back in any letter case.
            return boolean ? QStringLiteral("True") : QStringLiteral("False");
    }
    return QString();
}

bool ExprValue::toBoolean() const {
    bool b = false;
    if (!expr::TryBoolean(*this, b)) throw TqxfError(Format("Значение [%s] не является логическим", text));
    return b;
}

// ---------------------------------------------------------------------------------------------
// Expression

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
// The default copy shares root_ through the shared_ptr instead of copying the tree.
Expression::Expression(const Expression&) = default;
Expression& Expression::operator=(const Expression&) = default;

ExprValue Expression::Evaluate(ExpressionContext& context) const {
    if (!root_) return ExprValue();
    // A new Evaluator for each call holds the text for error messages together with the context,
    // so one parsed Expression serves any number of contexts.
    return expr::Evaluator(text_, context).eval(*root_);
}

ExprValue EvaluateExpression(const QString& text, ExpressionContext& context) {
    // Parses again on every call; for repeated evaluation the parsed Expression is kept and
    // Evaluate called on it.
    return Expression::Parse(text).Evaluate(context);
}

}  // namespace qx
