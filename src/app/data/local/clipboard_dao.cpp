/*
 * Reads and writes clip rows on the connection that AppDatabase supplies. Watch methods wrap a
 * SELECT in a LiveQuery tied to the clips table. Search methods build one LIKE condition over the
 * text columns and, when the trigram index exists, narrow the candidate rows through it. Writes
 * that span several steps run inside one SqlTransaction, and image files written by ImageStorage
 * during such a step are removed again if a new row is rolled back. Deletion has two stages:
 * deleted_at marks a clip as trashed, and purgeExpiredTrash or permanentlyDeleteItems remove rows
 * for good, with cloud-sync and analytics notices started after some writes.
 */
#include "data/local/clipboard_dao.h"

#include "data/local/app_database.h"
#include "data/local/image_storage.h"
#include "data/local/record_rows.h"
#include "data/local/started_call.h"
#include "data/local/store_listeners.h"

#include <QFile>
#include <QHash>

using RecordRows::placeholders;
using RecordRows::selectClips;

namespace {

const QString clipsTable = QStringLiteral("clipboard_items_table");

// Every column uses the same numbered parameter ?1, so one bound LIKE pattern serves all seven
// columns; the backslash is named as escape character to agree with likePattern.
const QString searchColumnsMatch = QStringLiteral(
    "(text_content LIKE ?1 ESCAPE '\\' OR image_file_name LIKE ?1 ESCAPE '\\' OR source_detail LIKE ?1 "
    "ESCAPE '\\' OR og_title LIKE ?1 ESCAPE '\\' OR og_description LIKE ?1 ESCAPE '\\' OR custom_title "
    "LIKE ?1 ESCAPE '\\' OR tags LIKE ?1 ESCAPE '\\')");

// A clip counts as hidden when it sits in the vault or its type is one of the sensitive kinds; the
// kind list is spliced into the SQL text, so the condition adds no bound value.
QString hiddenCondition()
{
    return QStringLiteral("(is_vault_item = 1 OR type IN %1)").arg(RecordRows::sensitiveKindList());
}

QStringList typeNames(const QList<ClipboardItemType> &types)
{
    QStringList names;
    for (auto type : types)
        names.append(ClipboardItemTypes::name(type));
    return names;
}

bool hasText(const ClipboardItem &item)
{
    return item.textContent && !item.textContent->trimmed().isEmpty();
}

// A clip is worth storing when it has non-empty image bytes or text that is not all whitespace;
// text of only spaces with no image is refused.
bool hasPersistableContent(const ClipboardItem &item)
{
    return (item.imageBytes && !item.imageBytes->isEmpty()) || hasText(item);
}

// Writes the image of a row about to be inserted; the file goes again when the row is not stored.
QString saveImageFor(SqlTransaction &transaction, const QByteArray &bytes, const QString &id)
{
    // Checked before saving: only a file this call creates is removed on rollback, so a file
    // already at the id's path stays when the transaction fails.
    const bool replaces = QFile::exists(ImageStorage::pathFor(id));
    const QString path = ImageStorage::saveImage(bytes, id);
    if (!replaces)
        transaction.onRollback([path] { QFile::remove(path); });
    return path;
}

// Texts read for a list are only a prefix: writing one back would cut the clip short.
void refusePartial(const ClipboardItem &item)
{
    if (item.textIsPrefix)
        throw std::logic_error("a clip read for a list holds only the start of its text; read it whole to store it");
}

// One placeholder per entry of clipColumns; columnList and rowValues must list the same columns in
// the same order for the values to land in the right columns.
void insertRow(SqliteConnection &db, const ClipboardItem &item)
{
    db.execute(QStringLiteral("INSERT INTO clipboard_items_table (%1) VALUES (%2)")
                   .arg(RecordRows::columnList(), placeholders(qsizetype(std::size(clipColumns)))),
               RecordRows::rowValues(item));
}

} // namespace

ClipboardDao::ClipboardDao(AppDatabase &database) : database_(database) {}

// Escapes the three LIKE metacharacters and wraps the result in % so it matches anywhere in a
// column. The backslash is doubled first; doing it later would double the backslashes just added
// before % and _. Example: 50%_a\b becomes %50\%\_a\\b%.
QString ClipboardDao::likePattern(const QString &query)
{
    QString escaped = query;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

// The SQL is built once, and the limit is appended after the condition's values, so it binds to
// the last parameter. The reader lambda holds copies of sql and values, so every run binds the
// same ones, and holds db by reference, so the connection must outlive the returned query.
ClipboardDao::ItemsQuery ClipboardDao::watchItems(const QString &where, int limit, std::vector<SqlValue> values,
                                                  const char *order)
{
    auto &db = database_.connection();
    const QString sql = RecordRows::newestClips(where, QLatin1String(order));
    values.emplace_back(limit);
    return std::make_shared<LiveQuery<QList<ClipboardItem>>>(
        &db, QSet<QString>{clipsTable}, [&db, sql, values] { return selectClips(db, sql, values); });
}

ClipboardDao::ItemsQuery ClipboardDao::watchAllItems(int limit)
{
    return watchItems(QStringLiteral("deleted_at IS NULL"), limit);
}

ClipboardDao::ItemsQuery ClipboardDao::watchPinnedItems(int limit)
{
    return watchItems(QStringLiteral("deleted_at IS NULL AND is_pinned = 1"), limit);
}

ClipboardDao::ItemsQuery ClipboardDao::watchItemsByType(ClipboardItemType type, int limit)
{
    return watchItems(QStringLiteral("deleted_at IS NULL AND type = ?"), limit, {ClipboardItemTypes::name(type)});
}

ClipboardDao::ItemsQuery ClipboardDao::watchVaultItems(int limit)
{
    return watchItems(QStringLiteral("deleted_at IS NULL AND is_vault_item = 1"), limit);
}

ClipboardDao::ItemsQuery ClipboardDao::watchHiddenItems(int limit)
{
    return watchItems(QStringLiteral("deleted_at IS NULL AND ") + hiddenCondition(), limit);
}

ClipboardDao::ItemsQuery ClipboardDao::watchTrashedItems(int limit)
{
    // Trashed clips are ordered by deletion time instead of capture time.
    return watchItems(QStringLiteral("deleted_at IS NOT NULL"), limit, {}, "deleted_at");
}

ClipboardDao::ItemsQuery ClipboardDao::watchLatestCopiedForQuickSearch()
{
    // Takes the fixed quickSearchRecentLimit instead of a limit from the caller.
    return watchItems(QStringLiteral("deleted_at IS NULL AND NOT ") + hiddenCondition(), quickSearchRecentLimit);
}

LiveQueryPtr<int> ClipboardDao::watchTodayCount()
{
    auto &db = database_.connection();
    // Midnight is computed once, when the watch is made; later runs keep counting from that
    // instant even after the date changes.
    const QDateTime midnight(database_.now().date(), QTime(0, 0));
    return std::make_shared<LiveQuery<int>>(&db, QSet<QString>{clipsTable}, [&db, midnight] {
        auto query = db.prepare(QStringLiteral(
            "SELECT COUNT(*) FROM clipboard_items_table WHERE deleted_at IS NULL AND captured_at >= ?"));
        query.bind({midnight});
        query.next();
        return int(query.firstInteger());
    });
}

QList<ClipboardItem> ClipboardDao::searchItems(const QString &query, const QList<ClipboardItemType> &excludeTypes)
{
    return searchActive(QStringLiteral("deleted_at IS NULL AND "), query, excludeTypes);
}

QList<ClipboardItem> ClipboardDao::searchForQuickSearch(const QString &query)
{
    return searchActive(QStringLiteral("deleted_at IS NULL AND NOT ") + hiddenCondition() + QStringLiteral(" AND "), query, {});
}

QList<ClipboardItem> ClipboardDao::searchActive(const QString &condition, const QString &query,
                                                const QList<ClipboardItemType> &excludeTypes)
{
    // Three paths. With no trigrams (fewer than three characters, or a NUL in the query) or no
    // index, a plain scan runs. With too many index candidates, the capture-time index is forced.
    // Otherwise the candidate rowids narrow the scan.
    const QString trigrams = trigramQuery(query);
    if (trigrams.isEmpty() || !database_.hasSearchIndex())
        return search(QStringLiteral("clipboard_items_table"), condition, query, excludeTypes);
    // Counts at most searchCandidateLimit + 1 candidates, which is enough to tell whether the
    // limit is passed without counting every match. Example: with 5000 as the limit, any 5001 or
    // more matches read as 5001 and take the newest-first path.
    auto count = database_.connection().prepare(
        QStringLiteral("SELECT COUNT(*) FROM (SELECT rowid FROM clip_search WHERE clip_search MATCH ? LIMIT ?)"));
    count.bind({trigrams, searchCandidateLimit + 1});
    count.next();
    if (count.firstInteger() > searchCandidateLimit) {
        // A common text: the newest clips hold the results sooner than reading every candidate.
        return search(QStringLiteral("clipboard_items_table INDEXED BY clipboard_items_captured_at"), condition, query,
                      excludeTypes);
    }
    // NOT INDEXED forbids the table's indexes, leaving rowid lookups from the candidate list as
    // the way rows are reached.
    return search(QStringLiteral("clipboard_items_table NOT INDEXED"), condition, query, excludeTypes, trigrams);
}

QList<ClipboardItem> ClipboardDao::searchItemsByScan(const QString &query, const QList<ClipboardItemType> &excludeTypes)
{
    return search(QStringLiteral("clipboard_items_table"), QStringLiteral("deleted_at IS NULL AND "), query, excludeTypes);
}

QList<ClipboardItem> ClipboardDao::search(const QString &from, const QString &condition, const QString &query,
                                          const QList<ClipboardItemType> &excludeTypes, const QString &candidates)
{
    // The pattern is parameter 1. SQLite gives each later bare ? the next number, so excluded type
    // names bind as 2, 3 and so on, and the candidate query binds after them.
    const QStringList excluded = typeNames(excludeTypes);
    QString where = condition + searchColumnsMatch;
    std::vector<SqlValue> values{likePattern(query)};
    if (!excluded.isEmpty()) {
        where += QStringLiteral(" AND type NOT IN (%1)").arg(placeholders(excluded.size()));
        values.insert(values.end(), excluded.begin(), excluded.end());
    }
    if (!candidates.isEmpty()) {
        where += QStringLiteral(" AND rowid IN (SELECT rowid FROM clip_search WHERE clip_search MATCH ?)");
        values.emplace_back(candidates);
    }
    // Clips captured in the same millisecond keep one order, whichever way they were found.
    return selectClips(database_.connection(),
                       QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY captured_at DESC, rowid DESC LIMIT %4")
                           .arg(RecordRows::summaryColumns(), from, where)
                           .arg(searchLimit),
                       values);
}

QString ClipboardDao::trigramQuery(const QString &query)
{
    const QList<uint> points = query.toUcs4();
    QStringList trigrams;
    // Works on code points, so a character outside the basic plane counts once. Each window of
    // three gives one trigram: abcd gives "abc" AND "bcd", while a query of two code points gives
    // none and returns empty.
    for (qsizetype i = 0; i + 3 <= points.size(); ++i) {
        QString trigram = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData() + i), 3);
        // A NUL anywhere in the query returns empty, which sends callers to a search without the
        // index.
        if (trigram.contains(QChar(0)))
            return {};
        // Each trigram is put in double quotes with inner quotes doubled, so the index query reads
        // it as a literal string.
        trigram.replace(u'"', QStringLiteral("\"\""));
        trigrams.append(u'"' + trigram + u'"');
    }
    // A repeated trigram adds nothing to an AND: aaaa yields "aaa" once.
    trigrams.removeDuplicates();
    return trigrams.join(QStringLiteral(" AND "));
}

QList<ClipboardItem> ClipboardDao::withWholeTexts(QList<ClipboardItem> items)
{
    auto &db = database_.connection();
    for (auto &item : items) {
        // Only summaries whose text is a prefix cost a query; the others pass through unchanged. A
        // row removed since the list was read throws DatabaseError.
        if (!item.textIsPrefix)
            continue;
        auto row = db.prepare(QStringLiteral("SELECT text_content FROM clipboard_items_table WHERE id = ?"));
        row.bind({item.id});
        if (!row.next())
            throw DatabaseError(QStringLiteral("No clip with id %1").arg(item.id).toStdString());
        item.textContent = row.optText("text_content");
        item.textIsPrefix = false;
    }
    return items;
}

QList<ClipboardItem> ClipboardDao::getActiveItemsBySourceApp(const QString &sourceApp)
{
    return selectClips(database_.connection(),
                       QStringLiteral("SELECT * FROM clipboard_items_table WHERE deleted_at IS NULL AND source_app = ?"),
                       {sourceApp});
}

QList<ClipboardItem> ClipboardDao::getItemsByIds(const QStringList &ids)
{
    // Keeps the first occurrence of each id, so [b, a, b, x] becomes [b, a, x]. The rows are then
    // read chunk by chunk into a hash and put back in that order, and an id with no row (x here)
    // is left out.
    QStringList unique;
    QSet<QString> seen;
    for (const QString &id : ids) {
        if (!seen.contains(id)) {
            seen.insert(id);
            unique.append(id);
        }
    }
    QHash<QString, ClipboardItem> found;
    RecordRows::forEachChunk(unique, [&](const QStringList &chunk) {
        const auto items = selectClips(database_.connection(),
                                       QStringLiteral("SELECT * FROM clipboard_items_table WHERE id IN (%1)")
                                           .arg(placeholders(chunk.size())),
                                       RecordRows::values(chunk));
        for (const auto &item : items)
            found.insert(item.id, item);
    });
    QList<ClipboardItem> result;
    for (const QString &id : unique) {
        if (auto it = found.constFind(id); it != found.constEnd())
            result.append(*it);
    }
    return result;
}

QString ClipboardDao::filterCondition(const BulkSelectionFilter &f, std::vector<SqlValue> &values, bool useIndex)
{
    // Each set filter adds one term and appends its values in the order the terms appear, so the
    // bare ? placeholders bind to them by position.
    QStringList where{f.trashed ? QStringLiteral("deleted_at IS NOT NULL") : QStringLiteral("deleted_at IS NULL")};
    if (!f.types.isEmpty()) {
        const QStringList names = typeNames(f.types);
        where.append(QStringLiteral("type IN (%1)").arg(placeholders(names.size())));
        values.insert(values.end(), names.begin(), names.end());
    }
    if (f.boardId) {
        where.append(QStringLiteral("board_id = ?"));
        values.emplace_back(*f.boardId);
    }
    if (f.pinnedOnly)
        where.append(QStringLiteral("is_pinned = 1"));
    if (f.hiddenOnly)
        where.append(hiddenCondition());
    if (f.vaultOnly)
        where.append(QStringLiteral("is_vault_item = 1"));
    if (f.notHidden)
        where.append(QStringLiteral("NOT ") + hiddenCondition());
    if (f.start) {
        where.append(QStringLiteral("captured_at >= ?"));
        values.emplace_back(*f.start);
    }
    if (f.end) {
        where.append(QStringLiteral("captured_at <= ?"));
        values.emplace_back(*f.end);
    }
    // A query of only whitespace adds no text condition.
    const QString query = f.query ? f.query->trimmed() : QString();
    if (!query.isEmpty()) {
        // The pattern takes a numbered parameter of its own, after all the positional ones.
        const int patternIndex = int(values.size()) + 1;
        where.append(QString(searchColumnsMatch).replace(QStringLiteral("?1"), QStringLiteral("?%1").arg(patternIndex)));
        values.emplace_back(likePattern(query));
        // The trigram index narrows the rows the pattern is tried on; the pattern alone decides.
        const QString trigrams = trigramQuery(query);
        if (useIndex && !trigrams.isEmpty() && database_.hasSearchIndex()) {
            where.append(QStringLiteral("rowid IN (SELECT rowid FROM clip_search WHERE clip_search MATCH ?)"));
            values.emplace_back(trigrams);
        }
    }
    return where.join(QStringLiteral(" AND "));
}

QList<ClipboardItem> ClipboardDao::getItemsForBulkSelection(const BulkSelectionFilter &f)
{
    std::vector<SqlValue> values;
    // Bulk selection passes false, so a query is tried by the pattern on every row without trigram
    // narrowing.
    const QString where = filterCondition(f, values, false);
    return selectClips(database_.connection(),
                       QStringLiteral("SELECT * FROM clipboard_items_table WHERE %1 ORDER BY captured_at DESC").arg(where),
                       values);
}

ClipboardDao::ItemsQuery ClipboardDao::watchItemsMatching(const BulkSelectionFilter &filter, int limit)
{
    std::vector<SqlValue> values;
    const QString where = filterCondition(filter, values, true);
    // Trashed filters order by deletion time, all others by capture time.
    return watchItems(where, limit, std::move(values), filter.trashed ? "deleted_at" : "captured_at");
}

QSet<QString> ClipboardDao::getAllIds()
{
    auto query = database_.connection().prepare(QStringLiteral("SELECT id FROM clipboard_items_table"));
    QSet<QString> ids;
    while (query.next())
        ids.insert(query.text("id"));
    return ids;
}

bool ClipboardDao::insertItem(const ClipboardItem &item)
{
    // A clip without content returns false before any database access; refusePartial then throws
    // for a list summary.
    if (!hasPersistableContent(item))
        return false;
    refusePartial(item);
    auto &db = database_.connection();
    // The duplicate check and the insert in one write transaction: two connections adding the
    // same text at once store it once.
    SqlTransaction transaction(db);
    // Only text clips are checked for duplicates; an image-only clip goes straight to a new row.
    if (hasText(item)) {
        // IS matches a missing board to a missing board.
        auto duplicate = db.prepare(QStringLiteral("SELECT id FROM clipboard_items_table WHERE deleted_at IS NULL "
                                                   "AND text_content = ? AND board_id IS ? LIMIT 1"));
        duplicate.bind({item.textContent, item.boardId});
        if (duplicate.next()) {
            // A duplicate keeps its row and id and only takes the new clip's capture time; the
            // commit is still needed because this update runs inside the transaction.
            db.execute(QStringLiteral("UPDATE clipboard_items_table SET captured_at = ? WHERE id = ?"),
                       {item.capturedAt, duplicate.text("id")});
            transaction.commit();
            return false;
        }
    }
    // The stored copy is forced active, and its image path points at the file just written under
    // the clip's id.
    ClipboardItem row = item;
    row.deletedAt.reset();
    if (item.imageBytes && !item.imageBytes->isEmpty())
        row.imagePath = saveImageFor(transaction, *item.imageBytes, item.id);
    insertRow(db, row);
    transaction.commit();
    return true;
}

void ClipboardDao::upsertRemoteItem(const ClipboardItem &item)
{
    if (!hasPersistableContent(item))
        return;
    refusePartial(item);
    // Local-only fields are cleared, so a new row starts out of the vault with no image path or
    // recovery key. deleted_at stays as received, so a new row can arrive trashed while an
    // existing row keeps its own value.
    ClipboardItem row = item;
    row.imagePath.reset();
    row.isVaultItem = false;
    row.recoveryKeyId.reset();
    // A clip from another computer replaces every field but those that stay on this one: where it
    // sits in the trash, its image file, its vault state and its recovery key.
    QStringList updates;
    for (const auto &column : clipColumns) {
        const QLatin1String name(column.name);
        // id is the conflict key; deleted_at and recovery_key_id are left out of the SET list and
        // keep their local values.
        if (name == "id" || name == "deleted_at" || name == "recovery_key_id")
            continue;
        if (name == "image_path")
            updates.append(QStringLiteral("image_path = NULL"));
        else if (name == "is_vault_item")
            updates.append(QStringLiteral("is_vault_item = 0"));
        else
            updates.append(QStringLiteral("%1 = excluded.%1").arg(name));
    }
    database_.connection().execute(
        QStringLiteral("INSERT INTO clipboard_items_table (%1) VALUES (%2) ON CONFLICT(id) DO UPDATE SET %3")
            .arg(RecordRows::columnList(), placeholders(qsizetype(std::size(clipColumns))), updates.join(QStringLiteral(", "))),
        RecordRows::rowValues(row));
}

void ClipboardDao::transaction(const std::function<void()> &work)
{
    SqlTransaction transaction(database_.connection());
    // If work throws, commit is skipped and the exception leaves the method with the transaction
    // uncommitted.
    work();
    transaction.commit();
}

void ClipboardDao::updateOgData(const QString &id, const std::optional<QString> &title,
                                const std::optional<QString> &description)
{
    database_.connection().execute(
        QStringLiteral("UPDATE clipboard_items_table SET og_title = ?, og_description = ? WHERE id = ?"),
        {title, description, id});
}

void ClipboardDao::updateTags(const QString &id, const std::optional<QString> &tags)
{
    database_.connection().execute(QStringLiteral("UPDATE clipboard_items_table SET tags = ? WHERE id = ?"), {tags, id});
}

void ClipboardDao::updateType(const QString &id, ClipboardItemType type, const std::optional<QString> &colorHex,
                              const std::optional<QString> &detectedLanguage)
{
    // Language and color are kept only for the type they belong to, and any other type clears
    // both. Example: colorCode with language cpp stores the color and NULL as the language.
    const auto language = type == ClipboardItemType::codeSnippet ? detectedLanguage : std::nullopt;
    const auto color = type == ClipboardItemType::colorCode ? colorHex : std::nullopt;
    database_.connection().execute(
        QStringLiteral("UPDATE clipboard_items_table SET type = ?, detected_language = ?, color_hex = ? WHERE id = ?"),
        {ClipboardItemTypes::name(type), language, color, id});
}

void ClipboardDao::updateContent(const QString &id, const QString &text)
{
    database_.connection().execute(QStringLiteral("UPDATE clipboard_items_table SET text_content = ? WHERE id = ?"),
                                   {text, id});
}

void ClipboardDao::togglePin(const QString &id)
{
    auto &db = database_.connection();
    // The whole row is read for the current pin state and for the type the analytics event
    // reports; an unknown id throws before any write.
    auto row = db.prepare(QStringLiteral("SELECT * FROM clipboard_items_table WHERE id = ?"));
    row.bind({id});
    if (!row.next())
        throw DatabaseError(QStringLiteral("No clip with id %1").arg(id).toStdString());
    const ClipboardItem item = RecordRows::readClip(row);
    const bool pinned = !item.isPinned;
    // The cloud notice and the event both use the pin state computed here, without reading the row
    // again.
    db.execute(QStringLiteral("UPDATE clipboard_items_table SET is_pinned = ? WHERE id = ?"), {pinned, id});
    startFollowUp("CloudSync", [&] { database_.cloudSync().updatePin(id, pinned); });
    startFollowUp("Analytics", [&] {
        database_.analytics().track(QStringLiteral("pin_toggle"),
                                    {{QStringLiteral("pinned"), pinned},
                                     {QStringLiteral("type"), ClipboardItemTypes::name(item.type)}});
    });
}

void ClipboardDao::setVault(const QString &id, bool vaulted)
{
    database_.connection().execute(QStringLiteral("UPDATE clipboard_items_table SET is_vault_item = ? WHERE id = ?"),
                                   {vaulted, id});
    startFollowUp("Analytics", [&] {
        database_.analytics().track(QStringLiteral("vault_toggle"), {{QStringLiteral("vaulted"), vaulted}});
    });
}

void ClipboardDao::moveToVault(const QString &id)
{
    setVault(id, true);
}

void ClipboardDao::moveFromVault(const QString &id)
{
    setVault(id, false);
}

void ClipboardDao::deleteItem(const QString &id)
{
    // A soft delete: the row stays, with deleted_at set to now. An unknown id changes no row, but
    // the cloud notice is still started.
    database_.connection().execute(QStringLiteral("UPDATE clipboard_items_table SET deleted_at = ? WHERE id = ?"),
                                   {database_.now(), id});
    startFollowUp("CloudSync", [&] { database_.cloudSync().markDeletedRemote(id); });
}

void ClipboardDao::deleteItems(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    // Rows are trashed first; the cloud notice starts only if that returns without throwing.
    trashByIds(ids);
    startFollowUp("CloudSync", [&] { database_.cloudSync().markDeletedRemoteBulk(ids); });
}

void ClipboardDao::trashByIds(const QStringList &ids)
{
    // One timestamp and one transaction cover every chunk, so all rows of a call share deleted_at
    // and either all are trashed or none.
    const QDateTime now = database_.now();
    auto &db = database_.connection();
    SqlTransaction transaction(db);
    RecordRows::forEachChunk(ids, [&](const QStringList &chunk) {
        std::vector<SqlValue> values{now};
        values.insert(values.end(), chunk.begin(), chunk.end());
        db.execute(QStringLiteral("UPDATE clipboard_items_table SET deleted_at = ? WHERE id IN (%1)")
                       .arg(placeholders(chunk.size())),
                   values);
    });
    transaction.commit();
}

void ClipboardDao::restoreItem(const QString &id)
{
    // Clears only the trash mark; the clip keeps its capture time and so returns to its old place
    // in lists.
    database_.connection().execute(QStringLiteral("UPDATE clipboard_items_table SET deleted_at = NULL WHERE id = ?"),
                                   {id});
}

void ClipboardDao::permanentlyDeleteItem(const QString &id)
{
    permanentlyDeleteItems({id});
}

void ClipboardDao::permanentlyDeleteItems(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    auto &db = database_.connection();
    // All chunks share one transaction, so a failure in any chunk keeps every row.
    SqlTransaction transaction(db);
    RecordRows::forEachChunk(ids, [&](const QStringList &chunk) {
        RecordRows::deleteClipsWhere(transaction, db, QStringLiteral("id IN (%1)").arg(placeholders(chunk.size())),
                                     RecordRows::values(chunk));
    });
    transaction.commit();
}

int ClipboardDao::duplicateItems(const QStringList &ids, const std::optional<QString> &boardId)
{
    if (ids.isEmpty())
        return 0;
    auto &db = database_.connection();
    QList<ClipboardItem> sources;
    // Sources are read before the transaction opens. Unknown ids yield no row and so no copy,
    // which can make the returned count smaller than the number of ids.
    RecordRows::forEachChunk(ids, [&](const QStringList &chunk) {
        sources += selectClips(db,
                               QStringLiteral("SELECT * FROM clipboard_items_table WHERE id IN (%1)")
                                   .arg(placeholders(chunk.size())),
                               RecordRows::values(chunk));
    });
    SqlTransaction transaction(db);
    int copies = 0;
    for (const auto &source : sources) {
        // Each copy is a new active clip in the target board: a new id, capture time now,
        // unpinned, out of the vault, never pasted and without a recovery key.
        ClipboardItem copy = source.copyWith({.id = newRecordId(),
                                              .capturedAt = database_.now(),
                                              .isPinned = false,
                                              .isVaultItem = false,
                                              .boardId = boardId,
                                              .deletedAt = std::optional<QDateTime>{},
                                              .lastPastedAt = std::optional<QDateTime>{},
                                              .recoveryKeyId = std::optional<QString>{}});
        // The image is read back and saved under the copy's id, so the two clips do not share a
        // file; that file is removed if the transaction rolls back.
        if (source.imagePath) {
            if (const auto bytes = ImageStorage::loadImage(*source.imagePath))
                copy.imagePath = saveImageFor(transaction, *bytes, copy.id);
        }
        insertRow(db, copy);
        ++copies;
    }
    transaction.commit();
    return copies;
}

void ClipboardDao::markQuickSearchPasted(const QString &id)
{
    database_.connection().execute(QStringLiteral("UPDATE clipboard_items_table SET last_pasted_at = ? WHERE id = ?"),
                                   {database_.now(), id});
}

bool ClipboardDao::moveCaptureTimeForward(const QString &id)
{
    auto &db = database_.connection();
    // The deleted_at condition makes a trashed clip count as missing. changes() reports the rows
    // this update touched, so false means no active clip has the id.
    db.execute(QStringLiteral("UPDATE clipboard_items_table SET captured_at = ? WHERE id = ? AND deleted_at IS NULL"),
               {database_.now(), id});
    return db.changes() > 0;
}

void ClipboardDao::purgeExpiredTrash()
{
    // Compared in milliseconds since the epoch, the unit the cutoff is bound in here; the lifetime
    // in seconds is scaled by 1000.
    const qint64 cutoff = database_.now().toMSecsSinceEpoch() - trashLifetimeSeconds * 1000;
    auto &db = database_.connection();
    SqlTransaction transaction(db);
    RecordRows::deleteClipsWhere(transaction, db, QStringLiteral("deleted_at IS NOT NULL AND deleted_at < ?"), {cutoff});
    transaction.commit();
}

void ClipboardDao::purgeByRetention(RetentionPeriod period)
{
    const auto days = RetentionPeriods::days(period);
    // A period with no day count purges nothing.
    if (!days)
        return;
    const QDateTime now = database_.now();
    // Days become milliseconds: 7 days gives 7 × 86400 × 1000 = 604800000 ms before now.
    const qint64 cutoff = now.toMSecsSinceEpoch() - qint64(*days) * 86400 * 1000;
    auto &db = database_.connection();
    // Only active, unpinned clips of the three listed types are candidates; pinned clips and other
    // kinds stay whatever their age.
    auto select = db.prepare(QStringLiteral(
        "SELECT id FROM clipboard_items_table WHERE deleted_at IS NULL AND is_pinned = 0 AND type IN "
        "('plainText', 'image', 'screenshot') AND captured_at < ?"));
    select.bind({cutoff});
    QStringList ids;
    while (select.next())
        ids.append(select.text("id"));
    if (ids.isEmpty())
        return;
    // Old clips go to the trash, not away for good; purgeExpiredTrash removes them later, and the
    // cloud notice marks them deleted elsewhere.
    trashByIds(ids);
    startFollowUp("CloudSync", [&] { database_.cloudSync().markDeletedRemoteBulk(ids); });
}
