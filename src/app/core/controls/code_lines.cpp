/*
 * Turns the code into list rows for a QML view and styles each row from the highlighter's result.
 * rebuild runs on every change of code, language or line limit once the component is complete, and
 * resets the model: it cuts the shown text into rows, drops the old result and selection, and asks
 * the engine's highlighter, whose late results come through onReady. takeResult and setDark only
 * re-announce every row's styled text, and select re-announces the selection roles of the rows it
 * touches. Positions are offsets into shown_; columns count tabs out to their stops from the row's
 * start.
 */
#include "core/controls/code_lines.h"

#include "core/highlight/code_highlighter.h"
#include "core/highlight/code_languages.h"
#include "core/highlight/token_colours.h"
#include "core/qml/engine_singletons.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace {

// How many columns a character takes at a column: tabs reach the next tab stop, a carriage
// return (of a Windows line end) takes none.
int widthAt(QChar c, int column)
{
    // Example: a tab at column 5 takes 4 - 5 % 4 = 3 columns and ends at column 8; at column 4 it
    // takes a full 4.
    if (c == u'\t')
        return CodeLines::tabWidth - column % CodeLines::tabWidth;
    return c == u'\r' ? 0 : 1;
}

// Appends text to styled text: markup characters escaped, spaces kept (styled text would fold
// a run of them into one), tabs as spaces.
void appendEscaped(QString &out, QStringView text, int &column)
{
    for (QChar c : text) {
        const int width = widthAt(c, column);
        column += width;
        switch (c.unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u' ': out += u"&nbsp;"; break;
        case u'\t':
            for (int i = 0; i < width; ++i)
                out += u"&nbsp;";
            break;
        case u'\r': break;
        default: out += c;
        }
    }
}

} // namespace

CodeLines::CodeLines(QObject *parent) : QAbstractListModel(parent) {}

CodeLines::~CodeLines() = default;

void CodeLines::setCode(const QString &code)
{
    if (code_ == code)
        return;
    code_ = code;
    emit codeChanged();
    rebuild();
}

void CodeLines::setLanguage(const QString &language)
{
    if (language_ == language)
        return;
    language_ = language;
    emit languageChanged();
    rebuild();
}

void CodeLines::setLineLimit(int lineLimit)
{
    if (lineLimit_ == lineLimit)
        return;
    lineLimit_ = lineLimit;
    emit lineLimitChanged();
    rebuild();
}

void CodeLines::setDark(bool dark)
{
    if (dark_ == dark)
        return;
    dark_ = dark;
    emit darkChanged();
    if (result_) {
        pickColours();
        // Colour names are picked again at once, so only the styled text changes and highlighted
        // stays as it is.
        rowsChanged(0, count() - 1, {StyledTextRole});
    }
}

QColor CodeLines::defaultColour() const
{
    return token_colours::defaultColour(dark_);
}

qsizetype CodeLines::shownLength(const QString &code, int lineLimit)
{
    qsizetype end = lineLimit > 0 ? -1 : code.size();
    for (int line = 0; line < lineLimit && end < code.size(); ++line) {
        end = code.indexOf(u'\n', end + 1);
        if (end < 0)
            end = code.size();
    }
    return end;
}

QString CodeLines::shownText(const QString &code, int lineLimit)
{
    const qsizetype length = shownLength(code, lineLimit);
    // Trailing blank lines are not worth an ellipsis.
    if (QStringView(code).mid(length).trimmed().isEmpty())
        return code.left(length);
    return code.left(length) + u'…';
}

void CodeLines::componentComplete()
{
    complete_ = true;
    rebuild();
}

void CodeLines::rebuild()
{
    if (!complete_)
        return;
    // Count and columns share countChanged, so it is emitted after the reset only when either of
    // them moved.
    const int oldCount = count();
    const int oldColumns = columns_;
    beginResetModel();
    shown_ = shownText(code_, lineLimit_);
    // shown_ is parsedText_ with at most an ellipsis appended, so run positions for parsedText_
    // index shown_ directly.
    parsedText_ = code_.left(shownLength(code_, lineLimit_));
    splitRows();
    // The old result is dropped inside the reset, so the rebuilt rows are never styled with runs
    // of the previous text.
    result_.reset();
    // Read before clearing, so selectionChanged is emitted only when something was selected.
    const bool hadSelection = hasSelection();
    selectionStart_ = selectionEnd_ = 0;
    endResetModel();
    if (count() != oldCount || columns_ != oldColumns)
        emit countChanged();
    if (hadSelection)
        emit selectionChanged();
    setHighlighted(false);

    if (!highlighter_) {
        highlighter_ = EngineSingletons::get<CodeHighlighter>(qmlEngine(this));
        if (highlighter_)
            connect(highlighter_, &CodeHighlighter::ready, this, &CodeLines::onReady);
    }
    // A null result means the colours are not ready yet; takeResult ignores it and onReady asks
    // again later.
    if (highlighter_)
        takeResult(highlighter_->highlight(language_, parsedText_));
}

void CodeLines::splitRows()
{
    rows_.clear();
    columns_ = 0;
    qsizetype lineStart = 0;
    while (lineStart < shown_.size()) {
        qsizetype lineEnd = shown_.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = shown_.size();
        qsizetype start = lineStart;
        // A do loop, so an empty line still gets a row of length zero; a trailing line break adds
        // no row, and empty text gives none. Example: a 2500-character line becomes rows of 1024,
        // 1024 and 452.
        do {
            qsizetype end = std::min(lineEnd, start + maxRowLength);
            if (end < lineEnd && shown_.at(end - 1).isHighSurrogate())
                --end; // a character of two code units stays whole
            const Row row{start, int(end - start)};
            rows_.append(row);
            // Columns count from the row's start, so tab stops restart on each row of a split
            // line.
            columns_ = std::max(columns_, columnOf(row, end));
            start = end;
        } while (start < lineEnd);
        // The line break belongs to no row; it stays in shown_ as a gap of one between rows.
        lineStart = lineEnd + 1;
    }
}

void CodeLines::onReady(const QString &grammarId, const QString &code)
{
    if (result_ || code != parsedText_ || grammarId != code_languages::grammarFor(language_))
        return;
    takeResult(highlighter_->highlight(language_, parsedText_));
}

void CodeLines::takeResult(HighlightedCodePtr result)
{
    if (!result)
        return;
    result_ = std::move(result);
    pickColours();
    rowsChanged(0, count() - 1, {StyledTextRole});
    setHighlighted(true);
}

void CodeLines::pickColours()
{
    colourNames_.clear();
    const QColor plain = defaultColour();
    for (const QString &scope : result_->scopes) {
        const QColor colour = token_colours::colourFor(scope, dark_);
        // A scope coloured like plain text gets an empty name, which styledRow writes without a
        // font tag.
        colourNames_.append(colour == plain ? QString() : colour.name());
    }
}

void CodeLines::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    emit highlightedChanged();
}

void CodeLines::rowsChanged(int first, int last, const QList<int> &roles)
{
    // Clamping and skipping an empty range keeps dataChanged off invalid indexes, as when there
    // are no rows and count() - 1 is -1.
    last = std::min(last, count() - 1);
    if (first >= 0 && first <= last)
        emit dataChanged(index(first), index(last), roles);
}

int CodeLines::rowOf(qsizetype position) const
{
    auto after = std::upper_bound(rows_.cbegin(), rows_.cend(), position,
                                  [](qsizetype pos, const Row &row) { return pos < row.start; });
    // upper_bound finds the first row starting after the position, and the row before it holds it.
    // Example: rows starting at 0, 5 and 9 and position 7 give row 1; a line break falls to the
    // row it ends.
    return std::max(0, int(after - rows_.cbegin()) - 1);
}

int CodeLines::columnOf(const Row &row, qsizetype position) const
{
    int column = 0;
    for (qsizetype i = row.start; i < position; ++i)
        column += widthAt(shown_.at(i), column);
    return column;
}

QString CodeLines::rowText(int row) const
{
    if (row < 0 || row >= count())
        return {};
    QString text;
    int column = 0;
    for (QChar c : QStringView(shown_).mid(rows_[row].start, rows_[row].length)) {
        const int width = widthAt(c, column);
        column += width;
        if (c != u'\r')
            text += c == u'\t' ? QString(width, u' ') : QString(c);
    }
    return text;
}

int CodeLines::positionAt(int row, qreal column) const
{
    if (rows_.isEmpty())
        return 0;
    const Row &at = rows_[std::clamp(row, 0, count() - 1)];
    int columnHere = 0;
    for (qsizetype i = at.start; i < at.start + at.length; ++i) {
        const int width = widthAt(shown_.at(i), columnHere);
        // Returns the position before a character while the column is left of that character's
        // middle. Example: row "ab" at column 1.4 gives b's offset, since 1.4 < 1 + 0.5; a column
        // past every middle gives the row's end.
        if (column < columnHere + width / 2.0)
            return int(i);
        columnHere += width;
    }
    return int(at.start + at.length);
}

void CodeLines::select(int anchor, int position)
{
    const qsizetype start = std::clamp<qsizetype>(std::min(anchor, position), 0, shown_.size());
    const qsizetype end = std::clamp<qsizetype>(std::max(anchor, position), 0, shown_.size());
    if (start == selectionStart_ && end == selectionEnd_)
        return;
    const bool had = hasSelection();
    // Rows of both the old and the new selection are re-announced, so rows a shrinking selection
    // left are redrawn too.
    const int first = rowOf(had ? std::min(start, selectionStart_) : start);
    const int last = rowOf(had ? std::max(end, selectionEnd_) : end);
    selectionStart_ = start;
    selectionEnd_ = end;
    rowsChanged(first, last, {SelectionStartRole, SelectionEndRole});
    emit selectionChanged();
}

void CodeLines::selectAll()
{
    select(0, int(shown_.size()));
}

void CodeLines::clearSelection()
{
    select(0, 0);
}

QString CodeLines::selectedText() const
{
    // Selecting all of the shown text gives the whole code, with the lines a limit hides and
    // without the ellipsis.
    if (selectionStart_ == 0 && selectionEnd_ == shown_.size())
        return code_;
    return shown_.mid(selectionStart_, selectionEnd_ - selectionStart_);
}

void CodeLines::copy() const
{
    QGuiApplication::clipboard()->setText(hasSelection() ? selectedText() : code_);
}

int CodeLines::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant CodeLines::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = rows_[index.row()];
    const qsizetype rowEnd = row.start + row.length;
    switch (role) {
    case StyledTextRole:
        return styledRow(row);
    case SelectionStartRole:
    case SelectionEndRole: {
        const qsizetype from = std::max(selectionStart_, row.start);
        const qsizetype to = std::min(selectionEnd_, rowEnd);
        // The short-circuit keeps at() in range, since selectionEnd_ > rowEnd means rowEnd <
        // shown_.size(). A row cut from a long line has no break at its end.
        const bool lineEndSelected = selectionStart_ <= rowEnd && selectionEnd_ > rowEnd && shown_.at(rowEnd) == u'\n';
        if (from >= to && !lineEndSelected)
            return -1;
        if (role == SelectionStartRole)
            return columnOf(row, from);
        // Example: row "ab" at 0 to 2 with its break at 2 and selection 1 to 4 gives columns 1 and
        // 3. With only the break selected, from equals to at the row's end and the end is one
        // column past it.
        return columnOf(row, std::max(from, to)) + (lineEndSelected ? 1 : 0);
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> CodeLines::roleNames() const
{
    return {{StyledTextRole, "styledText"}, {SelectionStartRole, "selectionStart"}, {SelectionEndRole, "selectionEnd"}};
}

QString CodeLines::styledRow(const Row &row) const
{
    QString out;
    out.reserve(row.length * 2);
    int column = 0;
    const qsizetype rowEnd = row.start + row.length;
    const QStringView shown(shown_);
    qsizetype position = row.start;
    // Without a result run is -1, and the whole row is one plain piece.
    qsizetype run = result_ ? result_->runAt(int(position)) : -1;
    while (position < rowEnd) {
        qsizetype pieceEnd = rowEnd;
        QString colour;
        if (run >= 0 && run < result_->runs.size()) {
            const CodeRun &codeRun = result_->runs.at(run);
            // A piece ends at its run's end or the row's end, whichever is first; once the runs
            // are used up, the rest of the row is one plain piece.
            pieceEnd = std::min<qsizetype>(rowEnd, codeRun.start + codeRun.length);
            if (codeRun.scope >= 0)
                colour = colourNames_.value(codeRun.scope);
            ++run;
        }
        if (colour.isEmpty()) {
            // column carries across pieces, so tabs inside coloured runs still reach the right
            // stops.
            appendEscaped(out, shown.mid(position, pieceEnd - position), column);
        } else {
            out += u"<font color=\"";
            out += colour;
            out += u"\">";
            appendEscaped(out, shown.mid(position, pieceEnd - position), column);
            out += u"</font>";
        }
        position = pieceEnd;
    }
    return out;
}
