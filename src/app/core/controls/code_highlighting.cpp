/*
 * Keeps a QML text document filled with the shown part of the code and has the engine's code
 * highlighter colour it. Every change except dark goes through rebuild, which waits until the
 * component is complete and a document is set, puts in the plain text at once and asks for a
 * result. When none is there yet, the highlighter's ready signal brings onReady back to ask again.
 * The formatter applies a result to the document.
 */
#include "core/controls/code_highlighting.h"

#include "core/highlight/code_formatter.h"
#include "core/highlight/code_highlighter.h"
#include "core/highlight/code_languages.h"
#include "core/highlight/token_colours.h"

#include <QQuickTextDocument>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

CodeHighlighting::CodeHighlighting(QObject *parent) : QObject(parent), formatter_(new CodeFormatter(this))
{
    // highlighted turns true only once the formatter has applied the colours, not when the result
    // arrives.
    connect(formatter_, &CodeFormatter::completed, this, [this] { setHighlighted(true); });
}

CodeHighlighting::~CodeHighlighting() = default;

void CodeHighlighting::setDocument(QQuickTextDocument *document)
{
    if (document_ == document)
        return;
    document_ = document;
    formatter_->clear();
    formatter_->setDocument(document ? document->textDocument() : nullptr);
    emit documentChanged();
    rebuild();
}

void CodeHighlighting::setCode(const QString &code)
{
    if (code_ == code)
        return;
    code_ = code;
    emit codeChanged();
    rebuild();
}

void CodeHighlighting::setLanguage(const QString &language)
{
    if (language_ == language)
        return;
    language_ = language;
    emit languageChanged();
    rebuild();
}

void CodeHighlighting::setLineLimit(int lineLimit)
{
    if (lineLimit_ == lineLimit)
        return;
    lineLimit_ = lineLimit;
    emit lineLimitChanged();
    rebuild();
}

void CodeHighlighting::setDark(bool dark)
{
    if (dark_ == dark)
        return;
    dark_ = dark;
    emit darkChanged();
    // Without a result nothing is re-applied; a result still to come is shown with the dark_ read
    // at that time.
    if (result_) {
        setHighlighted(false);
        formatter_->show(result_, dark_);
    }
}

QColor CodeHighlighting::defaultColour() const
{
    return token_colours::defaultColour(dark_);
}

qsizetype CodeHighlighting::shownLength(const QString &code, int lineLimit)
{
    // Starting at -1 lets the first search begin at index 0. Example: "a\nb\nc" with limit 2 finds
    // the breaks at 1 and 3 and gives 3, that is "a\nb". A zero or negative limit skips the loop
    // and gives the whole length.
    qsizetype end = lineLimit > 0 ? -1 : code.size();
    for (int line = 0; line < lineLimit && end < code.size(); ++line) {
        end = code.indexOf(u'\n', end + 1);
        if (end < 0)
            end = code.size();
    }
    return end;
}

QString CodeHighlighting::shownText(const QString &code, int lineLimit)
{
    const qsizetype length = shownLength(code, lineLimit);
    // Trailing blank lines are not worth an ellipsis.
    if (QStringView(code).mid(length).trimmed().isEmpty())
        return code.left(length);
    return code.left(length) + u'…';
}

void CodeHighlighting::componentComplete()
{
    complete_ = true;
    rebuild();
}

void CodeHighlighting::rebuild()
{
    if (!complete_ || !document_)
        return;
    formatter_->clear();
    result_.reset();
    setHighlighted(false);

    QTextDocument *document = document_->textDocument();
    const QString shown = shownText(code_, lineLimit_);
    // With undo off, replacing the text keeps no undo history of it.
    document->setUndoRedoEnabled(false);
    document->setPlainText(shown);
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat spacing;
    spacing.setLineHeight(lineHeight * 100, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(spacing);

    // The document holds this text plus at most an ellipsis, so positions in the result fit the
    // document's text.
    parsedText_ = code_.left(shownLength(code_, lineLimit_));
    if (!highlighter_) {
        highlighter_ = CodeHighlighter::forEngine(qmlEngine(this));
        if (highlighter_)
            connect(highlighter_, &CodeHighlighter::ready, this, &CodeHighlighting::onReady);
    }
    if (!highlighter_)
        return;
    result_ = highlighter_->highlight(language_, parsedText_);
    if (result_)
        formatter_->show(result_, dark_);
}

void CodeHighlighting::onReady(const QString &grammarId, const QString &code)
{
    // Ignores a ready signal when a result is already held, when it is for other text than was
    // last asked for, or when it is for another grammar than the language's.
    if (result_ || code != parsedText_ || grammarId != code_languages::grammarFor(language_))
        return;
    result_ = highlighter_->highlight(language_, parsedText_);
    if (result_)
        formatter_->show(result_, dark_);
}

void CodeHighlighting::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    emit highlightedChanged();
}
