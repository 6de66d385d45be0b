#pragma once

#include "core/records/clipboard_item.h"
#include "data/local/live_query.h"

#include <functional>

// A list of clips made from another query's (or a fetch's) clips, kept up to date with it.
namespace FilteredQuery {

using Items = QList<ClipboardItem>;
using Keep = std::function<bool(const ClipboardItem &)>;

// The source's clips that keep says to keep; re-run whenever the source re-runs. (A query runs
// only over a connection: the source's.)
LiveQueryPtr<Items> of(SqliteConnection *connection, LiveQueryPtr<Items> source, Keep keep);
// A fetch's clips, fetched again after every write to the clips through the connection.
LiveQueryPtr<Items> fetched(SqliteConnection *connection, std::function<Items()> fetch, Keep keep = {});

} // namespace FilteredQuery
