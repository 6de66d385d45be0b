/*
 * Applies precomputed highlight runs to a document in slices. show() turns each scope into a
 * character format. formatSlice() then rehighlights blocks for about 4 ms per event-loop turn and
 * reschedules itself through a zero-interval single-shot timer until none are left, then emits
 * completed().
 */
#include "core/highlight/code_formatter.h"

#include "core/highlight/token_colours.h"

#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {
constexpr int sliceMilliseconds = 4;
}

CodeFormatter::CodeFormatter(QObject *parent) : QSyntaxHighlighter(parent)
{
    slice_.setSingleShot(true);
    slice_.setInterval(0);
    connect(&slice_, &QTimer::timeout, this, &CodeFormatter::formatSlice);
}

void CodeFormatter::show(HighlightedCodePtr code, bool dark)
{
    code_ = std::move(code);
    formats_.clear();
    if (code_) {
        for (const QString &scope : code_->scopes) {
            QTextCharFormat format;
            format.setForeground(token_colours::colourFor(scope, dark));
            formats_.append(format);
        }
    }
    // Restarts from the first block, so a second show() recolours the whole document.
    next_ = document() ? document()->firstBlock() : QTextBlock();
    formatSlice();
}

void CodeFormatter::clear()
{
    code_.reset();
    formats_.clear();
    next_ = QTextBlock();
    slice_.stop();
}

void CodeFormatter::formatSlice()
{
    if (!document())
        return;
    QElapsedTimer elapsed;
    elapsed.start();
    // One edit for the slice: the text item lays out and redraws once, not once per line.
    QTextCursor edit(document());
    edit.beginEditBlock();
    // At least one block is formatted per slice because the timer has just started; the time limit
    // is checked only between blocks.
    while (next_.isValid() && elapsed.elapsed() < sliceMilliseconds) {
        const QTextBlock block = next_;
        next_ = next_.next();
        rehighlightBlock(block);
    }
    edit.endEditBlock();
    if (next_.isValid())
        slice_.start();
    else if (code_)
        emit completed();
}

void CodeFormatter::highlightBlock(const QString &text)
{
    if (!code_)
        return;
    const int blockStart = currentBlock().position();
    const int blockEnd = blockStart + int(text.size());
    const qsizetype first = code_->runAt(blockStart);
    if (first < 0)
        return; // past the highlighted code (the ellipsis of a cut text)
    for (qsizetype i = first; i < code_->runs.size(); ++i) {
        const CodeRun &run = code_->runs.at(i);
        if (run.start >= blockEnd)
            break;
        // Runs with a negative scope get no format, and runs that end at or before the block's
        // start are skipped.
        if (run.scope < 0 || run.start + run.length <= blockStart)
            continue;
        // Clips the run to the block: a run over 10..30 and a block over 20..25 give setFormat(0,
        // 5).
        const int from = std::max(run.start, blockStart);
        const int to = std::min(run.start + run.length, blockEnd);
        // QList::value gives an empty format for a scope index outside formats_.
        setFormat(from - blockStart, to - from, formats_.value(run.scope));
    }
}
