#pragma once

#include "data/local/board_list_model.h"
#include "data/local/clip_list_model.h"
#include "data/local/live_query.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

class AppDatabase;

// The live lists of one engine's database, made on first use. The fixed lists live as long as
// this object; a keyed list (by kind, by board, a search) lives while someone holds it, and asking
// again while it lives gives the same list. Every paged list follows the page limit.
class ClipLists : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultPageLimit = 500;

    explicit ClipLists(AppDatabase &database, QObject *parent = nullptr);
    ~ClipLists() override;

    int pageLimit() const { return pageLimit_; }
    // Re-runs every paged list with the new limit.
    void setPageLimit(int limit);

    ClipListModel *allItems();
    ClipListModel *pinnedItems();
    ClipListModel *vaultItems();
    ClipListModel *hiddenItems();
    ClipListModel *trashedItems();
    std::shared_ptr<ClipListModel> itemsByType(ClipboardItemType type);
    std::shared_ptr<ClipListModel> itemsByBoard(const QString &boardId);

    BoardListModel *boards();
    BoardListModel *trashedBoards();
    LiveQuery<QHash<QString, int>> *boardCounts();
    // Counts from local midnight of the day it was made; resetTodayCount() makes it anew.
    LiveQuery<int> *todayCount();
    void resetTodayCount() { todayCount_.reset(); }

    // One run of a search; not re-run on database changes.
    std::shared_ptr<ClipListModel> search(const QString &query);
    // The newest copies for the quick-search overlay.
    std::shared_ptr<ClipListModel> quickSearchRecentCopied();
    // Nothing (a source that never runs) for a blank query; else one search without vault clips and
    // the sensitive kinds.
    std::shared_ptr<ClipListModel> quickSearchResults(const QString &query);

signals:
    void pageLimitChanged();

private:
    using Watch = std::function<LiveQueryPtr<QList<ClipboardItem>>(int)>;
    ClipListModel *paged(std::unique_ptr<ClipListModel> &slot, Watch watch);
    std::shared_ptr<ClipListModel> pagedShared(Watch watch);
    std::shared_ptr<ClipListModel> oneRun(std::function<QList<ClipboardItem>()> fetch, bool runs = true);
    template <typename Make>
    std::shared_ptr<ClipListModel> keyed(std::map<QString, std::weak_ptr<ClipListModel>> &family, const QString &key, Make make);

    AppDatabase &database_;
    int pageLimit_ = defaultPageLimit;
    std::unique_ptr<ClipListModel> allItems_, pinnedItems_, vaultItems_, hiddenItems_, trashedItems_;
    std::unique_ptr<BoardListModel> boards_, trashedBoards_;
    LiveQueryPtr<QHash<QString, int>> boardCounts_;
    LiveQueryPtr<int> todayCount_;
    std::map<QString, std::weak_ptr<ClipListModel>> byType_, byBoard_, searches_, quickSearches_;
    std::weak_ptr<ClipListModel> quickSearchRecent_;
};
