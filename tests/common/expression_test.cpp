// expression_test.cpp — the expression evaluator: grammar, values, functions, contexts and faults.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <map>
#include <random>

#include "common/error.h"
#include "common/expression.h"
#include "common/format.h"

using namespace qx;

namespace {

using Type = ExprValue::Type;

// A context with the names of a sash formula and of a report, and a few probing functions.
class TestContext : public ExpressionContext {
public:
    // Lookups use the exact key, so the Latin "FFB" and the Cyrillic-ending "FFН" are separate
    // names. EMPTY holds Null so the cases can show Null acting as 0 in arithmetic and as an empty
    // text in concatenation. Tests add keys such as FFH and HALF, or overwrite FFB to make a
    // second context.
    std::map<QString, ExprValue> variables{
        {QStringLiteral("FFB"), ExprValue::Number(1000)},
        {QStringLiteral("FFН"), ExprValue::Number(2000)},  // Cyrillic EN
        {QStringLiteral("_ORDER_NO"), ExprValue::Text(QStringLiteral("A-17"))},
        {QStringLiteral("EMPTY"), ExprValue::Null()},
    };
    // Keyed by the name as written. MAX is here but Max is not, so "MAX(1, 2)" answers "context"
    // while "Max(1, 2)" falls through to the built-in and gives 2.
    std::map<QString, std::function<ExprValue(const ExprArgs&)>> functions;
    // Every name passed to Variable is appended in call order, whether it is found or not, so a
    // test can check how many lookups happened and with which spelling.
    QStringList askedVariables;
    // Raised once per HIT call. The IIF test reads it to show that the branch not chosen is never
    // evaluated.
    int hits = 0;

    // HIT captures this, so the contexts are built in place and never copied: a copy's HIT would
    // still count into the original's hits.
    TestContext() {
        // side length of side n: n × 100
        functions[QStringLiteral("FL")] = [](const ExprArgs& a) {
            // The argument is evaluated only here, on request. FL(FFB / 500) evaluates 1000 / 500
            // = 2 and returns 2 × 100 = 200.
            return ExprValue::Number(a.value(0).toNumber() * 100);
        };
        // counts its evaluations and gives back its argument
        functions[QStringLiteral("HIT")] = [this](const ExprArgs& a) {
            // The call is counted even when its argument then fails, because the increment comes
            // before value(0) evaluates it.
            ++hits;
            return a.value(0);
        };
        // "false and FAIL()" giving False shows that the right operand is skipped. "IIF(FFB > 500,
        // FAIL(), 1)" shows this message reaching the caller as just "boom", with no expression
        // prefix added.
        functions[QStringLiteral("FAIL")] = [](const ExprArgs&) -> ExprValue {
            throw TqxfError(QStringLiteral("boom"));
        };
        // the argument texts as written, unevaluated
        functions[QStringLiteral("SRC")] = [](const ExprArgs& a) {
            // Reads source(i) and never value(i), so arguments such as NOSUCH or f(x, (y)) are
            // never looked up. With no arguments, the empty list joins to an empty QString.
            QStringList parts;
            for (int i = 0; i < a.count(); ++i)
                parts << a.source(i);
            return ExprValue::Text(parts.join(QLatin1Char('|')));
        };
        // a report function: an argument that fails to evaluate counts as empty
        functions[QStringLiteral("SAFE")] = [](const ExprArgs& a) {
            QString v;
            // The argument is evaluated inside value(0). A division by zero, an unknown name or an
            // unknown function therefore raises here, where the catch turns it into an empty text
            // instead of aborting the whole expression.
            try {
                v = a.value(0).toText();
            } catch (const TqxfError&) {
                v.clear();
            }
            return ExprValue::Text(QLatin1Char('[') + v + QLatin1Char(']'));
        };
        // the context answers before the built-ins, by the name exactly as written
        functions[QStringLiteral("MAX")] = [](const ExprArgs&) { return ExprValue::Text(QStringLiteral("context")); };
        // called without parentheses
        functions[QStringLiteral("NOW")] = [](const ExprArgs& a) {
            // Both "NOW + 1" and "NOW() + 1" are expected to give 43. So a bare name that the
            // context has no variable for reaches Function with zero arguments.
            return ExprValue::Number(a.count() == 0 ? 42 : -1);
        };
    }

    // The name is recorded before the lookup, so misses show up in askedVariables too. Returning
    // false leaves value untouched, and the cases expect "Неизвестная переменная [name]" with the
    // name as written.
    bool Variable(const QString& name, ExprValue& value) override {
        askedVariables << name;
        auto it = variables.find(name);
        if (it == variables.end()) return false;
        value = it->second;
        return true;
    }

    // Returning false for an unknown name lets the built-ins answer next. Anything the lambda
    // throws leaves through here unchanged.
    bool Function(const QString& name, const ExprArgs& args, ExprValue& result) override {
        auto it = functions.find(name);
        if (it == functions.end()) return false;
        result = it->second(args);
        return true;
    }
};

// Sets the display decimal separator for one test.
class DecimalSeparatorGuard {
public:
    // Formats() is shared display state, so the separator is saved here and put back by the
    // destructor. Otherwise a '.' set by one test would break every later case that expects "2,5".
    explicit DecimalSeparatorGuard(QChar separator) : saved_(Formats().DecimalSeparator) {
        Formats().DecimalSeparator = separator;
    }
    // Runs when the test's scope ends, and also during unwinding, so the restore does not depend
    // on the test reaching its last line.
    ~DecimalSeparatorGuard() { Formats().DecimalSeparator = saved_; }

private:
    QChar saved_;
};

// Gives EXPECT_STREQ readable names to print on a mismatch. "?" covers any value outside the four
// enumerators.
const char* TypeName(Type t) {
    switch (t) {
        case Type::Null:
            return "Null";
        case Type::Number:
            return "Number";
        case Type::Text:
            return "Text";
        case Type::Boolean:
            return "Boolean";
    }
    return "?";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Values of well-formed expressions: the type and the text the value prints as.

struct ValueCase {
    // UTF-8 source text, converted with QString::fromUtf8 so that Cyrillic names and texts
    // survive.
    const char* expression;
    Type type;
    // The value as toText prints it, with the default display separator, a comma: 2 * 3 / 4 prints
    // "1,5".
    const char* text;
};

// gtest uses this overload when it prints a parameter, so a failure shows the expression instead
// of the struct's bytes.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.expression;
}

class ExpressionValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ExpressionValue, EvaluatesToTheExpectedTypeAndText) {
    const ValueCase& c = GetParam();
    // A fresh context for each case keeps hits and askedVariables from carrying over between
    // parameters.
    TestContext context;
    ExprValue v = EvaluateExpression(QString::fromUtf8(c.expression), context);
    EXPECT_STREQ(TypeName(v.type), TypeName(c.type));
    EXPECT_EQ(v.toText(), QString::fromUtf8(c.text));
}

// div and mod truncate both operands toward zero before dividing. So 7.9 div 2.9 is 7 div 2 = 3,
// and 7.9 mod 2.9 is 7 mod 2 = 1; -7 div 2 is -3 and -7 mod 3 is -1. mod binds like *, so 1 + 5
// mod 2 * 3 = 1 + 1 × 3 = 4. Printing keeps 15 significant digits (1 / 3) and switches to E form
// at 1e15 and at 0.000001.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, ExpressionValue,
    ::testing::Values(ValueCase{"1 + 2 * 3", Type::Number, "7"}, ValueCase{"(1 + 2) * 3", Type::Number, "9"},
                      ValueCase{"10 - 4 - 3", Type::Number, "3"}, ValueCase{"100 / 10 / 5", Type::Number, "2"},
                      ValueCase{"2 * 3 / 4", Type::Number, "1,5"}, ValueCase{"-2 * 3", Type::Number, "-6"},
                      ValueCase{"-(2 + 3)", Type::Number, "-5"}, ValueCase{"2 - -3", Type::Number, "5"},
                      ValueCase{"2 * -3", Type::Number, "-6"}, ValueCase{"+4 - +1", Type::Number, "3"},
                      ValueCase{"- - 2", Type::Number, "2"}, ValueCase{"7 div 2", Type::Number, "3"},
                      ValueCase{"-7 div 2", Type::Number, "-3"}, ValueCase{"7 mod 3", Type::Number, "1"},
                      ValueCase{"-7 mod 3", Type::Number, "-1"}, ValueCase{"7.9 div 2.9", Type::Number, "3"},
                      ValueCase{"7.9 mod 2.9", Type::Number, "1"}, ValueCase{"7 DIV 2 + 10 Mod 4", Type::Number, "5"},
                      ValueCase{"1 + 5 mod 2 * 3", Type::Number, "4"},
                      ValueCase{"1.5e3 + 2E-1", Type::Number, "1500,2"}, ValueCase{"0.1 + 0.2", Type::Number, "0,3"},
                      ValueCase{"1 / 3", Type::Number, "0,333333333333333"}, ValueCase{"2.50", Type::Number, "2,5"},
                      ValueCase{"1e15", Type::Number, "1E15"},
                      ValueCase{"999999999999999", Type::Number, "999999999999999"},
                      ValueCase{"0.00001", Type::Number, "0,00001"}, ValueCase{"0.000001", Type::Number, "1E-6"},
                      ValueCase{"-0", Type::Number, "0"}, ValueCase{"3mod 2", Type::Number, "1"}));

// A doubled quote stands for one quote inside a text. + works left to right and concatenates once
// either side is text: 2 + 3 + 'x' adds to 5 first and gives "5x", while 'x' + 2 + 3 gives "x2"
// and then "x23". * and - read a text as a number with either separator, so '2,5' * 2 = 5.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExpressionValue,
    ::testing::Values(ValueCase{"'abc'", Type::Text, "abc"}, ValueCase{"'it''s'", Type::Text, "it's"},
                      ValueCase{"''", Type::Text, ""}, ValueCase{"''''", Type::Text, "'"},
                      ValueCase{"'a' + 'b'", Type::Text, "ab"}, ValueCase{"'L=' + 1.5", Type::Text, "L=1,5"},
                      ValueCase{"2 + 3 + 'x'", Type::Text, "5x"}, ValueCase{"'x' + 2 + 3", Type::Text, "x23"},
                      ValueCase{"'5' * 2", Type::Number, "10"}, ValueCase{"'2,5' * 2", Type::Number, "5"},
                      ValueCase{"'2.5' - 1", Type::Number, "1,5"},
                      ValueCase{"'Ёлка ' + 'ФУРНИТУРА'", Type::Text, "Ёлка ФУРНИТУРА"},
                      ValueCase{"'a + b'", Type::Text, "a + b"}));

// Texts compare with case and spaces counting. A text against a number compares as numbers ('9' <
// 10, '10,0' = 10), but two texts compare as texts, so '9' < '10' is False. A non-numeric text
// compared with 0 gives False rather than the error that 'abc' * 2 raises.
INSTANTIATE_TEST_SUITE_P(
    Comparisons, ExpressionValue,
    ::testing::Values(ValueCase{"1 < 2", Type::Boolean, "True"}, ValueCase{"2 <= 2", Type::Boolean, "True"},
                      ValueCase{"3 > 4", Type::Boolean, "False"}, ValueCase{"3 >= 3", Type::Boolean, "True"},
                      ValueCase{"1 = 1.0", Type::Boolean, "True"}, ValueCase{"1 <> 1", Type::Boolean, "False"},
                      ValueCase{"1 + 1 = 2", Type::Boolean, "True"}, ValueCase{"'abc' = 'abc'", Type::Boolean, "True"},
                      ValueCase{"'abc' = 'ABC'", Type::Boolean, "False"},
                      ValueCase{"'abc ' = 'abc'", Type::Boolean, "False"},
                      ValueCase{"'abc' <> 'abd'", Type::Boolean, "True"}, ValueCase{"'b' > 'a'", Type::Boolean, "True"},
                      ValueCase{"'10' = 10", Type::Boolean, "True"}, ValueCase{"'9' < 10", Type::Boolean, "True"},
                      ValueCase{"'9' < '10'", Type::Boolean, "False"}, ValueCase{"'10,0' = 10", Type::Boolean, "True"},
                      ValueCase{"'abc' = 0", Type::Boolean, "False"},
                      ValueCase{"(1 = 1) = true", Type::Boolean, "True"}));

// and binds tighter than or, so 1 = 1 or 1 = 2 and 1 = 2 is True or (False and False) = True. not
// applies to the whole comparison after it. Numbers count as true when non-zero, and the text
// 'true' counts as True. The FAIL cases show that and/or skip the right operand once the left one
// decides.
INSTANTIATE_TEST_SUITE_P(Logic, ExpressionValue,
                         ::testing::Values(ValueCase{"1 < 2 and 2 < 3", Type::Boolean, "True"},
                                           ValueCase{"1 > 2 or 2 < 3", Type::Boolean, "True"},
                                           ValueCase{"not 1 > 2", Type::Boolean, "True"},
                                           ValueCase{"NOT (1 = 1)", Type::Boolean, "False"},
                                           ValueCase{"true AND not False", Type::Boolean, "True"},
                                           ValueCase{"not not true", Type::Boolean, "True"},
                                           ValueCase{"1 = 1 or 1 = 2 and 1 = 2", Type::Boolean, "True"},
                                           ValueCase{"(1 = 1 or 1 = 2) and 1 = 2", Type::Boolean, "False"},
                                           ValueCase{"1 and 0", Type::Boolean, "False"},
                                           ValueCase{"false Or 'true'", Type::Boolean, "True"},
                                           ValueCase{"false and FAIL()", Type::Boolean, "False"},
                                           ValueCase{"true or FAIL()", Type::Boolean, "True"}));

// Built-in names match in any case. Round takes halves away from zero (2.5 → 3, -2.5 → -3), and
// Frac keeps the sign. Copy and Pos count from 1: a Copy start of 0 acts as 1, and a start past
// the end or a negative count gives an empty text. Pos gives 0 for a missing or empty needle.
// Length(12.5) measures the printed "12,5", which is 4 characters. Chr takes Unicode code points.
INSTANTIATE_TEST_SUITE_P(
    Functions, ExpressionValue,
    ::testing::Values(
        ValueCase{"Round(2.5)", Type::Number, "3"}, ValueCase{"Round(-2.5)", Type::Number, "-3"},
        ValueCase{"Round(2.4999)", Type::Number, "2"}, ValueCase{"round(0.5)", Type::Number, "1"},
        ValueCase{"Trunc(-2.7)", Type::Number, "-2"}, ValueCase{"Int(2.7)", Type::Number, "2"},
        ValueCase{"Frac(2.75)", Type::Number, "0,75"}, ValueCase{"Frac(-2.75)", Type::Number, "-0,75"},
        ValueCase{"Abs(-3)", Type::Number, "3"}, ValueCase{"Min(3, 1, 2)", Type::Number, "1"},
        ValueCase{"Max(3, 10, 2)", Type::Number, "10"}, ValueCase{"max(1, -1)", Type::Number, "1"},
        ValueCase{"IIF(1 < 2, 'yes', 'no')", Type::Text, "yes"}, ValueCase{"IIF(0, 1, 2)", Type::Number, "2"},
        ValueCase{"Sqrt(16)", Type::Number, "4"}, ValueCase{"Length('Ручка')", Type::Number, "5"},
        ValueCase{"Length(12.5)", Type::Number, "4"}, ValueCase{"Copy('ФУРНИТУРА', 1, 4)", Type::Text, "ФУРН"},
        ValueCase{"Copy('abcdef', 3, 100)", Type::Text, "cdef"}, ValueCase{"Copy('abc', 0, 2)", Type::Text, "ab"},
        ValueCase{"Copy('abc', 5, 1)", Type::Text, ""}, ValueCase{"Copy('abc', 2, -1)", Type::Text, ""},
        ValueCase{"Pos('ни', 'фурнитура')", Type::Number, "4"}, ValueCase{"Pos('x', 'abc')", Type::Number, "0"},
        ValueCase{"Pos('', 'abc')", Type::Number, "0"}, ValueCase{"UpperCase('ручка abc')", Type::Text, "РУЧКА ABC"},
        ValueCase{"LOWERCASE('ФFб')", Type::Text, "фfб"}, ValueCase{"Trim('  a b \t')", Type::Text, "a b"},
        ValueCase{"Str(1.5)", Type::Text, "1,5"}, ValueCase{"Str(1 = 1)", Type::Text, "True"},
        ValueCase{"IntToStr(2.5)", Type::Text, "3"}, ValueCase{"IntToStr(-7)", Type::Text, "-7"},
        ValueCase{"FloatToStr(0.25)", Type::Text, "0,25"}, ValueCase{"FloatToStr('7')", Type::Text, "7"},
        ValueCase{"Chr(65) + Chr(1049)", Type::Text, "AЙ"}));

// A '.' in the pattern prints as the display separator, and a ',' turns on grouping with spaces.
// Halves round away from zero (2.005 → 2,01, -2.005 → -2,01), and rounding can carry into a new
// group: 999.5 → "1 000". A result that rounds to zero loses its minus sign, '#' drops a zero
// integer part, and text outside the digit pattern is copied as it stands.
INSTANTIATE_TEST_SUITE_P(FormatFloat, ExpressionValue,
                         ::testing::Values(ValueCase{"FormatFloat('0.00', 3.14159)", Type::Text, "3,14"},
                                           ValueCase{"FormatFloat('0.00', 2.005)", Type::Text, "2,01"},
                                           ValueCase{"FormatFloat('0.00', -2.005)", Type::Text, "-2,01"},
                                           ValueCase{"FormatFloat('#,##0.00', 1234567.891)", Type::Text,
                                                     "1 234 567,89"},
                                           ValueCase{"FormatFloat('#,##0', 999.5)", Type::Text, "1 000"},
                                           ValueCase{"FormatFloat('0.##', 2.5)", Type::Text, "2,5"},
                                           ValueCase{"FormatFloat('0.##', 2)", Type::Text, "2"},
                                           ValueCase{"FormatFloat('000', 7)", Type::Text, "007"},
                                           ValueCase{"FormatFloat('#.##', 0.5)", Type::Text, ",5"},
                                           ValueCase{"FormatFloat('#', 0)", Type::Text, ""},
                                           ValueCase{"FormatFloat('0.00', -0.001)", Type::Text, "0,00"},
                                           ValueCase{"FormatFloat('0.0 мм', -12.34)", Type::Text, "-12,3 мм"},
                                           ValueCase{"FormatFloat('№ 0', 5)", Type::Text, "№ 5"}));

// Names come from TestContext. EMPTY is Null, so EMPTY + 1 = 1, EMPTY + 'x' = "x", and EMPTY
// equals both '' and 0. The last two IIF cases show that the branch not chosen is never evaluated:
// FAIL() does not raise and NOSUCH is never looked up.
INSTANTIATE_TEST_SUITE_P(
    ContextNames, ExpressionValue,
    ::testing::Values(ValueCase{"FFB", Type::Number, "1000"}, ValueCase{"FFН", Type::Number, "2000"},
                      ValueCase{"FFB - 2 * 10", Type::Number, "980"}, ValueCase{"FFН / 2 + FFB", Type::Number, "2000"},
                      ValueCase{"FL(1) + FL(3)", Type::Number, "400"}, ValueCase{"FL(FFB / 500)", Type::Number, "200"},
                      ValueCase{"'№ ' + _ORDER_NO", Type::Text, "№ A-17"}, ValueCase{"EMPTY", Type::Null, ""},
                      ValueCase{"EMPTY + 1", Type::Number, "1"}, ValueCase{"EMPTY + 'x'", Type::Text, "x"},
                      ValueCase{"EMPTY = ''", Type::Boolean, "True"}, ValueCase{"EMPTY = 0", Type::Boolean, "True"},
                      ValueCase{"MAX(1, 2)", Type::Text, "context"}, ValueCase{"Max(1, 2)", Type::Number, "2"},
                      ValueCase{"NOW + 1", Type::Number, "43"}, ValueCase{"NOW() + 1", Type::Number, "43"},
                      ValueCase{"IIF(FFB > 500, HIT(1), FAIL())", Type::Number, "1"},
                      ValueCase{"IIF(FFB < 500, NOSUCH, 5)", Type::Number, "5"}));

// ---------------------------------------------------------------------------------------------
// Faults: the exact message and whether parsing or evaluation raises it.

struct ErrorCase {
    const char* expression;
    // True when Expression::Parse itself must throw; false when parsing succeeds and Evaluate
    // throws.
    bool atParse;
    // The whole message, compared exactly.
    const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.expression;
}

class ExpressionError : public ::testing::TestWithParam<ErrorCase> {};

// Checks both where a fault is raised and what it says. parsed turns true only after Parse
// returns, so a fault raised at the wrong stage is caught even when its message matches. If
// nothing throws, message stays empty and the second check fails. An exception of any other type
// escapes and fails the test.
TEST_P(ExpressionError, RaisesTheExactMessage) {
    const ErrorCase& c = GetParam();
    const QString text = QString::fromUtf8(c.expression);
    TestContext context;
    QString message;
    bool parsed = false;
    try {
        Expression e = Expression::Parse(text);
        parsed = true;
        e.Evaluate(context);
    } catch (const TqxfError& error) {
        message = error.message();
    }
    EXPECT_EQ(parsed, !c.atParse);
    EXPECT_EQ(message, QString::fromUtf8(c.message));
}

// Positions count characters from 1. An unclosed bracket reports the bracket left open ("((1) + 2"
// → 1, "Max(1, 2" → the '(' at 4), and stray text reports where it starts. "1.2.3" reads 1.2 and
// rejects the '.' at 4. A chained comparison is rejected at its second operator, position 7. Empty
// and blank texts give the same message.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ExpressionError,
    ::testing::Values(
        ErrorCase{"(1 + 2", true, "Ошибка в выражении [(1 + 2]: не закрыта скобка в позиции 1"},
        ErrorCase{"((1) + 2", true, "Ошибка в выражении [((1) + 2]: не закрыта скобка в позиции 1"},
        ErrorCase{"1 + 2)", true, "Ошибка в выражении [1 + 2)]: лишний текст после выражения в позиции 6"},
        ErrorCase{"FFB FFB", true, "Ошибка в выражении [FFB FFB]: лишний текст после выражения в позиции 5"},
        ErrorCase{"1 +", true, "Ошибка в выражении [1 +]: неожиданный конец выражения"},
        ErrorCase{"1 + * 2", true, "Ошибка в выражении [1 + * 2]: ожидается операнд в позиции 5"},
        ErrorCase{"", true, "Ошибка в выражении []: пустое выражение"},
        ErrorCase{"  ", true, "Ошибка в выражении [  ]: пустое выражение"},
        ErrorCase{"2 # 3", true, "Ошибка в выражении [2 # 3]: недопустимый символ '#' в позиции 3"},
        ErrorCase{"2 + \"x\"", true, "Ошибка в выражении [2 + \"x\"]: недопустимый символ '\"' в позиции 5"},
        ErrorCase{"'abc", true, "Ошибка в выражении ['abc]: не закрыта текстовая константа, начатая в позиции 1"},
        ErrorCase{"'it''", true, "Ошибка в выражении ['it'']: не закрыта текстовая константа, начатая в позиции 1"},
        ErrorCase{"1.2.3", true, "Ошибка в выражении [1.2.3]: недопустимый символ '.' в позиции 4"},
        ErrorCase{"1. + 2", true, "Ошибка в выражении [1. + 2]: неверная запись числа в позиции 1"},
        ErrorCase{"2e + 1", true, "Ошибка в выражении [2e + 1]: неверная запись числа в позиции 1"},
        ErrorCase{"1e99999", true, "Ошибка в выражении [1e99999]: число вне допустимого диапазона в позиции 1"},
        ErrorCase{
            "1 < 2 < 3", true,
            "Ошибка в выражении [1 < 2 < 3]: сравнения нельзя ставить подряд в позиции 7 (соедините их через and)"},
        ErrorCase{"Max(1 2)", true, "Ошибка в выражении [Max(1 2)]: ожидается ',' или ')' в позиции 7"},
        ErrorCase{"Max(1, 2", true, "Ошибка в выражении [Max(1, 2]: не закрыта скобка в позиции 4"},
        ErrorCase{"Max(,)", true, "Ошибка в выражении [Max(,)]: ожидается операнд в позиции 5"},
        ErrorCase{"FL(1))", true, "Ошибка в выражении [FL(1))]: лишний текст после выражения в позиции 6"}));

// These cases parse and fail only when evaluated. 5 mod 0.5 is a division by zero because the
// divisor truncates to 0. 1e4000 is accepted as a literal, but its square is out of range. Unknown
// names and wrong argument counts give messages without the expression prefix and quote the name
// as written. FAIL's own message comes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Evaluation, ExpressionError,
    ::testing::Values(
        ErrorCase{"1 / 0", false, "Ошибка в выражении [1 / 0]: деление на ноль"},
        ErrorCase{"FFB / (FFB - 1000)", false, "Ошибка в выражении [FFB / (FFB - 1000)]: деление на ноль"},
        ErrorCase{"5 div (2 - 2)", false, "Ошибка в выражении [5 div (2 - 2)]: деление на ноль"},
        ErrorCase{"5 mod 0.5", false, "Ошибка в выражении [5 mod 0.5]: деление на ноль"},
        ErrorCase{"1e4000 * 1e4000", false,
                  "Ошибка в выражении [1e4000 * 1e4000]: результат вне допустимого диапазона"},
        ErrorCase{"1e30 div 1", false, "Ошибка в выражении [1e30 div 1]: значение вне диапазона целых чисел"},
        ErrorCase{"FFH * 2", false, "Неизвестная переменная [FFH]"},
        ErrorCase{"ffb", false, "Неизвестная переменная [ffb]"},
        ErrorCase{"NoSuch(1)", false, "Неизвестная функция [NoSuch]"},
        ErrorCase{"Round(1, 2)", false, "Неверное число аргументов функции [Round]"},
        ErrorCase{"Max(1)", false, "Неверное число аргументов функции [Max]"},
        ErrorCase{"IIF(true, 1)", false, "Неверное число аргументов функции [IIF]"},
        ErrorCase{"'abc' * 2", false, "Ошибка в выражении ['abc' * 2]: значение [abc] не является числом"},
        ErrorCase{"-_ORDER_NO", false, "Ошибка в выражении [-_ORDER_NO]: значение [A-17] не является числом"},
        ErrorCase{"'x' and true", false, "Ошибка в выражении ['x' and true]: значение [x] не является логическим"},
        ErrorCase{"Sqrt(-1)", false, "Ошибка в выражении [Sqrt(-1)]: корень из отрицательного числа"},
        ErrorCase{"FormatFloat('abc', 1)", false,
                  "Ошибка в выражении [FormatFloat('abc', 1)]: неверный формат числа [abc]"},
        ErrorCase{"FormatFloat('0.0,0', 1)", false,
                  "Ошибка в выражении [FormatFloat('0.0,0', 1)]: неверный формат числа [0.0,0]"},
        ErrorCase{"Chr(-1)", false, "Ошибка в выражении [Chr(-1)]: неверный код символа -1"},
        ErrorCase{"IIF(FFB > 500, FAIL(), 1)", false, "boom"}));

// ---------------------------------------------------------------------------------------------
// Names, lazy arguments, reuse

TEST(Expression, NamesReachTheContextAsWritten) {
    TestContext context;
    // FFB + FFН = 1000 + 2000. askedVariables then holds exactly these two names, so each was
    // looked up once, in order, as written.
    EXPECT_EQ(EvaluateExpression(QStringLiteral("FFB + FFН"), context).toNumber(), 3000);
    EXPECT_EQ(context.askedVariables, (QStringList{QStringLiteral("FFB"), QStringLiteral("FFН")}));
    // The Latin H is a different name from the Cyrillic one.
    EXPECT_THROW(EvaluateExpression(QStringLiteral("FFH"), context), TqxfError);
    // Once the Latin-H name exists, it resolves on its own: 7 + 2000 = 2007.
    context.variables[QStringLiteral("FFH")] = ExprValue::Number(7);
    EXPECT_EQ(EvaluateExpression(QStringLiteral("FFH + FFН"), context).toNumber(), 2007);
}

TEST(Expression, FunctionsSeeTheArgumentTextsAsWritten) {
    // The spaces around each argument are dropped but its inner text is kept. The comma inside
    // 'a,b' and the ones inside f(...) do not split arguments.
    TestContext context;
    // NOSUCH and f are never evaluated: only their texts are read
    ExprValue v = EvaluateExpression(QStringLiteral("SRC( 1 + 2 , 'a,b' , f(x, (y)) , NOSUCH )"), context);
    EXPECT_EQ(v.toText(), QStringLiteral("1 + 2|'a,b'|f(x, (y))|NOSUCH"));
    EXPECT_EQ(EvaluateExpression(QStringLiteral("SRC()"), context).toText(), QString());
}

TEST(Expression, FunctionsMaySwallowArgumentErrors) {
    TestContext context;
    EXPECT_EQ(EvaluateExpression(QStringLiteral("SAFE(2 * 3)"), context).toText(), QStringLiteral("[6]"));
    // A division by zero, an unknown variable and an unknown function all raise inside SAFE's
    // value(0) and come back as "[]".
    EXPECT_EQ(EvaluateExpression(QStringLiteral("SAFE(1 / 0)"), context).toText(), QStringLiteral("[]"));
    EXPECT_EQ(EvaluateExpression(QStringLiteral("SAFE(UNKNOWN_VAR)"), context).toText(), QStringLiteral("[]"));
    EXPECT_EQ(EvaluateExpression(QStringLiteral("SAFE(NoSuch(1))"), context).toText(), QStringLiteral("[]"));
    // an argument that is not there is empty
    EXPECT_EQ(EvaluateExpression(QStringLiteral("SAFE()"), context).toText(), QStringLiteral("[]"));
}

TEST(Expression, IIFEvaluatesOnlyTheChosenBranch) {
    TestContext context;
    // The condition holds, so HIT(1) runs and HIT(2) does not, leaving hits at 1.
    EXPECT_EQ(EvaluateExpression(QStringLiteral("IIF(FFB > 500, HIT(1), HIT(2))"), context).toNumber(), 1);
    EXPECT_EQ(context.hits, 1);
    // The condition fails, so HIT(2) + HIT(0) = 2, with two more calls: hits becomes 1 + 2 = 3.
    EXPECT_EQ(EvaluateExpression(QStringLiteral("IIF(FFB < 500, HIT(1), HIT(2)) + HIT(0)"), context).toNumber(), 2);
    EXPECT_EQ(context.hits, 3);
    // The 1 / 0 branch is never evaluated, so there is no division-by-zero error.
    EXPECT_EQ(EvaluateExpression(QStringLiteral("IIF(true, 1, 1 / 0)"), context).toNumber(), 1);
}

TEST(Expression, ParsedOnceEvaluatesAgainstEachContext) {
    // One parse serves both contexts. narrow keeps FFB = 1000, which is not above 1500, giving
    // 1000 + FL(2) = 1000 + 200 = 1200. wide has FFB = 2000, giving 2000 - 100 = 1900. Repeating
    // three times shows that evaluation leaves no state behind in the expression or its copy.
    Expression e = Expression::Parse(QStringLiteral("IIF(FFB > 1500, FFB - 100, FFB + FL(2))"));
    Expression copy = e;
    TestContext narrow, wide;
    wide.variables[QStringLiteral("FFB")] = ExprValue::Number(2000);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(e.Evaluate(narrow).toNumber(), 1200);
        EXPECT_EQ(copy.Evaluate(wide).toNumber(), 1900);
    }
    EXPECT_EQ(copy.text(), e.text());
    // A default-constructed Expression evaluates to Null without any text to parse.
    Expression none;
    EXPECT_EQ(none.Evaluate(narrow).type, Type::Null);
}

TEST(Expression, NestingIsLimitedWithAnError) {
    TestContext context;
    // Builds open × depth + core + close × depth. Prefix operators pass an empty close.
    auto nested = [](const QString& open, const QString& core, const QString& close, int depth) {
        return open.repeated(depth) + core + close.repeated(depth);
    };
    // 150 levels of brackets, and of function calls, stay under the limit of 200.
    EXPECT_EQ(EvaluateExpression(nested(QStringLiteral("("), QStringLiteral("1"), QStringLiteral(")"), 150), context)
                  .toNumber(),
              1);
    EXPECT_EQ(
        EvaluateExpression(nested(QStringLiteral("Abs("), QStringLiteral("-2"), QStringLiteral(")"), 150), context)
            .toNumber(),
        2);
    // Each text goes past 200 levels: brackets, unary minus and not 100000 deep, and Abs( 300
    // deep. Parse must refuse each one with a TqxfError that carries the nesting message.
    const QString deep[] = {
        nested(QStringLiteral("("), QStringLiteral("1"), QStringLiteral(")"), 100000),
        nested(QStringLiteral("-"), QStringLiteral("1"), QString(), 100000),
        nested(QStringLiteral("not "), QStringLiteral("true"), QString(), 100000),
        nested(QStringLiteral("Abs("), QStringLiteral("1"), QStringLiteral(")"), 300),
    };
    for (const QString& text : deep) {
        try {
            Expression::Parse(text);
            // Only the first 20 characters are printed, so a failure does not dump a
            // 100000-character text.
            ADD_FAILURE() << "parsed " << text.left(20).toStdString();
        } catch (const TqxfError& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Ошибка в выражении [")));
            EXPECT_TRUE(error.message().contains(QStringLiteral("слишком глубокая вложенность (более 200 уровней)")));
        }
    }
}

// A text that would grow past the limit is refused before it is made.
TEST(Expression, TextsLongerThanTheLimitAreRefused) {
    TestContext context;
    // HALF is half of kMaxExprTextLength. With the 4000000 that the expected message names, HALF +
    // HALF reaches the limit exactly and is allowed, while adding 'y' goes one character past and
    // must raise.
    context.variables[QStringLiteral("HALF")] = ExprValue::Text(QString(kMaxExprTextLength / 2, QLatin1Char('x')));
    EXPECT_EQ(Expression::Parse(QStringLiteral("HALF + HALF")).Evaluate(context).text.size(), kMaxExprTextLength);
    try {
        Expression::Parse(QStringLiteral("HALF + HALF + 'y'")).Evaluate(context);
        ADD_FAILURE() << "no error";
    } catch (const TqxfError& error) {
        EXPECT_EQ(error.message(), QString::fromUtf8("Ошибка в выражении [HALF + HALF + 'y']: текст длиннее 4000000 "
                                                     "символов"));
    }
}

TEST(Expression, LongFlatChainsNeedNoNesting) {
    TestContext context;
    const int n = 100000;
    // 99999 copies of "1+" then "1" make 100000 terms summing to n. This chain and the 100000-term
    // and chain both evaluate although nesting stops at 200, so a flat chain of one operator does
    // not count as nesting.
    EXPECT_EQ(EvaluateExpression(QStringLiteral("1+").repeated(n - 1) + QStringLiteral("1"), context).toNumber(), n);
    EXPECT_EQ(EvaluateExpression(QStringLiteral("true and ").repeated(n) + QStringLiteral("FFB > 0"), context).toText(),
              QStringLiteral("True"));
    // 100000 × "ab" gives 200000 characters, well under the text limit.
    EXPECT_EQ(EvaluateExpression(QStringLiteral("'ab'+").repeated(n) + QStringLiteral("''"), context).toText().size(),
              2 * n);
}

// ---------------------------------------------------------------------------------------------
// Conversions of values

TEST(ExprValue, ConvertsAsTheReportEngineDoes) {
    // Null converts to 0, to an empty text and to False.
    EXPECT_EQ(ExprValue::Null().toNumber(), 0);
    EXPECT_EQ(ExprValue::Null().toText(), QString());
    EXPECT_FALSE(ExprValue::Null().toBoolean());

    struct {
        const char* text;
        long double number;
    } numbers[] = {{"12,5", 12.5L}, {"12.5", 12.5L}, {" -3 ", -3}, {"1e3", 1000}, {"+.5", 0.5L}, {"", 0}, {"  ", 0}};
    for (const auto& c : numbers)
        EXPECT_EQ(ExprValue::Text(QString::fromUtf8(c.text)).toNumber(), c.number) << c.text;
    // Group spaces, a second comma, trailing letters, an exponent with no digits before it, and a
    // lone sign or dot are all rejected. Converting a value on its own gives the message without
    // the expression prefix.
    for (const char* bad : {"abc", "1,2,3", "1 000", "12a", "e5", "-", "."}) {
        try {
            ExprValue::Text(QString::fromUtf8(bad)).toNumber();
            ADD_FAILURE() << "converted " << bad;
        } catch (const TqxfError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Значение [%1] не является числом").arg(QString::fromUtf8(bad)));
        }
    }

    // Trailing zeros are dropped and negative zero prints as 0. E form is used for 1e-7 and 1e20,
    // while 0.00001 and 123456.789 stay plain, and the E-form mantissa also uses the comma.
    struct {
        long double number;
        const char* text;
    } texts[] = {{2.50L, "2,5"},  {1500, "1500"},          {-0.0L, "0"},
                 {1e-7L, "1E-7"}, {0.00001L, "0,00001"},   {123456.789L, "123456,789"},
                 {1e20L, "1E20"}, {-1.25e20L, "-1,25E20"}, {0.1, "0,1"}};  // 0.1 held as a double prints as written
    for (const auto& c : texts)
        EXPECT_EQ(ExprValue::Number(c.number).toText(), QString::fromUtf8(c.text));
    // A Boolean prints as True and converts to 1.
    EXPECT_EQ(ExprValue::Boolean(true).toText(), QStringLiteral("True"));
    EXPECT_EQ(ExprValue::Boolean(true).toNumber(), 1);

    // Texts become booleans by word, in either case, and otherwise as numbers ("0" is False, "2,5"
    // is True). A word that is neither raises.
    EXPECT_TRUE(ExprValue::Text(QStringLiteral("True")).toBoolean());
    EXPECT_FALSE(ExprValue::Text(QStringLiteral("false")).toBoolean());
    EXPECT_FALSE(ExprValue::Text(QStringLiteral("0")).toBoolean());
    EXPECT_TRUE(ExprValue::Text(QStringLiteral("2,5")).toBoolean());
    EXPECT_TRUE(ExprValue::Number(-1).toBoolean());
    EXPECT_THROW(ExprValue::Text(QStringLiteral("да")).toBoolean(), TqxfError);
}

TEST(ExprValue, NumbersPrintWithTheDisplayDecimalSeparator) {
    TestContext context;
    // For this test only, numbers and FormatFloat print with '.', so FFB / 16 = 62.5 shows as
    // "L=62.5".
    DecimalSeparatorGuard dot(QLatin1Char('.'));
    EXPECT_EQ(ExprValue::Number(2.5L).toText(), QStringLiteral("2.5"));
    EXPECT_EQ(EvaluateExpression(QStringLiteral("'L=' + FFB / 8"), context).toText(), QStringLiteral("L=125"));
    EXPECT_EQ(EvaluateExpression(QStringLiteral("'L=' + FFB / 16"), context).toText(), QStringLiteral("L=62.5"));
    EXPECT_EQ(EvaluateExpression(QStringLiteral("FormatFloat('0.00', 1.5)"), context).toText(), QStringLiteral("1.50"));
    // texts in either form still read as numbers
    EXPECT_EQ(ExprValue::Text(QStringLiteral("2,5")).toNumber(), 2.5L);
}

// ---------------------------------------------------------------------------------------------
// Robustness

TEST(Expression, RandomInputParsesOrRaisesTqxfError) {
    // A fixed seed feeds the same 20000 inputs on every run, so a failure can be reproduced.
    std::mt19937 random(20240601);
    const char* pieces[] = {"(",     ")",     "'",     "1",     "2.5",   "e",     "+",     "-",      "*",
                            "/",     " div ", " mod ", " and ", " or ",  " not ", "=",     "<",      ">",
                            "<>",    ",",     "FFB",   "FFН",   "FL",    "IIF(",  "Copy(", " ",      "''",
                            "Max(",  "1e",    ".",     "0",     "SAFE(", "SRC(",  "true",  "Round(", "FormatFloat(",
                            "'0.#'", "HIT(",  "NOW",   "Chr("};
    // Derived from the array, so pieces can be added without changing the count.
    const int pieceCount = static_cast<int>(std::size(pieces));
    const char* seeds[] = {"IIF(FFB > 500, FFB - 2 * 10, FL(2) div 3)",
                           "'№ ' + _ORDER_NO + ' от ' + FormatFloat('#,##0.00', FFН / 7)",
                           "not (FFB mod 2 = 0) or Copy('abc''d', 2, Length('xy')) <> 'b'",
                           "SAFE(1 / (FFB - 1000)) + SRC(Max(1, -2.5e1, +3), 'a,b')",
                           "Round(-FFН / 3) + Trunc(1.5E2) * Abs(Min(1, 2)) - Pos('a', UpperCase('bA'))"};
    const int seedCount = static_cast<int>(std::size(seeds));
    TestContext context;
    int parsed = 0, rejected = 0;
    // Rounds cycle through three kinds of input by round % 3: random bytes, random strings of
    // grammar pieces, and valid seeds with small edits.
    for (int round = 0; round < 20000; ++round) {
        QString text;
        if (round % 3 == 0) {
            // raw bytes, read as Latin-1 or as UTF-8
            QByteArray bytes;
            // 0 to 23 bytes. Within these rounds round % 2 alternates, so about half are read as
            // Latin-1 and half as UTF-8, where invalid sequences become replacement characters.
            int length = static_cast<int>(random() % 24);
            for (int i = 0; i < length; ++i)
                bytes += static_cast<char>(random() % 256);
            text = round % 2 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
        } else if (round % 3 == 1) {
            int length = static_cast<int>(random() % 16);
            for (int i = 0; i < length; ++i)
                text += QString::fromUtf8(pieces[random() % pieceCount]);
        } else {
            // a valid expression with a few characters deleted or pieces inserted
            text = QString::fromUtf8(seeds[random() % seedCount]);
            // One to three edits. The loop stops when the text is empty, because random() %
            // text.size() would then divide by zero.
            for (int m = static_cast<int>(random() % 3); m >= 0 && !text.isEmpty(); --m) {
                int at = static_cast<int>(random() % text.size());
                if (random() % 2)
                    text.remove(at, 1);
                else
                    text.insert(at, QString::fromUtf8(pieces[random() % pieceCount]));
            }
        }
        try {
            Expression e = Expression::Parse(text);
            ++parsed;
            try {
                // Evaluation errors are expected and ignored; only another exception type or a
                // crash fails the test here.
                e.Evaluate(context);
            } catch (const TqxfError&) {
            }
        } catch (const TqxfError& error) {
            ++rejected;
            // Every parse error must start with the prefix holding the exact input text, so the
            // message quotes what was given, even for random bytes.
            if (!error.message().startsWith(QStringLiteral("Ошибка в выражении [") + text + QStringLiteral("]: ")))
                ADD_FAILURE() << "message " << error.message().toStdString();
        }
    }
    // Both counts above 1000 show that the generators reach both outcomes, so both the parse path
    // and the error path are exercised.
    EXPECT_GT(parsed, 1000);
    EXPECT_GT(rejected, 1000);
}
