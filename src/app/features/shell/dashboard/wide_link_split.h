#pragma once

#include <QSortFilterProxyModel>

// Splits the clip list for the grid: when its first clip is a link, that clip is laid out alone
// at full width above the others. One split shows that first link (or nothing), the other the
// rest (or everything).
class WideLinkSplit : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    enum class Part { wideLink, rest };

    WideLinkSplit(Part part, QAbstractItemModel *clips, QObject *parent = nullptr);

    // Whether the list starts with a link.
    bool active() const { return active_; }

signals:
    void activeChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void follow();

    Part part_;
    int typeRole_ = -1;
    bool active_ = false;
};
