// template_tree.h — a parsed report template (its tree of elements, texts and expressions) and the
// inside of TqxfReport; private to the units of the template engine: template_parser.cpp (reading a
// template), template_engine.cpp (filling it with data) and template_layout.cpp (pages and output).
#pragma once
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <memory>
#include <optional>
#include <vector>

#include "common/error.h"
#include "common/expression.h"
#include "reports/page_layout.h"
#include "reports/template_engine.h"

namespace qx {

namespace report_template {

// A fault already named with its template and line.
class TemplateError : public TqxfError {
public:
    using TqxfError::TqxfError;
};

constexpr int kMaxRecordsPerBand = 1000000;
constexpr int kMaxNesting = 200;
// Each table lays out its cells again for every table around it, so that the work doubles with every
// level: a template nests tables three deep at most.
constexpr int kMaxTableNesting = 3;
constexpr qreal kMinBodyHeightMm = 20;
// Qt lays out every point of a length and every column of a span: a cell padded by a million points
// pages through empty space for minutes. A template's lengths stay within about two pages of A4, its
// percentages within ten times the whole and its spans within a thousand columns or rows.
constexpr qreal kMaxLengthPx = 2000;
constexpr qreal kMaxPercent = 1000;
constexpr qreal kMaxSpan = 1000;

// Reports are laid out at 96 dots per inch whatever the screen: the same pages on every machine.
constexpr qreal kLayoutDpi = 96;

// ---------------------------------------------------------------------------------------------
// The template tree

struct Segment {
    QString Literal;  // HTML text as written, used when not an expression
    bool IsExpression = false;
    Expression Expr;
    int Line = 0;
};
using Segments = std::vector<Segment>;

struct Attribute {
    QString Name;  // lower case
    Segments Value;
    bool HasValue = false;
    int Line = 0;
};

struct Node {
    enum class Kind { Root, Element, Text };
    Kind NodeKind = Kind::Element;
    int Line = 0;
    QString Tag;  // lower case
    std::vector<Attribute> Attributes;
    Segments Text;         // a text node
    bool RawText = false;  // style, script, title, textarea: the content is written as it is
    QString RawContent;
    bool Void = false;
    bool Transparent = false;  // a part of a table outside one: only its content is written, as browsers do
    std::vector<std::unique_ptr<Node>> Children;
    Node* Parent = nullptr;

    QString Band;  // data-band
    bool HasCondition = false;
    Expression Condition;  // data-if
    int ConditionLine = 0;
    TReportObject* Object = nullptr;  // data-object

    const Attribute* attribute(const QString& name) const {
        for (const Attribute& a : Attributes)
            if (a.Name == name) return &a;
        return nullptr;
    }
};

bool isPageBand(const QString& band);
// Where the comment or the quoted text of a style text that starts at `at` ends (the index after
// it; the text's size when it is left open); `at` itself when none starts there. A quoted text ends
// at its line's end, as CSS reads it.
qsizetype cssSkipQuoteOrComment(const QString& css, qsizetype at);
// Character references of HTML in the text of an expression or an attribute.
QString decodeEntities(const QString& text);
// The literal text of segments without expressions; nullopt when one is an expression.
std::optional<QString> literalOf(const Segments& segments);
// The resolution QTextDocument takes sizes of pictures in (the screen's logical resolution).
qreal screenDpi();

}  // namespace report_template

using namespace report_template;

struct TqxfReport::Impl {
    QString fileName;
    QString baseDir;
    QString title;
    TReportPageSetup setup;
    std::unique_ptr<Node> root;
    const Node* head = nullptr;
    const Node* body = nullptr;
    const Node* pageHeader = nullptr;
    const Node* pageFooter = nullptr;
    std::vector<std::unique_ptr<TReportObject>> objects;
    QHash<QString, TReportDataSource*> sources;  // upper-cased names

    // The prepared report.
    bool prepared = false;
    qreal layoutDpi = kLayoutDpi;
    qreal imageScale = 1;  // picture sizes as QTextDocument reads them: layout pixels × this
    QHash<QString, QImage> resources;
    QString bodyHtml;
    std::vector<TSheet> sheets;
    QStringList headerHtml, footerHtml;
    std::unique_ptr<QTextDocument> bodyDoc;
    std::vector<TPageSlice> pages;
    std::vector<std::unique_ptr<QTextDocument>> headerDocs, footerDocs;
    qreal headerHeight = 0, footerHeight = 0, bodyHeight = 0;
    QSizeF paper;       // layout pixels
    QMarginsF margins;  // layout pixels
    int pageCount = 0;

    [[noreturn]] void fail(int line, const QString& fault) const {
        throw TemplateError(TemplateFaultText(fileName, line, fault));
    }

    void clearPrepared() {
        prepared = false;
        resources.clear();
        bodyHtml.clear();
        sheets.clear();
        headerHtml.clear();
        footerHtml.clear();
        headerDocs.clear();
        footerDocs.clear();
        bodyDoc.reset();
        pages.clear();
        pageCount = 0;
    }

    void clear() {
        clearPrepared();
        root.reset();
        head = body = pageHeader = pageFooter = nullptr;
        objects.clear();
        title.clear();
        setup = TReportPageSetup();
    }

    void scan(const Node& node, const Node* enclosingBand);
    void readPageSetup(const Node& meta);
    void validate(const Node& node, QStringList& openSources) const;
    // A document of the html laid out at the width (device units).
    std::unique_ptr<QTextDocument> makeDocument(const QString& html, qreal width) const;
    void paintPage(QPainter& painter, int page) const;
};

}  // namespace qx
