/*
 * Lays out cards by keeping each card's column, top and height, each column's running bottom, and
 * the indices of each column's cards in list order. append extends all three, height reads the
 * bottoms, and indicesWithin binary-searches each column's index list. reset must size the
 * per-column vectors before append indexes them.
 */
#include "features/shell/dashboard/masonry_layout.h"

#include <algorithm>

void MasonryLayout::reset(int columns, qreal gap)
{
    gap_ = gap;
    places_.clear();
    // A column count of zero or less still gives one column, so append always finds a shortest
    // column.
    bottoms_.assign(size_t(std::max(1, columns)), 0);
    byColumn_.assign(bottoms_.size(), {});
}

void MasonryLayout::append(qreal height)
{
    const auto shortest = std::min_element(bottoms_.begin(), bottoms_.end());
    const int column = int(shortest - bottoms_.begin());
    places_.push_back({column, *shortest, height});
    *shortest += height + gap_;
    byColumn_[size_t(column)].push_back(count() - 1);
}

qreal MasonryLayout::height() const
{
    qreal end = 0;
    for (size_t column = 0; column < bottoms_.size(); ++column) {
        // Each bottom carries one trailing gap, which is taken off here. Empty columns are
        // skipped, so with no cards the height is 0.
        if (!byColumn_[column].empty())
            end = std::max(end, bottoms_[column] - gap_);
    }
    return end;
}

std::pair<int, int> MasonryLayout::indicesWithin(qreal top, qreal bottom) const
{
    int first = count();
    int last = -1;
    for (const auto &indices : byColumn_) {
        // A column's cards go down in list order, so its cards in view are one run.
        const auto from = std::partition_point(indices.begin(), indices.end(), [&](int index) {
            return places_[size_t(index)].y + places_[size_t(index)].height <= top;
        });
        const auto to = std::partition_point(from, indices.end(), [&](int index) { return places_[size_t(index)].y < bottom; });
        if (from == to)
            continue;
        first = std::min(first, *from);
        last = std::max(last, *(to - 1));
    }
    if (last < 0)
        return {0, -1};
    return {first, last};
}
