// catalog_table_filter.cpp — table objects: filters compiled against the columns, lazily built hash
// indexes, Locate and Filter.
#include "catalog/catalog_table.h"

#include <iterator>
#include <numeric>

#include "catalog/catalog_table_impl.h"

namespace qx {

// ---- keys and indexes ----
void CatalogTable::Impl::appendCellKey(std::string& key, int c, int r) const {
    // Each cell adds a type tag and its stored bytes. A null cell has stored 0 or empty text, so
    // it shares the key of that value, just as a null QVariant does in appendValueKey.
    const ColumnData& col = cols[size_t(c)];
    switch (col.type) {
        case ColumnType::Integer:
            appendIntKey(key, col.ints[size_t(r)]);
            break;
        case ColumnType::Real:
            appendRealKey(key, col.reals[size_t(r)]);
            break;
        case ColumnType::Text:
            appendTextKey(key, col.texts[size_t(r)]);
            break;
    }
}

bool CatalogTable::Impl::appendValueKey(std::string& key, int c, const QVariant& v) const {
    const ColumnData& col = cols[size_t(c)];
    // The common cases first, without conversions: a text for a text column, an integer for an
    // integer column (the keys are the same as the general path's).
    const int type = v.metaType().id();
    // The fast paths give the same keys the conversions below would give.
    if (col.type == ColumnType::Text && type == QMetaType::QString) {
        appendTextKey(key, *static_cast<const QString*>(v.constData()));
        return true;
    }
    if (col.type == ColumnType::Integer && type == QMetaType::Int) {
        appendIntKey(key, *static_cast<const int*>(v.constData()));
        return true;
    }
    if (col.type == ColumnType::Integer && type == QMetaType::LongLong) {
        appendIntKey(key, *static_cast<const qlonglong*>(v.constData()));
        return true;
    }
    switch (col.type) {
        case ColumnType::Integer: {
            int64_t i = 0;
            // False when the value cannot equal any integer. For example, 2.5 or "abc" fail, while
            // "42" and 42.0 give the key of 42.
            if (!variantToInt(v, i)) return false;
            appendIntKey(key, i);
            return true;
        }
        case ColumnType::Real: {
            double d = 0;
            if (!variantToReal(v, d)) return false;
            appendRealKey(key, d);
            return true;
        }
        case ColumnType::Text:
            // A null value looks up the empty text.
            appendTextKey(key, v.isNull() ? QString() : variantToText(v));
            return true;
    }
    return false;
}

// One index per column list, built on first use and kept until invalidate. Rows are scanned in
// order, so each bucket lists its rows in ascending order, and front() is the first match in table
// order.
const HashIndex& CatalogTable::Impl::index(const std::vector<int>& columns) const {
    auto it = indexes.find(columns);
    if (it != indexes.end()) return it->second;
    // Entries of a std::map stay in place as others are added, so the returned reference and the
    // pointers RecentLocate keeps stay valid until invalidate.
    HashIndex& idx = indexes[columns];
    idx.buckets.reserve(size_t(rows()));
    std::string key;
    for (int r = 0; r < rows(); ++r) {
        key.clear();
        for (int c : columns)
            appendCellKey(key, c, r);
        idx.buckets[key].push_back(r);
    }
    return idx;
}

// ---- filters ----
CNode CatalogTable::Impl::compileNode(const FilterNode& n, const QString& text) const {
    CNode out;
    out.kind = n.kind;
    if (n.kind != FilterNode::Kind::Compare) {
        out.children.reserve(n.children.size());
        for (const auto& child : n.children)
            out.children.push_back(compileNode(child, text));
        return out;
    }
    FilterOperand l = n.left, r = n.right;
    FilterOp op = n.op;
    // A literal on the left is moved to the right with the operator mirrored. For example, 5 <
    // Price becomes Price > 5, so only the right side can be a literal.
    if (!l.isColumn() && r.isColumn()) {
        std::swap(l, r);
        op = flipOp(op);
    }
    out.op = op;
    auto columnOf = [&](const FilterOperand& o) {
        // Filter texts find columns without regard to case; an unknown name is a filter error.
        const int c = colByLower.value(o.text.toLower(), -1);
        if (c < 0) ThrowFilterError(text, Format("поле [%s] не найдено в таблице [%s]", o.text, name));
        return c;
    };
    if (!l.isColumn()) {  // two literals: a constant
        out.mode = Mode::Const;
        // Two literals are compared once, here: as numbers only when both are numbers, otherwise
        // as texts.
        if (l.isNumber() && r.isNumber())
            out.constResult = applyOp(op, l.number, r.number);
        else
            out.constResult = applyTextOp(op, l.text, r.text);
        return out;
    }
    out.lcol = columnOf(l);
    const ColumnType lt = cols[size_t(out.lcol)].type;
    if (r.isColumn()) {
        out.rcol = columnOf(r);
        const ColumnType rt = cols[size_t(out.rcol)].type;
        // A text column can only be compared with another text column.
        if ((lt == ColumnType::Text) != (rt == ColumnType::Text))
            ThrowFilterError(text, Format("поля [%s] и [%s] нельзя сравнивать", l.text, r.text));
        if (lt == ColumnType::Text)
            out.mode = Mode::TextCol;
        else if (lt == ColumnType::Integer && rt == ColumnType::Integer)
            out.mode = Mode::IntCol;
        else
            out.mode = Mode::NumCol;
        return out;
    }
    // A text column is compared with the literal's text as written, case-sensitively.
    if (lt == ColumnType::Text) {
        out.mode = Mode::TextConst;
        out.tval = r.text;
        return out;
    }
    double number = r.number;
    if (r.kind == FilterOperand::Kind::Text) {
        // A blank literal against a number column means 0, the value of a blank cell.
        if (r.text.trimmed().isEmpty()) {
            number = 0;  // '' against a number is the blank value
        } else if (!parseNumber(r.text, number) || !std::isfinite(number)) {
            ThrowFilterError(text, Format("значение '%s' поля [%s] не является числом", r.text, l.text));
        }
    }
    if (lt == ColumnType::Integer && r.kind == FilterOperand::Kind::Integer) {
        out.mode = Mode::IntConst;
        out.ival = r.integer;
    } else if (lt == ColumnType::Integer && isIntegral(number)) {
        out.mode = Mode::IntConst;
        out.ival = static_cast<int64_t>(number);
    } else {
        out.mode = Mode::NumConst;
        out.rval = number;
    }
    return out;
}

// Builds the index key a comparison with a literal would look up, in the same encoding as
// appendValueKey. Column -1 marks a comparison that no index can answer.
Equality CatalogTable::Impl::equalityOf(const CNode& n) const {
    Equality e;
    e.column = n.lcol;
    switch (n.mode) {
        case Mode::IntConst:
            appendIntKey(e.key, n.ival);
            break;
        case Mode::TextConst:
            appendTextKey(e.key, n.tval);
            break;
        case Mode::NumConst:
            if (cols[size_t(n.lcol)].type == ColumnType::Integer)
                e.impossible = true;  // an integer column never equals a fraction
            else
                appendRealKey(e.key, n.rval);
            break;
        default:
            e.column = -1;
    }
    return e;
}

std::shared_ptr<const CompiledFilter> CatalogTable::Impl::compile(const QString& text) const {
    auto it = compiled.constFind(text);
    // Compiled filters are shared by their text until the table's columns change or the cache
    // fills.
    if (it != compiled.constEnd()) return it.value();
    std::shared_ptr<const FilterExpression> parsed = ParseFilter(text);
    auto result = std::make_shared<CompiledFilter>();
    result->empty = parsed->Empty;
    if (!parsed->Empty) {
        result->root = compileNode(parsed->Root, text);
        // Only an equality of a column with a literal, at the root or directly under a root And,
        // must hold for every passing row, so only those may narrow the search. Under an Or they
        // cannot.
        auto consider = [&](const CNode& n) {
            if (n.kind == FilterNode::Kind::Compare && n.op == FilterOp::Eq && n.lcol >= 0 && n.rcol < 0) {
                Equality e = equalityOf(n);
                if (e.column >= 0) result->equalities.push_back(std::move(e));
            }
        };
        if (result->root.kind == FilterNode::Kind::And)
            for (const auto& child : result->root.children)
                consider(child);
        else
            consider(result->root);
    }
    // At the limit (1024) the whole cache is dropped rather than one entry at a time.
    if (compiled.size() >= kCompiledCacheLimit) compiled.clear();
    compiled.insert(text, result);
    return result;
}

bool CatalogTable::Impl::eval(const CNode& n, int r) const {
    switch (n.kind) {
        // And stops at its first false child, Or at its first true one.
        case FilterNode::Kind::And:
            for (const auto& c : n.children)
                if (!eval(c, r)) return false;
            return true;
        case FilterNode::Kind::Or:
            for (const auto& c : n.children)
                if (eval(c, r)) return true;
            return false;
        case FilterNode::Kind::Compare:
            break;
    }
    // Null cells take part with their stored 0 or empty text.
    const size_t row = size_t(r);
    switch (n.mode) {
        case Mode::IntConst: {
            const ColumnData& c = cols[size_t(n.lcol)];
            return applyOp(n.op, c.ints[row], n.ival);
        }
        case Mode::NumConst: {
            const ColumnData& c = cols[size_t(n.lcol)];
            const double v = c.type == ColumnType::Integer ? double(c.ints[row]) : c.reals[row];
            return applyOp(n.op, v, n.rval);
        }
        case Mode::TextConst:
            return applyTextOp(n.op, cols[size_t(n.lcol)].texts[row], n.tval);
        case Mode::IntCol:
            return applyOp(n.op, cols[size_t(n.lcol)].ints[row], cols[size_t(n.rcol)].ints[row]);
        case Mode::NumCol: {
            const ColumnData& a = cols[size_t(n.lcol)];
            const ColumnData& b = cols[size_t(n.rcol)];
            const double x = a.type == ColumnType::Integer ? double(a.ints[row]) : a.reals[row];
            const double y = b.type == ColumnType::Integer ? double(b.ints[row]) : b.reals[row];
            return applyOp(n.op, x, y);
        }
        case Mode::TextCol:
            return applyTextOp(n.op, cols[size_t(n.lcol)].texts[row], cols[size_t(n.rcol)].texts[row]);
        case Mode::Const:
            return n.constResult;
    }
    return false;
}

std::vector<int> CatalogTable::Impl::filter(const CompiledFilter& f) const {
    std::vector<int> out;
    // An empty filter passes every row, in table order.
    if (f.empty) {
        out.resize(size_t(rows()));
        std::iota(out.begin(), out.end(), 0);
        return out;
    }
    const std::vector<int>* best = nullptr;
    for (const Equality& e : f.equalities) {
        // An impossible equality, or a key with no bucket, means no row can pass, without
        // evaluating any.
        if (e.impossible) return out;
        const HashIndex& idx = index({e.column});
        auto it = idx.buckets.find(e.key);
        if (it == idx.buckets.end()) return out;
        // The smallest bucket wins. For example, with A = 1 matching 500 rows and B = 'x' matching
        // 3, only those 3 rows are evaluated.
        if (!best || it->second.size() < best->size()) best = &it->second;
    }
    if (best) {
        // Each candidate is still checked against the whole filter, since the bucket proves only
        // one equality. The output stays in ascending row order.
        for (int r : *best)
            if (eval(f.root, r)) out.push_back(r);
        return out;
    }
    for (int r = 0; r < rows(); ++r)
        if (eval(f.root, r)) out.push_back(r);
    return out;
}

bool CatalogTable::Impl::passesPermanent(int r) const {
    // No permanent filter, or an empty one, lets every row through.
    return !permanent || permanent->empty || eval(permanent->root, r);
}

int CatalogTable::Locate(const QString& columns, const QVariantList& values) const {
    d->requireOpen();
    Impl::RecentLocate* recent = nullptr;
    // A list seen recently reuses its resolved columns and index without hashing the text.
    for (Impl::RecentLocate& r : d->recentLocates)
        if (r.index && r.columns == columns) {
            recent = &r;
            break;
        }
    if (!recent) {
        auto it = d->columnLists.constFind(columns);
        // Resolved column lists are cached by their text until the columns change.
        if (it == d->columnLists.constEnd()) it = d->columnLists.insert(columns, d->resolveColumns(columns));
        const std::vector<int>& cs = it.value();
        if (cs.empty() || size_t(values.size()) != cs.size())
            d->fail(
                Format("Неверный поиск в таблице [%s]: поля [%s], значений %d", d->name, columns, int(values.size())));
        const HashIndex& idx = d->index(cs);
        // The four slots are reused in turn, so the fifth distinct list replaces the first.
        recent = &d->recentLocates[d->nextRecentLocate++ % std::size(d->recentLocates)];
        *recent = Impl::RecentLocate{columns, cs, &idx};
    }
    const std::vector<int>& cs = recent->resolved;
    // Checked again because a recent hit skips the check above.
    if (size_t(values.size()) != cs.size())
        d->fail(Format("Неверный поиск в таблице [%s]: поля [%s], значений %d", d->name, columns, int(values.size())));
    // One key buffer for every look-up: keys of long texts need no allocation each time.
    thread_local std::string key;
    key.clear();
    for (size_t i = 0; i < cs.size(); ++i)
        if (!d->appendValueKey(key, cs[i], values[qsizetype(i)])) return -1;
    auto found = recent->index->buckets.find(key);
    // The first matching row in table order, or -1.
    return found == recent->index->buckets.end() ? -1 : found->second.front();
}

// With any option set, every row is scanned in order. Text columns honour case-insensitivity and
// prefix matching, while other columns must match exactly by key. An empty prefix matches any
// text.
int CatalogTable::Locate(const QString& columns, const QVariantList& values, int options) const {
    if (options == 0) return Locate(columns, values);
    d->requireOpen();
    const std::vector<int> cs = d->resolveColumns(columns);
    if (cs.empty() || size_t(values.size()) != cs.size())
        d->fail(Format("Неверный поиск в таблице [%s]: поля [%s], значений %d", d->name, columns, int(values.size())));
    const Qt::CaseSensitivity cse = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = (options & loPartialKey) != 0;
    std::vector<std::string> numericKeys(cs.size());
    std::vector<QString> texts(cs.size());
    for (size_t i = 0; i < cs.size(); ++i) {
        if (d->cols[size_t(cs[i])].type == ColumnType::Text) {
            texts[i] = values[qsizetype(i)].isNull() ? QString() : variantToText(values[qsizetype(i)]);
        } else if (!d->appendValueKey(numericKeys[i], cs[i], values[qsizetype(i)])) {
            return -1;
        }
    }
    std::string key;
    for (int r = 0; r < d->rows(); ++r) {
        bool match = true;
        for (size_t i = 0; i < cs.size() && match; ++i) {
            const ColumnData& c = d->cols[size_t(cs[i])];
            if (c.type == ColumnType::Text) {
                const QString& v = c.texts[size_t(r)];
                match = partial ? v.startsWith(texts[i], cse) : v.compare(texts[i], cse) == 0;
            } else {
                key.clear();
                d->appendCellKey(key, cs[i], r);
                match = key == numericKeys[i];
            }
        }
        if (match) return r;
    }
    return -1;
}

std::vector<int> CatalogTable::Filter(const QString& expression) const {
    d->requireOpen();
    const auto kept = d->filtered.constFind(expression);
    if (kept != d->filtered.constEnd()) return kept.value();
    std::vector<int> rows = d->filter(*d->compile(expression));
    // Only answers of at most 256 rows are kept. When adding one would pass 65536 rows in all, or
    // the cache already holds 1024 answers, the whole cache is dropped first. Any change to the
    // rows clears it through invalidate.
    if (rows.size() <= kFilteredAnswerLimit) {
        if (d->filteredRows + rows.size() > kFilteredRowsLimit || d->filtered.size() >= kCompiledCacheLimit) {
            d->filtered.clear();
            d->filteredRows = 0;
        }
        d->filteredRows += rows.size();
        d->filtered.insert(expression, rows);
    }
    return rows;
}

int CatalogTable::FilterCount(const QString& expression) const {
    // Goes through Filter, so counts share its cached answers.
    return int(Filter(expression).size());
}

}  // namespace qx
