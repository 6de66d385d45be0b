/*
 * Sends clip changes to the host's sync channel and merges downloaded records into the local
 * store. Each method that calls the host holds a RunningOperation for its whole run, which counts
 * it on the single Operations object kept as a child of the messenger, and settled waits until
 * that count falls to zero. These methods log and swallow failures, and isAvailable answers false
 * instead of logging. The download cursor lives in a dynamic property of the messenger, so every
 * service built on the same messenger shares it.
 */
#include "features/sync/icloud_sync_service.h"

#include "bridge/messenger.h"
#include "bridge/wire_names.h"
#include "core/utils/logger.h"
#include "data/local/clipboard_dao.h"
#include "core/host/host_call.h"
#include "features/security/completion.h"

#include <QDateTime>

namespace {

const QString tag = QStringLiteral("ICloudSync");
const QString &channel = bridge::Channels::icloudSync;
// Name of the messenger property that holds the download cursor, in milliseconds.
constexpr char lastImportProperty[] = "copyloomSyncLastImportMs";
// Method and member names live outside the coroutines (GCC 12 cannot build a string literal
// inside an awaited expression).
const QString importRowFailed = QStringLiteral("Failed to import row");
const QString &isAvailableMethod = bridge::Methods::Sync::isAvailable;
const QString &uploadItemMethod = bridge::Methods::Sync::uploadItem;
const QString &downloadItemsMethod = bridge::Methods::Sync::downloadItems;
const QString &markDeletedMethod = bridge::Methods::Sync::markDeleted;
const QString &updatePinMethod = bridge::Methods::Sync::updatePin;

bridge::Value idsArgument(bridge::ValueList ids)
{
    return bridge::ValueMap{{QStringLiteral("ids"), std::move(ids)}};
}

void logFailure(const QString &what, const std::exception &e)
{
    Logger::error(tag, what, QString::fromUtf8(e.what()));
}

bridge::Value pinArgument(const QString &id, bool pinned)
{
    // Booleans travel as the integers 0 or 1, as in uploadMap.
    return bridge::ValueMap{{QStringLiteral("id"), id}, {QStringLiteral("isPinned"), qint64(pinned ? 1 : 0)}};
}

bridge::Value sinceArgument(qint64 since)
{
    return bridge::ValueMap{{QStringLiteral("sinceMs"), since}};
}

bridge::Value optionalText(const std::optional<QString> &text)
{
    return text ? bridge::Value(*text) : bridge::Value();
}

qint64 milliseconds(const QDateTime &time)
{
    // Whole milliseconds, rounded towards minus infinity.
    return time.toMSecsSinceEpoch();
}

// The operations started on one messenger that have not ended yet, and those waiting for none
// to be left. A child of the messenger, found by its name.
class Operations : public QObject
{
public:
    // Returns the messenger's existing Operations or makes one parented to it, so repeated calls
    // share one object and it is deleted with the messenger.
    static Operations *of(bridge::Messenger *messenger)
    {
        if (auto *found = find(messenger))
            return found;
        return new Operations(messenger);
    }
    static Operations *find(bridge::Messenger *messenger)
    {
        return static_cast<Operations *>(messenger->findChild<QObject *>(name(), Qt::FindDirectChildrenOnly));
    }
    // Destruction, as happens with the messenger, completes every waiter, so pending settled calls
    // resume.
    ~Operations() override { release(); }

    void release()
    {
        // The list is taken out before completing, so a waiter added while others complete goes
        // into the fresh list and is not iterated over here.
        for (const auto &waiter : std::exchange(waiting, {}))
            waiter->complete(true);
    }

    int running = 0;
    std::vector<std::shared_ptr<Completion<bool>>> waiting;

private:
    explicit Operations(bridge::Messenger *messenger) : QObject(messenger) { setObjectName(name()); }
    static QString name() { return QStringLiteral("copyloomSyncOperations"); }
};

// Counts one operation as running for as long as it lives.
class RunningOperation
{
public:
    // A null messenger counts nothing. The QPointer turns null if Operations is destroyed first,
    // and the destructor below then does nothing.
    explicit RunningOperation(bridge::Messenger *messenger) : operations_(messenger ? Operations::of(messenger) : nullptr)
    {
        if (operations_)
            ++operations_->running;
    }
    ~RunningOperation()
    {
        // Only the last operation to end releases the waiters. Example: with two running, the
        // first leaves 1 and the second reaches 0 and completes them.
        if (operations_ && --operations_->running == 0)
            operations_->release();
    }
    RunningOperation(const RunningOperation &) = delete;
    RunningOperation &operator=(const RunningOperation &) = delete;

private:
    QPointer<Operations> operations_;
};

QCoro::Task<bridge::Value> request(QPointer<bridge::Messenger> messenger, QString method, bridge::Value arguments = {})
{
    co_return co_await HostCall::call(messenger.data(), channel, std::move(method), std::move(arguments));
}

// One member of a record: absent is fine, a value of another type is not.
template <typename T>
bool read(const bridge::ValueMap &record, const char *key, std::optional<T> (bridge::Value::*as)() const,
          std::optional<T> &into)
{
    const auto it = record.find(QString::fromLatin1(key));
    // An absent or null member leaves into untouched and counts as success. A present value of the
    // wrong type sets into to nullopt and fails, so "isPinned": "yes" read with toInt drops the
    // whole record.
    if (it == record.end() || it->second.isNull())
        return true;
    into = (it->second.*as)();
    return into.has_value();
}

} // namespace

bool ICloudSyncService::isUploadable(const ClipboardItem &item)
{
    // A clip with an image path or non-empty image bytes is never uploaded, nor is one whose text
    // is missing or only whitespace, such as "  \n".
    const bool image = item.imagePath.has_value() || (item.imageBytes && !item.imageBytes->isEmpty());
    return !image && !item.textContent.value_or(QString()).trimmed().isEmpty();
}

bridge::ValueMap ICloudSyncService::uploadMap(const ClipboardItem &item)
{
    // Every key is always present: missing optionals, and deletedAt on a live clip, are sent as
    // null, and isDeleted is 1 exactly when deletedAt is set.
    return {
        {QStringLiteral("id"), item.id},
        {QStringLiteral("type"), ClipboardItemTypes::name(item.type)},
        {QStringLiteral("textContent"), optionalText(item.textContent)},
        {QStringLiteral("capturedAt"), milliseconds(item.capturedAt)},
        {QStringLiteral("isPinned"), qint64(item.isPinned ? 1 : 0)},
        {QStringLiteral("isDeleted"), qint64(item.deletedAt ? 1 : 0)},
        {QStringLiteral("deletedAt"), item.deletedAt ? bridge::Value(milliseconds(*item.deletedAt)) : bridge::Value()},
        {QStringLiteral("detectedLanguage"), optionalText(item.detectedLanguage)},
        {QStringLiteral("colorHex"), optionalText(item.colorHex)},
        {QStringLiteral("sourceApp"), optionalText(item.sourceApp)},
        {QStringLiteral("customTitle"), optionalText(item.customTitle)},
        {QStringLiteral("tags"), optionalText(item.tags)},
    };
}

std::optional<ClipboardItem> ICloudSyncService::clipFromRecord(const bridge::ValueMap &record)
{
    // id, type and capturedAt are required and must have the right type; without any of them the
    // record is dropped.
    const auto id = record.count(QStringLiteral("id")) ? record.at(QStringLiteral("id")).toString() : std::nullopt;
    const auto type = record.count(QStringLiteral("type")) ? record.at(QStringLiteral("type")).toString() : std::nullopt;
    const auto captured =
        record.count(QStringLiteral("capturedAt")) ? record.at(QStringLiteral("capturedAt")).toInt() : std::nullopt;
    if (!id || !type || !captured)
        return std::nullopt;
    ClipboardItem item;
    item.id = *id;
    // An unknown type name still yields a clip, typed as plain text.
    item.type = ClipboardItemTypes::fromName(*type).value_or(ClipboardItemType::plainText);
    item.capturedAt = QDateTime::fromMSecsSinceEpoch(*captured);
    std::optional<qint64> pinned, deletedAt;
    // The && chain stops at the first wrong-typed member; the members before it are already
    // written into item, but the whole item is then discarded.
    const bool ok = read(record, "textContent", &bridge::Value::toString, item.textContent)
                    && read(record, "isPinned", &bridge::Value::toInt, pinned)
                    && read(record, "deletedAt", &bridge::Value::toInt, deletedAt)
                    && read(record, "detectedLanguage", &bridge::Value::toString, item.detectedLanguage)
                    && read(record, "colorHex", &bridge::Value::toString, item.colorHex)
                    && read(record, "sourceApp", &bridge::Value::toString, item.sourceApp)
                    && read(record, "customTitle", &bridge::Value::toString, item.customTitle)
                    && read(record, "tags", &bridge::Value::toString, item.tags);
    if (!ok)
        return std::nullopt;
    // Only the integer 1 pins; 0, 2 or an absent member leave the clip unpinned.
    item.isPinned = pinned == 1;
    if (deletedAt)
        item.deletedAt = QDateTime::fromMSecsSinceEpoch(*deletedAt);
    return item;
}

QCoro::Task<> ICloudSyncService::settled(bridge::Messenger *messenger)
{
    // A messenger that never ran an operation has no Operations object, and this returns at once,
    // as it does when nothing is running.
    Operations *operations = messenger ? Operations::find(messenger) : nullptr;
    if (!operations || operations->running == 0)
        co_return;
    auto done = Completion<bool>::make();
    operations->waiting.push_back(done);
    co_await done->wait();
}

qint64 ICloudSyncService::lastImportTime(bridge::Messenger *messenger)
{
    // An unset property converts to 0, so the first download sends sinceMs 0.
    return messenger ? messenger->property(lastImportProperty).toLongLong() : 0;
}

QCoro::Task<bool> ICloudSyncService::isAvailable()
{
    const RunningOperation running(messenger_);
    try {
        const bridge::Value answer = co_await request(messenger_, isAvailableMethod);
        co_return answer.toBool().value_or(false);
    } catch (const std::exception &) {
        co_return false;
    }
}

QCoro::Task<> ICloudSyncService::uploadItem(ClipboardItem item)
{
    // The operation counts as running even when the clip is skipped below; in that case it ends at
    // once.
    const RunningOperation running(messenger_);
    if (!isUploadable(item))
        co_return;
    try {
        co_await request(messenger_, uploadItemMethod, uploadMap(item));
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("uploadItem failed"), e);
    }
}

QCoro::Task<> ICloudSyncService::markDeletedRemote(QString id)
{
    const RunningOperation running(messenger_);
    try {
        bridge::ValueList ids;
        ids.emplace_back(id);
        co_await request(messenger_, markDeletedMethod, idsArgument(std::move(ids)));
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("markDeletedRemote failed"), e);
    }
}

QCoro::Task<> ICloudSyncService::markDeletedRemoteBulk(QStringList ids)
{
    const RunningOperation running(messenger_);
    // After each await the loop reads only this copy and its locals, not the service's members.
    const QPointer<bridge::Messenger> messenger = messenger_;
    try {
        // Ids go out in slices of markDeletedSliceSize. An empty list sends nothing, and the first
        // failing slice ends the loop, so later slices are never sent.
        for (qsizetype start = 0; start < ids.size(); start += markDeletedSliceSize) {
            bridge::ValueList slice;
            for (const QString &id : ids.mid(start, markDeletedSliceSize))
                slice.emplace_back(id);
            co_await request(messenger, markDeletedMethod, idsArgument(std::move(slice)));
        }
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("markDeletedRemoteBulk failed"), e);
    }
}

QCoro::Task<> ICloudSyncService::updatePin(QString id, bool pinned)
{
    const RunningOperation running(messenger_);
    try {
        co_await request(messenger_, updatePinMethod, pinArgument(id, pinned));
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("updatePin failed"), e);
    }
}

QCoro::Task<int> ICloudSyncService::downloadAndMerge(ClipboardDao &store)
{
    const RunningOperation running(messenger_);
    const QPointer<bridge::Messenger> messenger = messenger_;
    int imported = 0;
    try {
        // Local ids are taken before the request, so clips stored while it is in flight are not in
        // this set.
        const QSet<QString> local = store.getAllIds();
        const qint64 since = lastImportTime(messenger.data());
        const bridge::Value answer = co_await request(messenger, downloadItemsMethod, sinceArgument(since));
        const bridge::ValueList *records = answer.list();
        // A missing list or an empty one returns 0 and leaves the cursor where it was.
        if (!records || records->empty())
            co_return 0;
        std::optional<qint64> newest;
        // All rows are written in one transaction. Each row's own errors are caught inside it, so
        // one bad row is logged and skipped without ending the loop.
        store.transaction([&] {
            for (const bridge::Value &element : *records) {
                try {
                    const bridge::ValueMap *record = element.map();
                    if (!record)
                        throw std::runtime_error("the record is not a map");
                    // The newest modifiedAt is gathered from every map record that has one,
                    // including those skipped below as already present or unreadable.
                    if (const auto modified = element[QStringLiteral("modifiedAt")].toInt())
                        newest = std::max(newest.value_or(*modified), *modified);
                    const auto id = element[QStringLiteral("id")].toString();
                    if (!id || local.contains(*id))
                        continue; // a clip present here is never changed by a download
                    // A record missing a required member or holding a wrong-typed one is skipped
                    // without a log, unlike a non-map element.
                    const auto clip = clipFromRecord(*record);
                    if (!clip)
                        continue;
                    store.upsertRemoteItem(*clip);
                    ++imported;
                } catch (const std::exception &e) {
                    logFailure(importRowFailed, e);
                }
            }
        });
        // After the log, the cursor moves. Example: since 1000 and newest 9000 give max(1000, 9000
        // − commitOrderMarginMs), so it never goes back past since. With no modifiedAt at all, the
        // local clock is used, and only when something was imported.
        if (imported > 0)
            Logger::info(tag, QStringLiteral("Imported %1 items from sync").arg(imported));
        // The next download starts at the newest server time received, so that nothing changed
        // after it is missed whatever this computer's clock says; it reaches back a little for
        // writes that began before that time and were stored after it.
        if (messenger && newest)
            messenger->setProperty(lastImportProperty, std::max(since, *newest - commitOrderMarginMs));
        else if (messenger && imported > 0)
            messenger->setProperty(lastImportProperty, QDateTime::currentMSecsSinceEpoch());
    } catch (const std::exception &e) {
        // An exception outside the rows, such as a failed request or transaction, is logged, and
        // the count reached so far is still returned.
        logFailure(QStringLiteral("downloadAndMerge failed"), e);
    }
    co_return imported;
}
