/*
 * Holds keys_ and rows_ as parallel lists, with one entry per shown row. follow() attaches a live
 * query and calls the subclass's reload() now and on every changed(). reload() hands a result to
 * applyRows(), which first drops rows whose keys are gone, then inserts, moves and updates rows
 * until both lists match the new order.
 */
#include "data/local/keyed_list_model.h"

#include "data/local/live_query.h"

#include <QQmlEngine>
#include <QSet>

KeyedListModel::KeyedListModel(QObject *parent) : QAbstractListModel(parent)
{
    // The model's lifetime stays with its C++ owners, so the QML engine never deletes it when a
    // view lets go.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

KeyedListModel::~KeyedListModel() = default;

int KeyedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant KeyedListModel::data(const QModelIndex &index, int role) const
{
    if (role == KeyRole && index.isValid() && index.row() < count())
        return keys_[index.row()];
    // Roles after KeyRole index into the row: Qt::UserRole + 1 is column 0 and Qt::UserRole + 2 is
    // column 1.
    const int column = role - Qt::UserRole - 1;
    if (!index.isValid() || index.row() >= count() || column < 0 || column >= rows_[index.row()].size())
        return {};
    return rows_[index.row()][column];
}

QString KeyedListModel::keyAt(int row) const
{
    return row >= 0 && row < count() ? keys_[row] : QString();
}

int KeyedListModel::indexOfKey(const QString &key) const
{
    return int(keys_.indexOf(key));
}

void KeyedListModel::invalidate()
{
    if (source_)
        source_->invalidate();
}

void KeyedListModel::follow(std::shared_ptr<LiveQueryBase> source)
{
    // Dropping the old source's connections keeps a replaced query from reloading this model.
    if (source_)
        disconnect(source_.get(), nullptr, this, nullptr);
    source_ = std::move(source);
    connect(source_.get(), &LiveQueryBase::changed, this, [this] { reload(); });
    reload();
}

void KeyedListModel::removeMissing(const QList<QString> &keys)
{
    const QSet<QString> kept(keys.begin(), keys.end());
    // Walking backwards leaves the indexes of unvisited rows valid. With keys_ [a, b, c, d] and
    // only a and d kept, c and b go in one remove of rows 1 to 2; last then becomes 1, and the
    // loop goes on at row 0.
    for (int last = count() - 1; last >= 0; --last) {
        if (kept.contains(keys_[last]))
            continue;
        int first = last;
        while (first > 0 && !kept.contains(keys_[first - 1]))
            --first;
        beginRemoveRows({}, first, last);
        keys_.remove(first, last - first + 1);
        rows_.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }
}

void KeyedListModel::applyRows(const QList<QString> &keys, const QList<Row> &rows)
{
    const int before = count();
    removeMissing(keys);
    QSet<QString> shown(keys_.begin(), keys_.end());
    for (int i = 0; i < keys.size(); ++i) {
        if (i < count() && keys_[i] == keys[i]) {
            if (rows_[i] != rows[i]) {
                rows_[i] = rows[i];
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        if (!shown.contains(keys[i])) {
            // A run of new rows goes in with one insert.
            int end = i;
            while (end + 1 < keys.size() && !shown.contains(keys[end + 1]))
                ++end;
            beginInsertRows({}, i, end);
            for (int k = i; k <= end; ++k) {
                keys_.insert(k, keys[k]);
                rows_.insert(k, rows[k]);
            }
            endInsertRows();
            i = end;
            continue;
        }
        // Rows before i already hold keys[0..i-1], and row i holds a different key, so a key that
        // is still shown must sit after i.
        const int from = int(keys_.indexOf(keys[i], i + 1));
        beginMoveRows({}, from, from, {}, i);
        keys_.move(from, i);
        rows_.move(from, i);
        endMoveRows();
        if (rows_[i] != rows[i]) {
            rows_[i] = rows[i];
            emit dataChanged(index(i), index(i));
        }
    }
    // Fires only on a net change: one row removed and one inserted leave the count as it was.
    if (count() != before)
        emit countChanged();
}
