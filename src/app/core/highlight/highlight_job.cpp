/*
 * Splits code into parts that end at line breaks, parses each part through the runtime and
 * stitches the runs into one HighlightedCode. Offsets are shifted by the part's start, and scope
 * names are renumbered through scopeIndex_. A part whose parse ends inside a mode is retried from
 * the same offset with attemptLength_ doubled; attemptLength_ goes back to partLength_ after each
 * accepted part. Any failed parse turns the whole result into plain code.
 */
#include "core/highlight/highlight_job.h"

#include "core/highlight/highlight_js_runtime.h"

#include <algorithm>

HighlightJob::HighlightJob(QString grammarId, QString code, int partLength)
    : grammarId_(std::move(grammarId)), code_(std::move(code)), partLength_(std::max(1, partLength)),
      attemptLength_(partLength_)
{
    result_.code = code_;
    // Empty code is finished at once with no runs, so step never calls the runtime for it.
    if (code_.isEmpty())
        done_ = true;
}

int HighlightJob::cutAfter(int position) const
{
    if (position >= code_.size())
        return int(code_.size());
    // Searches forward from position for the next break. With position 2048 and a newline at 2100,
    // the part ends at 2101.
    const qsizetype lineEnd = code_.indexOf(u'\n', position);
    if (lineEnd >= 0 && lineEnd - position < partLength_)
        return int(lineEnd + 1);
    // A long line: cut after a blank or a separator close by, else where the part ends.
    for (int i = position; i > position - 256 && i > offset_; --i) {
        const QChar c = code_.at(i - 1);
        if (c.isSpace() || c == u',' || c == u';' || c == u'{' || c == u'}')
            return i;
    }
    return position;
}

bool HighlightJob::step(HighlightJsRuntime &runtime)
{
    if (done_)
        return true;
    const int end = cutAfter(offset_ + attemptLength_);
    const std::optional<HighlightJsRuntime::Piece> piece = runtime.highlight(grammarId_, code_.mid(offset_, end - offset_));
    if (!piece) {
        result_ = HighlightedCode::plain(code_);
        done_ = true;
        return true;
    }
    // The last part is accepted even when it ends inside a mode, because there is nothing left to
    // extend it with.
    if (!piece->topLevel && end < code_.size()) {
        attemptLength_ *= 2;
        return false;
    }
    for (const CodeRun &run : piece->runs) {
        int scope = -1;
        if (run.scope >= 0) {
            const QString &name = piece->scopes.at(run.scope);
            // Scope indices are local to each piece; mapping by name gives every scope one index
            // for the whole job.
            scope = scopeIndex_.value(name, -1);
            if (scope < 0) {
                scope = int(result_.scopes.size());
                result_.scopes.append(name);
                scopeIndex_.insert(name, scope);
            }
        }
        CodeRun shifted{offset_ + run.start, run.length, scope};
        // Neighbouring runs with the same scope merge, including across part boundaries.
        if (!result_.runs.isEmpty() && result_.runs.last().scope == scope)
            result_.runs.last().length += run.length;
        else
            result_.runs.append(shifted);
    }
    offset_ = end;
    attemptLength_ = partLength_;
    done_ = offset_ >= code_.size();
    if (done_)
        result_.runs.squeeze();
    return done_;
}
