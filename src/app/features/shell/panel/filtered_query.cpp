/*
 * Builds live queries whose compute step filters clips through an optional keep predicate, reading
 * either another live query's current value or a fetch function's result.
 */
#include "features/shell/panel/filtered_query.h"

namespace FilteredQuery {

namespace {

Items kept(const Items &items, const Keep &keep)
{
    // An empty keep returns every item unfiltered.
    if (!keep)
        return items;
    Items result;
    for (const ClipboardItem &item : items) {
        if (keep(item))
            result.append(item);
    }
    return result;
}

} // namespace

LiveQueryPtr<Items> of(SqliteConnection *connection, LiveQueryPtr<Items> source, Keep keep)
{
    // A query of no tables runs when made and when told to; the source tells it.
    auto query = std::make_shared<LiveQuery<Items>>(connection, QSet<QString>{}, [source, keep] { return kept(source->value(), keep); });
    QObject::connect(source.get(), &LiveQueryBase::changed, query.get(), &LiveQueryBase::invalidate);
    return query;
}

LiveQueryPtr<Items> fetched(SqliteConnection *connection, std::function<Items()> fetch, Keep keep)
{
    // Naming the clips table makes this query re-run after writes to that table through the
    // connection.
    return std::make_shared<LiveQuery<Items>>(connection, QSet<QString>{QStringLiteral("clipboard_items_table")},
                                              [fetch = std::move(fetch), keep] { return kept(fetch(), keep); });
}

} // namespace FilteredQuery
