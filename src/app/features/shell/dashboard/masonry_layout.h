#pragma once

#include <QtGlobal>

#include <utility>
#include <vector>

// Places cards of known heights in columns, top to bottom in list order: each card goes into the
// column that ends highest (the leftmost of equal ones). Appending cards leaves those already
// placed where they are.
class MasonryLayout
{
public:
    struct Place
    {
        int column = 0;
        qreal y = 0;
        qreal height = 0;
    };

    explicit MasonryLayout(int columns = 1, qreal gap = 0) { reset(columns, gap); }

    // Forgets every card; the next ones are laid out in `columns` columns (at least one) with
    // `gap` between cards of a column.
    void reset(int columns, qreal gap);
    void append(qreal height);

    int count() const { return int(places_.size()); }
    int columns() const { return int(bottoms_.size()); }
    const Place &place(int index) const { return places_[size_t(index)]; }
    // Down to the end of the longest column.
    qreal height() const;

    // The smallest run of indices holding every card that reaches into [top, bottom);
    // {0, -1} when none does.
    std::pair<int, int> indicesWithin(qreal top, qreal bottom) const;

private:
    qreal gap_ = 0;
    std::vector<Place> places_;
    std::vector<qreal> bottoms_; // where each column's next card goes
    std::vector<std::vector<int>> byColumn_;
};
