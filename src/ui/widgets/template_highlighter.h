// template_highlighter.h — THtmlTemplateHighlighter: colours of a report template in the editor:
// tags, attributes and their values, the report's own attributes (data-band, data-if,
// data-object), [expression] fields, character references and comments.
#pragma once
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace qx {

class THtmlTemplateHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    enum class TPart { Text, Tag, Attribute, ReportAttribute, Value, Field, Entity, Comment };

    explicit THtmlTemplateHighlighter(QTextDocument* document);

    const QTextCharFormat& FormatOf(TPart part) const;

protected:
    void highlightBlock(const QString& text) override;

private:
    enum State { kInText = 0, kInComment = 1, kInTag = 2, kInValueDouble = 3, kInValueSingle = 4 };
    // The [expression] from `start` ("["): its end (one past "]"), or the line's end.
    static int fieldEnd(const QString& text, int start, QChar stopQuote);
    void fields(const QString& text, int from, int to, const QTextCharFormat& around);
    int tag(const QString& text, int start, State& state);

    QTextCharFormat formats_[8];
};

}  // namespace qx
