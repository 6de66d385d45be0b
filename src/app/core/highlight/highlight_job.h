#pragma once

#include "core/highlight/highlighted_code.h"

#include <QHash>

class HighlightJsRuntime;

// Highlights one piece of code a part at a time, so a long job can make way for short ones and
// every parse stays small (the engine copies a string's remainder at each end of a mode, which
// makes one parse of long code take time that grows with the square of its length).
//
// A part ends at a line break; it is accepted only when the parse ended outside every mode, so
// no string or comment is cut in two, else it is parsed again twice as long.
class HighlightJob
{
public:
    HighlightJob(QString grammarId, QString code, int partLength = defaultPartLength);

    // Parses the next part. Returns true when the job is done (see result()).
    bool step(HighlightJsRuntime &runtime);

    bool done() const { return done_; }
    qsizetype remaining() const { return done_ ? 0 : code_.size() - offset_; }
    // The runs once done; the code unstyled when any part failed to parse.
    const HighlightedCode &result() const { return result_; }

    // Long enough that a part usually ends outside every mode, short enough that the copies stay
    // small: parts of 1 to 2 KiB parse fastest (bench/highlight).
    static constexpr int defaultPartLength = 2048;

private:
    int cutAfter(int position) const;

    QString grammarId_;
    QString code_;
    int partLength_;
    int offset_ = 0;
    int attemptLength_;
    bool done_ = false;
    HighlightedCode result_;
    QHash<QString, int> scopeIndex_;
};
