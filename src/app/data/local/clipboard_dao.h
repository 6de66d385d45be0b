#pragma once

#include "core/records/clipboard_item.h"
#include "data/local/live_query.h"
#include "data/local/retention_period.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>

class AppDatabase;

// Which clips a list or a bulk selection holds; all given filters apply together. The query
// matches as searchItems does.
struct BulkSelectionFilter
{
    bool trashed = false;
    QList<ClipboardItemType> types;
    std::optional<QString> boardId;
    bool pinnedOnly = false;
    bool hiddenOnly = false;
    bool vaultOnly = false;
    bool notHidden = false;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    std::optional<QString> query;
};

// Every read and write of clips. Errors (DatabaseError, ImageStorageError) reach the caller;
// cloud-sync notices and usage events are started and never fail an operation.
class ClipboardDao
{
public:
    static constexpr qint64 trashLifetimeSeconds = 2592000;
    static constexpr int searchLimit = 200;
    static constexpr int quickSearchRecentLimit = 100;
    // Above this many index candidates a search walks the newest clips instead.
    static constexpr int searchCandidateLimit = 5000;

    explicit ClipboardDao(AppDatabase &database);

    using ItemsQuery = LiveQueryPtr<QList<ClipboardItem>>;
    ItemsQuery watchAllItems(int limit);
    ItemsQuery watchPinnedItems(int limit);
    ItemsQuery watchItemsByType(ClipboardItemType type, int limit);
    ItemsQuery watchVaultItems(int limit);
    ItemsQuery watchHiddenItems(int limit);
    ItemsQuery watchTrashedItems(int limit);
    // The newest clips that pass the filter (trashed ones by their time of deletion).
    ItemsQuery watchItemsMatching(const BulkSelectionFilter &filter, int limit);
    // Active clips that are neither in the vault nor of a sensitive kind: quick search pastes
    // without asking for the PIN.
    ItemsQuery watchLatestCopiedForQuickSearch();
    // Active clips captured since local midnight of the day the watch is made.
    LiveQueryPtr<int> watchTodayCount();

    // Up to 200 active clips whose text fields hold the query (ASCII letters in either case),
    // newest first, as summaries. "%", "_" and "\" in the query match themselves. A query of three
    // or more characters finds its candidates through the trigram index; the rule is the same.
    QList<ClipboardItem> searchItems(const QString &query, const QList<ClipboardItemType> &excludeTypes = {});
    // searchItems without vault clips and clips of the sensitive kinds.
    QList<ClipboardItem> searchForQuickSearch(const QString &query);
    // The same search reading every row: what searchItems must equal.
    QList<ClipboardItem> searchItemsByScan(const QString &query, const QList<ClipboardItemType> &excludeTypes = {});
    // The clips with the whole text where a summary holds only its start.
    QList<ClipboardItem> withWholeTexts(QList<ClipboardItem> items);
    QList<ClipboardItem> getActiveItemsBySourceApp(const QString &sourceApp);
    // The clips of the ids, in input order, duplicates and unknown ids left out.
    QList<ClipboardItem> getItemsByIds(const QStringList &ids);
    QList<ClipboardItem> getItemsForBulkSelection(const BulkSelectionFilter &filter);
    QSet<QString> getAllIds();

    // True when a row was inserted; false for a clip without content or a duplicate text, whose
    // existing row only has its capture time moved forward.
    bool insertItem(const ClipboardItem &item);
    void upsertRemoteItem(const ClipboardItem &item);
    // Runs work as one write transaction (a merge of many remote clips); rolled back when it throws.
    void transaction(const std::function<void()> &work);
    void updateOgData(const QString &id, const std::optional<QString> &title, const std::optional<QString> &description);
    void updateTags(const QString &id, const std::optional<QString> &tags);
    void updateType(const QString &id, ClipboardItemType type, const std::optional<QString> &colorHex,
                    const std::optional<QString> &detectedLanguage);
    void updateContent(const QString &id, const QString &text);
    // Throws when no clip has the id.
    void togglePin(const QString &id);
    void moveToVault(const QString &id);
    void moveFromVault(const QString &id);
    void deleteItem(const QString &id);
    void deleteItems(const QStringList &ids);
    void restoreItem(const QString &id);
    void permanentlyDeleteItem(const QString &id);
    void permanentlyDeleteItems(const QStringList &ids);
    // Copies the clips into a board (or none); returns how many were copied.
    int duplicateItems(const QStringList &ids, const std::optional<QString> &boardId);
    void markQuickSearchPasted(const QString &id);
    // Moves an active clip's capture time to now, as a copy of the same content does; false when no
    // active clip has the id.
    bool moveCaptureTimeForward(const QString &id);

    void purgeExpiredTrash();
    void purgeByRetention(RetentionPeriod period);

    // The LIKE pattern of a search query, with "\" as the escape character.
    static QString likePattern(const QString &query);
    // The index query that finds every row holding all trigrams of the query; empty for a query
    // of fewer than three characters.
    static QString trigramQuery(const QString &query);

private:
    ItemsQuery watchItems(const QString &where, int limit, std::vector<SqlValue> values = {},
                          const char *order = "captured_at");
    QList<ClipboardItem> search(const QString &from, const QString &condition, const QString &query,
                                const QList<ClipboardItemType> &excludeTypes, const QString &candidates = {});
    // The WHERE condition of a filter; its values are appended. useIndex narrows a query's
    // candidates through the trigram index.
    QString filterCondition(const BulkSelectionFilter &filter, std::vector<SqlValue> &values, bool useIndex);
    void setVault(const QString &id, bool vaulted);
    QList<ClipboardItem> searchActive(const QString &condition, const QString &query,
                                      const QList<ClipboardItemType> &excludeTypes);
    void trashByIds(const QStringList &ids);

    AppDatabase &database_;
};
