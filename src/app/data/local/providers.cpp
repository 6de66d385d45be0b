/*
 * Defines the providers that each engine's scope resolves. Everything rests on
 * appDatabaseProvider, which throws until a scope overrides it. The DAO providers hand out
 * pointers into that database, and the list providers wrap the DAOs' live queries in ClipListModel
 * or BoardListModel objects. Paged lists also read pageLimitProvider and re-watch when it changes,
 * while the search providers build one-shot queries that ignore table writes.
 */
#include "data/local/providers.h"

#include "data/local/sqlite_connection.h"

using state::Scope;
using ItemsQuery = ClipboardDao::ItemsQuery;

namespace {

// A paged clip list: follows the page limit, re-watching with the new limit when it changes.
template <typename Dao>
std::shared_ptr<ClipListModel> pagedList(Scope &scope, const state::Provider<Dao> &daoProvider,
                                         std::function<ItemsQuery(Dao &, int)> watch)
{
    auto limit = scope.get(pageLimitProvider);
    auto dao = scope.get(daoProvider);
    auto model = std::make_shared<ClipListModel>();
    // The lambda holds the DAO by shared_ptr so it stays alive, but holds the model and the limit
    // only as raw pointers. Connecting with the model as context removes the link once the model
    // is destroyed. Changing the limit from 500 to 1000 runs watch with 1000 and hands that new
    // query to the model.
    auto rewatch = [list = model.get(), limit = limit.get(), dao, watch] { list->setSource(watch(*dao, limit->value())); };
    QObject::connect(limit.get(), &state::SettableBase::valueChanged, model.get(), rewatch);
    // The first watch runs here, so the model has a source before anyone reads it.
    rewatch();
    return model;
}

std::shared_ptr<ClipListModel> clipList(Scope &scope, ItemsQuery::element_type::Fetch fetch, bool runs = true)
{
    auto database = scope.get(appDatabaseProvider);
    auto model = std::make_shared<ClipListModel>();
    // An empty table set means the query re-runs only on invalidate(). With runs false the fetch
    // is null, so the constructor skips its run and the query never gets a value.
    model->setSource(std::make_shared<LiveQuery<QList<ClipboardItem>>>(&database->connection(), QSet<QString>{},
                                                                      runs ? std::move(fetch) : nullptr));
    return model;
}

} // namespace

const state::Provider<AppDatabase> appDatabaseProvider{"appDatabaseProvider", [](Scope &) -> std::shared_ptr<AppDatabase> {
    throw state::MissingOverride("appDatabaseProvider must be overridden");
}};

const state::Provider<ClipboardDao> clipboardDaoProvider{"clipboardDaoProvider", [](Scope &scope) {
    auto database = scope.get(appDatabaseProvider);
    // This is an aliasing shared_ptr: it points at the DAO inside the database but shares the
    // database's ownership, so the database lives as long as any DAO holder does.
    return std::shared_ptr<ClipboardDao>(database, &database->clipboardDao());
}};

const state::Provider<BoardDao> boardDaoProvider{"boardDaoProvider", [](Scope &scope) {
    auto database = scope.get(appDatabaseProvider);
    return std::shared_ptr<BoardDao>(database, &database->boardDao());
}};

const state::Provider<state::Settable<int>> pageLimitProvider = state::settable<int>("pageLimitProvider", 500);

const state::Provider<ClipListModel> allItemsProvider{"allItemsProvider", [](Scope &scope) {
    return pagedList<ClipboardDao>(scope, clipboardDaoProvider, [](ClipboardDao &dao, int limit) { return dao.watchAllItems(limit); });
}};

const state::Provider<ClipListModel> pinnedItemsProvider{"pinnedItemsProvider", [](Scope &scope) {
    return pagedList<ClipboardDao>(scope, clipboardDaoProvider, [](ClipboardDao &dao, int limit) { return dao.watchPinnedItems(limit); });
}};

const state::Provider<ClipListModel> vaultItemsProvider{"vaultItemsProvider", [](Scope &scope) {
    return pagedList<ClipboardDao>(scope, clipboardDaoProvider, [](ClipboardDao &dao, int limit) { return dao.watchVaultItems(limit); });
}};

const state::Provider<ClipListModel> hiddenItemsProvider{"hiddenItemsProvider", [](Scope &scope) {
    return pagedList<ClipboardDao>(scope, clipboardDaoProvider, [](ClipboardDao &dao, int limit) { return dao.watchHiddenItems(limit); });
}};

const state::Provider<ClipListModel> trashedItemsProvider{"trashedItemsProvider", [](Scope &scope) {
    return pagedList<ClipboardDao>(scope, clipboardDaoProvider, [](ClipboardDao &dao, int limit) { return dao.watchTrashedItems(limit); });
}};

const state::Family<ClipListModel, ClipboardItemType> itemsByTypeProvider{
    "itemsByTypeProvider",
    [](Scope &scope, const ClipboardItemType &type) {
        return pagedList<ClipboardDao>(scope, clipboardDaoProvider,
                                       [type](ClipboardDao &dao, int limit) { return dao.watchItemsByType(type, limit); });
    },
    [](const ClipboardItemType &type) { return ClipboardItemTypes::name(type); }};

const state::Family<ClipListModel, QString> itemsByBoardProvider{"itemsByBoardProvider", [](Scope &scope, const QString &boardId) {
    return pagedList<BoardDao>(scope, boardDaoProvider,
                               [boardId](BoardDao &dao, int limit) { return dao.watchItemsByBoard(boardId, limit); });
}};

const state::Provider<BoardListModel> boardsProvider{"boardsProvider", [](Scope &scope) {
    return std::make_shared<BoardListModel>(scope.get(boardDaoProvider)->watchAllBoards());
}};

const state::Provider<BoardListModel> trashedBoardsProvider{"trashedBoardsProvider", [](Scope &scope) {
    return std::make_shared<BoardListModel>(scope.get(boardDaoProvider)->watchTrashedBoards());
}};

const state::Provider<LiveQuery<QHash<QString, int>>> boardCountsProvider{"boardCountsProvider", [](Scope &scope) {
    return scope.get(boardDaoProvider)->watchBoardCounts();
}};

const state::Provider<LiveQuery<int>> todayCountProvider{"todayCountProvider", [](Scope &scope) {
    return scope.get(clipboardDaoProvider)->watchTodayCount();
}};

const state::Family<ClipListModel, QString> searchProvider{"searchProvider", [](Scope &scope, const QString &query) {
    auto dao = scope.get(clipboardDaoProvider);
    // The fetch copies both the DAO pointer and the query text, so it keeps them for as long as
    // the model's query lives.
    return clipList(scope, [dao, query] { return dao->searchItems(query); });
}};

const state::Provider<ClipListModel> quickSearchRecentCopiedProvider{
    "quickSearchRecentCopiedProvider",
    [](Scope &scope) {
        auto model = std::make_shared<ClipListModel>();
        model->setSource(scope.get(clipboardDaoProvider)->watchLatestCopiedForQuickSearch());
        return model;
    },
    true};

const state::Family<ClipListModel, QString> quickSearchResultsProvider{
    "quickSearchResultsProvider", [](Scope &scope, const QString &query) {
        auto dao = scope.get(clipboardDaoProvider);
        // A query of only whitespace counts as blank: "  " trims to empty, so no search runs for
        // it.
        return clipList(scope, [dao, query] { return dao->searchForQuickSearch(query); },
                        !query.trimmed().isEmpty());
    }};
