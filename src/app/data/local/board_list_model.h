#pragma once

#include "core/records/board.h"
#include "data/local/keyed_list_model.h"
#include "data/local/live_query.h"

// The boards of an observable query as a list model keyed by board id.
class BoardListModel : public KeyedListModel
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, CreatedAtRole, DeletedAtRole };

    explicit BoardListModel(LiveQueryPtr<QList<Board>> source, QObject *parent = nullptr);

    QList<Board> boards() const { return source_->value(); }
    QHash<int, QByteArray> roleNames() const override;

protected:
    void reload() override;

private:
    LiveQueryPtr<QList<Board>> source_;
};
