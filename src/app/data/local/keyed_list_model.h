#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariant>

#include <memory>

class LiveQueryBase;

// A list model over an observable query whose rows have unique keys (clip or board ids). A new
// result is applied as the difference to the shown rows: removes, inserts, moves and data
// changes, never a reset, so views keep their delegates and scroll positions.
class KeyedListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using Row = QList<QVariant>; // one value per role, in role order
    // The row's key. Subclasses name it in their roles ("clipId", "boardId") so a delegate can
    // take it as a required property: QML does not allow a property called "id".
    static constexpr int KeyRole = Qt::UserRole;

    explicit KeyedListModel(QObject *parent = nullptr);
    ~KeyedListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    int count() const { return int(keys_.size()); }
    // The key of a row, or an empty text outside the list.
    Q_INVOKABLE QString keyAt(int row) const;
    Q_INVOKABLE int indexOfKey(const QString &key) const;

    // Re-runs the query at once (after the other engine changed the database).
    Q_INVOKABLE void invalidate();

signals:
    void countChanged();

protected:
    // Shows the rows of a new result; keys must be unique.
    void applyRows(const QList<QString> &keys, const QList<Row> &rows);
    // Follows a query: reload() runs now and after every run of the query.
    void follow(std::shared_ptr<LiveQueryBase> source);
    virtual void reload() = 0;

private:
    void removeMissing(const QList<QString> &keys);

    QList<QString> keys_;
    QList<Row> rows_;
    std::shared_ptr<LiveQueryBase> source_;
};
