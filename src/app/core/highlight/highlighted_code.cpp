/*
 * Finds the run that holds a position by binary search over run starts, which must be in ascending
 * order.
 */
#include "core/highlight/highlighted_code.h"

#include <algorithm>

qsizetype HighlightedCode::runAt(int position) const
{
    if (position < 0 || position >= code.size())
        return -1;
    auto after = std::upper_bound(runs.cbegin(), runs.cend(), position,
                                  [](int pos, const CodeRun &run) { return pos < run.start; });
    // With runs starting at 0, 5 and 9, position 6 lands on the run at 9 and steps back to index
    // 1.
    return after == runs.cbegin() ? -1 : (after - runs.cbegin()) - 1;
}
