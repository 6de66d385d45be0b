/*
 * Splits the clip list on whether its first row is a link. follow recomputes active_ from row 0
 * after any change that could alter it, then re-runs the filter. While active, the wideLink part
 * accepts only row 0 and the rest part every other row.
 */
#include "features/shell/dashboard/wide_link_split.h"

WideLinkSplit::WideLinkSplit(Part part, QAbstractItemModel *clips, QObject *parent)
    : QSortFilterProxyModel(parent), part_(part)
{
    typeRole_ = clips->roleNames().key("type", -1);
    setSourceModel(clips);
    // Which row is first changes with every insertion, removal or move.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(clips, signal, this, &WideLinkSplit::follow);
    connect(clips, &QAbstractItemModel::rowsMoved, this, &WideLinkSplit::follow);
    connect(clips, &QAbstractItemModel::modelReset, this, &WideLinkSplit::follow);
    connect(clips, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from) {
        // A data change is followed only when its range starts at row 0, the one row whose type
        // decides the split.
        if (from.row() == 0)
            follow();
    });
    follow();
}

void WideLinkSplit::follow()
{
    const QAbstractItemModel *clips = sourceModel();
    const bool active = clips->rowCount() > 0 && clips->index(0, 0).data(typeRole_).toString() == QLatin1String("link");
    const bool changed = active != active_;
    active_ = active;
    invalidateRowsFilter();
    if (changed)
        emit activeChanged();
}

bool WideLinkSplit::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (part_ == Part::wideLink)
        return active_ && sourceRow == 0;
    return !active_ || sourceRow > 0;
}
