#pragma once

#include "core/state/scope.h"
#include "data/local/app_database.h"
#include "data/local/board_dao.h"
#include "data/local/board_list_model.h"
#include "data/local/clip_list_model.h"
#include "data/local/clipboard_dao.h"

#include <QHash>

// The data holders of each engine's scope. Each entry overrides appDatabaseProvider with the
// database it opened:  scope.overrideUnowned(appDatabaseProvider, AppDatabase::getInstance(engine));
// The list holders are ClipListModel / BoardListModel objects for QML and C++ alike.

// Throws state::MissingOverride "appDatabaseProvider must be overridden" unless overridden.
extern const state::Provider<AppDatabase> appDatabaseProvider;
extern const state::Provider<ClipboardDao> clipboardDaoProvider;
extern const state::Provider<BoardDao> boardDaoProvider;

// Row limit of every paged list; setting it re-runs them all.
extern const state::Provider<state::Settable<int>> pageLimitProvider;

extern const state::Provider<ClipListModel> allItemsProvider;
extern const state::Provider<ClipListModel> pinnedItemsProvider;
extern const state::Provider<ClipListModel> vaultItemsProvider;
extern const state::Provider<ClipListModel> hiddenItemsProvider;
extern const state::Provider<ClipListModel> trashedItemsProvider;
extern const state::Family<ClipListModel, ClipboardItemType> itemsByTypeProvider;
extern const state::Family<ClipListModel, QString> itemsByBoardProvider;

extern const state::Provider<BoardListModel> boardsProvider;
extern const state::Provider<BoardListModel> trashedBoardsProvider;
extern const state::Provider<LiveQuery<QHash<QString, int>>> boardCountsProvider;
// Re-made with a new midnight boundary by scope.reset(todayCountProvider).
extern const state::Provider<LiveQuery<int>> todayCountProvider;

// One run of searchItems; not re-run on database changes.
extern const state::Family<ClipListModel, QString> searchProvider;
extern const state::Provider<ClipListModel> quickSearchRecentCopiedProvider;
// Nothing (a source that never runs) for a blank query; else one search without the sensitive kinds.
extern const state::Family<ClipListModel, QString> quickSearchResultsProvider;
