/*
 * Makes and keeps the list models over one database, each on its first request. Fixed lists are
 * owned here in unique pointers. Kind, board and search lists are handed out as shared pointers
 * and remembered by weak pointers, so a live one is reused and a released one is built again. Each
 * paged list re-runs its watch function at the new limit whenever pageLimitChanged() fires.
 */
#include "data/local/clip_lists.h"

#include "data/local/app_database.h"
#include "data/local/board_dao.h"
#include "data/local/clipboard_dao.h"
#include "data/local/sqlite_connection.h"

ClipLists::ClipLists(AppDatabase &database, QObject *parent) : QObject(parent), database_(database)
{
}

ClipLists::~ClipLists() = default;

void ClipLists::setPageLimit(int limit)
{
    // An unchanged limit emits nothing, so no list re-runs its query.
    if (limit == pageLimit_)
        return;
    pageLimit_ = limit;
    emit pageLimitChanged();
}

ClipListModel *ClipLists::paged(std::unique_ptr<ClipListModel> &slot, Watch watch)
{
    if (!slot) {
        slot = std::make_unique<ClipListModel>();
        // rewatch moves the model to a new query at the current limit. The model is the
        // connection's context, so the connection ends when the model does.
        auto rewatch = [this, list = slot.get(), watch] { list->setSource(watch(pageLimit_)); };
        connect(this, &ClipLists::pageLimitChanged, slot.get(), rewatch);
        rewatch();
    }
    return slot.get();
}

std::shared_ptr<ClipListModel> ClipLists::pagedShared(Watch watch)
{
    auto model = std::make_shared<ClipListModel>();
    auto rewatch = [this, list = model.get(), watch] { list->setSource(watch(pageLimit_)); };
    // The connection is tied to the model, so releasing the last holder also drops it.
    connect(this, &ClipLists::pageLimitChanged, model.get(), rewatch);
    rewatch();
    return model;
}

std::shared_ptr<ClipListModel> ClipLists::oneRun(std::function<QList<ClipboardItem>()> fetch, bool runs)
{
    auto model = std::make_shared<ClipListModel>();
    // This query names no tables, and when runs is false it is given no fetch function at all.
    model->setSource(std::make_shared<LiveQuery<QList<ClipboardItem>>>(&database_.connection(), QSet<QString>{},
                                                                      runs ? std::move(fetch) : nullptr));
    return model;
}

template <typename Make>
std::shared_ptr<ClipListModel> ClipLists::keyed(std::map<QString, std::weak_ptr<ClipListModel>> &family,
                                               const QString &key, Make make)
{
    // operator[] adds an empty entry for a new key, and lock() on an empty or expired entry gives
    // null. Entries of released lists stay in the map until their key is asked for again.
    if (auto alive = family[key].lock())
        return alive;
    std::shared_ptr<ClipListModel> made = make();
    family[key] = made;
    return made;
}

ClipListModel *ClipLists::allItems()
{
    return paged(allItems_, [this](int limit) { return database_.clipboardDao().watchAllItems(limit); });
}

ClipListModel *ClipLists::pinnedItems()
{
    return paged(pinnedItems_, [this](int limit) { return database_.clipboardDao().watchPinnedItems(limit); });
}

ClipListModel *ClipLists::vaultItems()
{
    return paged(vaultItems_, [this](int limit) { return database_.clipboardDao().watchVaultItems(limit); });
}

ClipListModel *ClipLists::hiddenItems()
{
    return paged(hiddenItems_, [this](int limit) { return database_.clipboardDao().watchHiddenItems(limit); });
}

ClipListModel *ClipLists::trashedItems()
{
    return paged(trashedItems_, [this](int limit) { return database_.clipboardDao().watchTrashedItems(limit); });
}

std::shared_ptr<ClipListModel> ClipLists::itemsByType(ClipboardItemType type)
{
    return keyed(byType_, ClipboardItemTypes::name(type), [this, type] {
        // Keyed by the kind's stored name, so each kind has at most one live list.
        return pagedShared([this, type](int limit) { return database_.clipboardDao().watchItemsByType(type, limit); });
    });
}

std::shared_ptr<ClipListModel> ClipLists::itemsByBoard(const QString &boardId)
{
    return keyed(byBoard_, boardId, [this, boardId] {
        return pagedShared([this, boardId](int limit) { return database_.boardDao().watchItemsByBoard(boardId, limit); });
    });
}

BoardListModel *ClipLists::boards()
{
    if (!boards_)
        boards_ = std::make_unique<BoardListModel>(database_.boardDao().watchAllBoards());
    return boards_.get();
}

BoardListModel *ClipLists::trashedBoards()
{
    if (!trashedBoards_)
        trashedBoards_ = std::make_unique<BoardListModel>(database_.boardDao().watchTrashedBoards());
    return trashedBoards_.get();
}

LiveQuery<QHash<QString, int>> *ClipLists::boardCounts()
{
    if (!boardCounts_)
        boardCounts_ = database_.boardDao().watchBoardCounts();
    return boardCounts_.get();
}

LiveQuery<int> *ClipLists::todayCount()
{
    // After resetTodayCount() the pointer is empty, so the next call makes a new query.
    if (!todayCount_)
        todayCount_ = database_.clipboardDao().watchTodayCount();
    return todayCount_.get();
}

std::shared_ptr<ClipListModel> ClipLists::search(const QString &query)
{
    // Keyed by the exact query text: "foo" and "foo " are separate searches, while asking for
    // "foo" again while the first list is held gives the same list.
    return keyed(searches_, query, [this, query] {
        return oneRun([dao = &database_.clipboardDao(), query] { return dao->searchItems(query); });
    });
}

std::shared_ptr<ClipListModel> ClipLists::quickSearchRecentCopied()
{
    // Reused the same way as keyed() does, but for a single list.
    if (auto alive = quickSearchRecent_.lock())
        return alive;
    auto model = std::make_shared<ClipListModel>();
    model->setSource(database_.clipboardDao().watchLatestCopiedForQuickSearch());
    quickSearchRecent_ = model;
    return model;
}

std::shared_ptr<ClipListModel> ClipLists::quickSearchResults(const QString &query)
{
    return keyed(quickSearches_, query, [this, query] {
        // A blank or whitespace-only query builds a model whose source never fetches.
        return oneRun([dao = &database_.clipboardDao(), query] { return dao->searchForQuickSearch(query); },
                      !query.trimmed().isEmpty());
    });
}
