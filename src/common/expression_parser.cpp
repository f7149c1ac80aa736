// expression_parser.cpp — parses an expression text once into its tree.
#include <cmath>
#include <cstdint>

#include "common/error.h"
#include "common/expression.h"
#include "common/expression_tree.h"
#include "common/format.h"

namespace qx {

namespace {

using namespace expr;

// Deeper nesting than this (parentheses, arguments, unary signs, "not") is refused when parsing,
// so that neither parsing nor evaluation can exhaust the stack.
constexpr int MaxNesting = 200;

// ---------------------------------------------------------------------------------------------
// The parser

enum class Tok {
    End,
    Number,
    Text,
    Name,
    Plus,
    Minus,
    Star,
    Slash,
    Div,
    Mod,
    And,
    Or,
    Not,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    LParen,
    RParen,
    Comma
};

struct Token {
    Tok kind = Tok::End;
    int start = 0;
    int end = 0;
    long double number = 0;
    QString text;
};

bool IsNameStart(QChar c) {
    char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || (u >= 0x0400 && u <= 0x04FF);
}

bool IsNamePart(QChar c) {
    return IsNameStart(c) || IsDigit(c);
}

class Parser {
public:
    explicit Parser(const QString& text) : text_(text) {}

    // Reads the first token before parsing, so empty or blank text fails at once. After the whole
    // grammar is parsed, any leftover token is an error: for "1 2" the second number stays in
    // token_ and is reported at position 3.
    std::unique_ptr<ExpressionNode> parseAll() {
        advance();
        if (token_.kind == Tok::End) fail(QStringLiteral("пустое выражение"));
        auto root = parseOr();
        if (token_.kind != Tok::End) fail(Format("лишний текст после выражения в позиции %d", token_.start + 1));
        return root;
    }

private:
    // Only a reference is kept, so the parsed text must outlive the parser. Expression::Parse
    // keeps its argument alive for the whole parse.
    const QString& text_;
    // Holds the one token of lookahead that every parse method inspects; advance() replaces it.
    Token token_;
    int pos_ = 0;
    // Current nesting level, counted by Nesting guards in parseOr, parseNot and parseUnary.
    int depth_ = 0;

    // Every parse and lex error goes through here. The TqxfError it throws quotes the whole
    // expression text, so the caller gets no partial tree.
    [[noreturn]] void fail(const QString& fault) const {
        throw TqxfError(Format("Ошибка в выражении [%s]: %s", text_, fault));
    }

    // Counts one level of nesting for the lifetime of the guard.
    struct Nesting {
        Parser& parser;
        // Increments before checking, so the 201st level is refused. The outermost parseOr already
        // counts 1, and each parenthesis adds one more through parsePrimary→parseOr. Thus 199
        // nested parentheses are accepted and 200 fail.
        explicit Nesting(Parser& p) : parser(p) {
            if (++parser.depth_ > MaxNesting)
                parser.fail(Format("слишком глубокая вложенность (более %d уровней) в позиции %d", MaxNesting,
                                   parser.token_.start + 1));
        }
        ~Nesting() { --parser.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
    };

    // Skips whitespace first, so token_.start is the position of the token itself and error
    // positions (start + 1, 1-based) point at it. At the end of text the token is End with start
    // == end == text length. The first character picks the lexer. A leading '.' is not a digit, so
    // ".5" reaches lexOperator and fails as an invalid character.
    void advance() {
        const int n = text_.size();
        while (pos_ < n && text_[pos_].isSpace())
            ++pos_;
        token_ = Token();
        token_.start = pos_;
        if (pos_ >= n) {
            token_.end = pos_;
            return;
        }
        QChar c = text_[pos_];
        if (IsDigit(c)) {
            lexNumber();
        } else if (c == QLatin1Char('\'')) {
            lexText();
        } else if (IsNameStart(c)) {
            int start = pos_;
            while (pos_ < n && IsNamePart(text_[pos_]))
                ++pos_;
            token_.text = text_.mid(start, pos_ - start);
            token_.kind = keyword(token_.text);
        } else {
            lexOperator(c);
        }
        token_.end = pos_;
    }

    // Keywords are matched in any letter case ("AND", "Div"). Every keyword has at most 3 letters,
    // so longer words skip the table. True and False are not keywords here; parseName treats them
    // as names.
    static Tok keyword(const QString& word) {
        static const struct {
            const char* word;
            Tok kind;
        } words[] = {{"div", Tok::Div}, {"mod", Tok::Mod}, {"and", Tok::And}, {"or", Tok::Or}, {"not", Tok::Not}};
        if (word.size() > 3) return Tok::Name;
        for (const auto& w : words)
            if (word.compare(QLatin1String(w.word), Qt::CaseInsensitive) == 0) return w.kind;
        return Tok::Name;
    }

    // Reads digits, then an optional fraction whose '.' must be followed by a digit ("1." fails,
    // "1.5" passes), then an optional exponent. A negative return from ScanExponent means a
    // malformed exponent.
    void lexNumber() {
        const int n = text_.size();
        int start = pos_;
        while (pos_ < n && IsDigit(text_[pos_]))
            ++pos_;
        int intEnd = pos_, fracStart = pos_, fracEnd = pos_;
        if (pos_ < n && text_[pos_] == QLatin1Char('.')) {
            if (pos_ + 1 >= n || !IsDigit(text_[pos_ + 1]))
                fail(Format("неверная запись числа в позиции %d", start + 1));
            fracStart = ++pos_;
            while (pos_ < n && IsDigit(text_[pos_]))
                ++pos_;
            fracEnd = pos_;
        }
        long exponent = 0;
        int after = ScanExponent(text_, pos_, exponent);
        if (after < 0) fail(Format("неверная запись числа в позиции %d", start + 1));
        pos_ = after;
        // A digit directly after the number read so far is refused rather than starting another
        // token.
        if (pos_ < n && IsDigit(text_[pos_])) fail(Format("неверная запись числа в позиции %d", start + 1));
        long double v = ComposeDecimal(text_, start, intEnd, fracStart, fracEnd, exponent);
        // A value too large for long double, such as 1E5000, becomes infinite and is refused here.
        if (!std::isfinite(v)) fail(Format("число вне допустимого диапазона в позиции %d", start + 1));
        token_.kind = Tok::Number;
        token_.number = v;
    }

    // Text constants are single-quoted, with a doubled quote standing for one quote and no other
    // escapes. For example, 'it''s' gives it's, '' gives empty text, and '''' gives a single
    // quote. An unclosed constant is reported at the position of its opening quote.
    void lexText() {
        const int n = text_.size();
        int start = pos_++;
        QString value;
        for (;;) {
            if (pos_ >= n) fail(Format("не закрыта текстовая константа, начатая в позиции %d", start + 1));
            QChar c = text_[pos_];
            if (c == QLatin1Char('\'')) {
                if (pos_ + 1 < n && text_[pos_ + 1] == QLatin1Char('\'')) {
                    value += c;
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            value += c;
            ++pos_;
        }
        token_.kind = Tok::Text;
        token_.text = value;
    }

    void lexOperator(QChar c) {
        const int n = text_.size();
        // A null QChar stands in at the end of text, so the two-character checks below need no
        // bounds test.
        QChar next = pos_ + 1 < n ? text_[pos_ + 1] : QChar();
        int length = 1;
        switch (c.unicode()) {
            case '+':
                token_.kind = Tok::Plus;
                break;
            case '-':
                token_.kind = Tok::Minus;
                break;
            case '*':
                token_.kind = Tok::Star;
                break;
            case '/':
                token_.kind = Tok::Slash;
                break;
            case '=':
                token_.kind = Tok::Equal;
                break;
            case '(':
                token_.kind = Tok::LParen;
                break;
            case ')':
                token_.kind = Tok::RParen;
                break;
            case ',':
                token_.kind = Tok::Comma;
                break;
            // "<>" is the not-equal operator; only "<=" and ">=" combine with '='.
            case '<':
                if (next == QLatin1Char('=')) {
                    token_.kind = Tok::LessEqual;
                    length = 2;
                } else if (next == QLatin1Char('>')) {
                    token_.kind = Tok::NotEqual;
                    length = 2;
                } else {
                    token_.kind = Tok::Less;
                }
                break;
            case '>':
                if (next == QLatin1Char('=')) {
                    token_.kind = Tok::GreaterEqual;
                    length = 2;
                } else {
                    token_.kind = Tok::Greater;
                }
                break;
            default: {
                // Characters that would print as nothing readable, such as controls or unusual
                // spaces, are shown by their code as "#n".
                QString shown = c.isPrint() && !c.isSpace() ? QString(c) : Format("#%d", static_cast<int>(c.unicode()));
                fail(Format("недопустимый символ '%s' в позиции %d", shown, pos_ + 1));
            }
        }
        pos_ += length;
    }

    static std::unique_ptr<ExpressionNode> makeNode(NodeKind kind) {
        auto node = std::make_unique<ExpressionNode>();
        node->kind = kind;
        return node;
    }

    // Lowest precedence level: or, then and, then not, then one comparison, then + and -, then * /
    // div mod, then unary signs, then operands. A run such as "a or b or c" becomes one Logic node
    // with three children. A node is created only when at least one "or" follows.
    std::unique_ptr<ExpressionNode> parseOr() {
        Nesting guard(*this);
        auto left = parseAnd();
        if (token_.kind != Tok::Or) return left;
        auto node = makeNode(NodeKind::Logic);
        node->op = Op::Or;
        node->children.push_back(std::move(left));
        while (token_.kind == Tok::Or) {
            advance();
            node->children.push_back(parseAnd());
        }
        return node;
    }

    // Same flattening as parseOr: "a and b and c" is one Logic node with op And.
    std::unique_ptr<ExpressionNode> parseAnd() {
        auto left = parseNot();
        if (token_.kind != Tok::And) return left;
        auto node = makeNode(NodeKind::Logic);
        node->op = Op::And;
        node->children.push_back(std::move(left));
        while (token_.kind == Tok::And) {
            advance();
            node->children.push_back(parseNot());
        }
        return node;
    }

    // "not" binds looser than comparisons, so "not a = b" is not (a = b). Repeated "not not x"
    // recurses and is counted by the guard.
    std::unique_ptr<ExpressionNode> parseNot() {
        if (token_.kind != Tok::Not) return parseComparison();
        Nesting guard(*this);
        advance();
        auto node = makeNode(NodeKind::Not);
        node->children.push_back(parseNot());
        return node;
    }

    static bool comparison(Tok kind, Op& op) {
        switch (kind) {
            case Tok::Equal:
                op = Op::Equal;
                return true;
            case Tok::NotEqual:
                op = Op::NotEqual;
                return true;
            case Tok::Less:
                op = Op::Less;
                return true;
            case Tok::LessEqual:
                op = Op::LessEqual;
                return true;
            case Tok::Greater:
                op = Op::Greater;
                return true;
            case Tok::GreaterEqual:
                op = Op::GreaterEqual;
                return true;
            default:
                return false;
        }
    }

    // Comparisons do not chain: exactly one is allowed. "a < b < c" fails with a hint to join the
    // parts with "and". A Compare node always has two children.
    std::unique_ptr<ExpressionNode> parseComparison() {
        auto left = parseAdditive();
        Op op;
        if (!comparison(token_.kind, op)) return left;
        advance();
        auto node = makeNode(NodeKind::Compare);
        node->op = op;
        node->children.push_back(std::move(left));
        node->children.push_back(parseAdditive());
        if (comparison(token_.kind, op))
            fail(Format("сравнения нельзя ставить подряд в позиции %d (соедините их через and)", token_.start + 1));
        return node;
    }

    // Builds one Chain node with n+1 children and n ops. For "1 - 2 + 3" the children are [1, 2,
    // 3] and the ops are [Subtract, Add], to be applied left to right.
    std::unique_ptr<ExpressionNode> parseAdditive() {
        auto left = parseMultiplicative();
        if (token_.kind != Tok::Plus && token_.kind != Tok::Minus) return left;
        auto node = makeNode(NodeKind::Chain);
        node->children.push_back(std::move(left));
        while (token_.kind == Tok::Plus || token_.kind == Tok::Minus) {
            node->ops.push_back(token_.kind == Tok::Plus ? Op::Add : Op::Subtract);
            advance();
            node->children.push_back(parseMultiplicative());
        }
        return node;
    }

    static bool multiplicative(Tok kind, Op& op) {
        switch (kind) {
            case Tok::Star:
                op = Op::Multiply;
                return true;
            case Tok::Slash:
                op = Op::Divide;
                return true;
            case Tok::Div:
                op = Op::IntDiv;
                return true;
            case Tok::Mod:
                op = Op::Mod;
                return true;
            default:
                return false;
        }
    }

    // Same chain layout as parseAdditive. The keywords div and mod map to IntDiv and Mod.
    std::unique_ptr<ExpressionNode> parseMultiplicative() {
        auto left = parseUnary();
        Op op;
        if (!multiplicative(token_.kind, op)) return left;
        auto node = makeNode(NodeKind::Chain);
        node->children.push_back(std::move(left));
        while (multiplicative(token_.kind, op)) {
            node->ops.push_back(op);
            advance();
            node->children.push_back(parseUnary());
        }
        return node;
    }

    // Signs bind tighter than *, so "-2*3" is (-2)*3. "- -x" nests two Negate nodes, and a leading
    // '+' keeps an Identity node.
    std::unique_ptr<ExpressionNode> parseUnary() {
        if (token_.kind != Tok::Minus && token_.kind != Tok::Plus) return parsePrimary();
        Nesting guard(*this);
        auto node = makeNode(token_.kind == Tok::Minus ? NodeKind::Negate : NodeKind::Identity);
        advance();
        node->children.push_back(parseUnary());
        return node;
    }

    std::unique_ptr<ExpressionNode> parsePrimary() {
        switch (token_.kind) {
            case Tok::Number: {
                auto node = makeNode(NodeKind::Constant);
                node->constant = ExprValue::Number(token_.number);
                advance();
                return node;
            }
            case Tok::Text: {
                auto node = makeNode(NodeKind::Constant);
                node->constant = ExprValue::Text(token_.text);
                advance();
                return node;
            }
            case Tok::Name:
                return parseName();
            // A parenthesised expression returns its inner tree with no node of its own; the
            // parentheses only affect grouping.
            case Tok::LParen: {
                int open = token_.start;
                advance();
                auto inner = parseOr();
                if (token_.kind != Tok::RParen) unclosed(open);
                advance();
                return inner;
            }
            case Tok::End:
                // Reached for text such as "1 +". A token that cannot start an operand, as in "1 +
                // )", falls to the next case.
                fail(QStringLiteral("неожиданный конец выражения"));
            default:
                fail(Format("ожидается операнд в позиции %d", token_.start + 1));
        }
    }

    // Distinguishes running out of text from a wrong token. "(1" reports the unclosed bracket at
    // position 1, while "(1 2" reports the missing ')' at position 4.
    [[noreturn]] void unclosed(int open) const {
        if (token_.kind == Tok::End) fail(Format("не закрыта скобка в позиции %d", open + 1));
        fail(Format("ожидается ')' в позиции %d", token_.start + 1));
    }

    std::unique_ptr<ExpressionNode> parseName() {
        QString name = token_.text;
        advance();
        // A name not followed by '(' is a variable. True and False in any case are marked with
        // their truth value; the length 4 tells "true" from "false". The name is still stored.
        if (token_.kind != Tok::LParen) {
            auto node = makeNode(NodeKind::Variable);
            if (name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                node->hasConstant = true;
                node->constant = ExprValue::Boolean(name.size() == 4);
            }
            node->name = name;
            return node;
        }
        int open = token_.start;
        advance();
        auto node = makeNode(NodeKind::Call);
        node->name = name;
        // Unknown names still parse as calls, with builtin left as nullptr.
        node->builtin = FindBuiltin(name);
        // "f()" yields a call with no children and no sources.
        if (token_.kind == Tok::RParen) {
            advance();
            return node;
        }
        for (;;) {
            int start = token_.start;
            node->children.push_back(parseOr());
            // Each argument's text runs from its first token to the start of the comma or ')'
            // after it, trimmed. In "IIF(a > 1 , 'x', 'y')" the sources are "a > 1", "'x'" and
            // "'y'". A trailing comma as in "f(1,)" fails in parsePrimary.
            node->sources.push_back(text_.mid(start, token_.start - start).trimmed());
            if (token_.kind == Tok::Comma) {
                advance();
                continue;
            }
            if (token_.kind == Tok::RParen) break;
            if (token_.kind == Tok::End) fail(Format("не закрыта скобка в позиции %d", open + 1));
            fail(Format("ожидается ',' или ')' в позиции %d", token_.start + 1));
        }
        advance();
        return node;
    }
};

}  // namespace

// Parsing happens once here. A bad text throws TqxfError and no Expression is built. The tree is
// stored as a shared const root together with the text it came from.
Expression Expression::Parse(const QString& text) {
    Parser parser(text);
    std::shared_ptr<const ExpressionNode> root = parser.parseAll();
    Expression e;
    e.text_ = text;
    e.root_ = std::move(root);
    return e;
}

}  // namespace qx
