/*
 * Serves the sync methods that engines call on the icloudSync channel, keeping clips in a Postgres
 * record store. Each call first resolves its settings: the URL and CA file come from host
 * preferences, and the password and passphrase come from the secret store. The secrets are read
 * asynchronously, cached per URL and shared by every request that waits during a read. Store work
 * then runs on a dedicated worker thread, and each answer is posted back to this object's thread
 * before the responder runs. Failures usually become a successful reply carrying a per-method
 * fallback value.
 */
#include "CloudSyncChannel.h"

#include "bridge/wire_names.h"
#include "platform/HostPreferences.h"
#include "platform/sync/PostgresRecordStore.h"
#include "platform/sync/SyncSecrets.h"

#include <QDateTime>
#include <QDebug>

namespace {

namespace Sync = bridge::Methods::Sync;


// Every message goes to qInfo unquoted, behind a fixed tag, so all sync log lines can be found
// together.
void log(const QString &message)
{
    qInfo().noquote() << QStringLiteral("[ICloudSync] ") + message;
}

// A key that is missing or not a string yields an empty string, which setUp's own checks then
// refuse.
QString stringArgument(const bridge::Value &arguments, const char *key)
{
    return arguments[QString::fromLatin1(key)].toString().value_or(QString());
}

} // namespace

// worker_ is a parentless QObject moved onto thread_, so functors queued on it run there; the
// store is built here but touched only from that thread.
CloudSyncChannel::CloudSyncChannel(bridge::Messenger *mainMessenger, std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent), worker_(new QObject), store_(std::make_unique<PostgresRecordStore>(timeout))
{
    thread_.setObjectName(QStringLiteral("cloud sync"));
    worker_->moveToThread(&thread_);
    thread_.start();
    registerMessenger(mainMessenger);
}

// worker_ has no parent, so it is deleted by hand, and only after the thread has finished.
CloudSyncChannel::~CloudSyncChannel()
{
    channels_.clear();
    // Requests still queued are abandoned; one under way ends within its time-out.
    thread_.quit();
    thread_.wait();
    delete worker_;
}

// Each messenger gets its own channel under the same name. The handler holds a QPointer, so a call
// arriving after this object is destroyed gets notImplemented instead of using a dangling pointer.
void CloudSyncChannel::registerMessenger(bridge::Messenger *messenger)
{
    auto channel = std::make_unique<bridge::MethodChannel>(messenger, bridge::Messenger::Side::Host, bridge::Channels::icloudSync);
    QPointer<CloudSyncChannel> self(this);
    channel->setMethodCallHandler([self](const bridge::MethodCall &call, Responder respond) {
        if (self)
            self->handle(call, std::move(respond));
        else
            respond(bridge::MethodResult::notImplemented());
    });
    channels_.push_back(std::move(channel));
}

// Bumping generation_ makes any secrets read already under way discard its result. Cached secrets
// are dropped so the next call reads them afresh, and clearing lastLoggedReason_ lets the next off
// reason be logged again. Closing the store is queued behind any job already on the worker.
void CloudSyncChannel::reload()
{
    ++generation_;
    secrets_.reset();
    secretsUrl_.clear();
    lastLoggedReason_.clear();
    QMetaObject::invokeMethod(worker_, [store = store_.get()] { store->close(); }, Qt::QueuedConnection);
}

void CloudSyncChannel::handle(const bridge::MethodCall &call, Responder respond)
{
    const bridge::Value &args = call.arguments;
    const QString &method = call.method;
    // Answers false when settings cannot be resolved. Otherwise it answers true only if the store
    // opens on the worker, since false is the fallback when open throws.
    if (method == Sync::isAvailable) {
        resolveSettings([this, respond](std::optional<SyncSettings> settings, QString reason) {
            if (!settings) {
                log(QStringLiteral("accountStatus unavailable: ") + reason);
                respond(bridge::MethodResult::success(false));
                return;
            }
            runOnWorker(QStringLiteral("accountStatus"), *settings,
                        [](PostgresRecordStore &) {
                            log(QStringLiteral("accountStatus available"));
                            return bridge::Value(true);
                        },
                        false, respond);
        });
    } else if (method == Sync::uploadItem) {
        // Without a map holding a string id, the call answers an empty success and the store is
        // never touched. The whole map is copied into the job as the record.
        const auto *map = args.map();
        if (!map || !args[QStringLiteral("id")].isString()) {
            respond(bridge::MethodResult::success());
            return;
        }
        withStore(method, [record = *map](PostgresRecordStore &store) {
            store.upload(record);
            return bridge::Value();
        }, {}, respond);
    } else if (method == Sync::downloadItems) {
        // A missing or non-integer sinceMs becomes 0, and an empty list is the fallback.
        const qint64 since = args[QStringLiteral("sinceMs")].toInt().value_or(0);
        withStore(method, [since](PostgresRecordStore &store) {
            bridge::ValueList records = store.download(since);
            log(QStringLiteral("downloadItems success: %1 records").arg(records.size()));
            return bridge::Value(std::move(records));
        }, bridge::ValueList{}, respond);
    } else if (method == Sync::markDeleted) {
        // Non-string ids are skipped, so ["a", 3, "b"] sends ["a", "b"]. If nothing is left, the
        // store is not touched. The deletion time is taken here, on this thread, when the call
        // arrives.
        QStringList ids;
        const bridge::Value idsValue = args[QStringLiteral("ids")];
        if (const auto *list = idsValue.list()) {
            for (const auto &id : *list)
                if (const auto text = id.toString())
                    ids << *text;
        }
        if (ids.isEmpty()) {
            respond(bridge::MethodResult::success());
            return;
        }
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        withStore(method, [ids, now](PostgresRecordStore &store) {
            store.markDeleted(ids, now);
            return bridge::Value();
        }, {}, respond);
    } else if (method == Sync::updatePin) {
        const auto id = args[QStringLiteral("id")].toString();
        const auto pinned = args[QStringLiteral("isPinned")].toInt();
        // Only the presence of each optional is tested, so isPinned 0 is still sent as an unpin.
        if (!id || !pinned) {
            respond(bridge::MethodResult::success());
            return;
        }
        withStore(method, [id = *id, pinned = *pinned](PostgresRecordStore &store) {
            store.updatePin(id, pinned);
            return bridge::Value();
        }, {}, respond);
    } else if (method == Sync::status) {
        status(respond);
    } else if (method == Sync::setUp) {
        setUp(args, respond);
    } else {
        respond(bridge::MethodResult::notImplemented());
    }
}

// The same reason repeated on every call is logged just once. A different reason, or a reload,
// lets the next one through.
void CloudSyncChannel::logOnce(const QString &reason)
{
    if (reason == lastLoggedReason_)
        return;
    lastLoggedReason_ = reason;
    log(QStringLiteral("sync is off: ") + reason);
}

void CloudSyncChannel::withStore(const QString &method, Job work, bridge::Value fallback, Responder respond)
{
    // Settings that cannot be resolved are answered with the fallback and never reach the worker.
    resolveSettings([this, method, work = std::move(work), fallback = std::move(fallback),
                     respond](std::optional<SyncSettings> settings, QString reason) mutable {
        if (!settings) {
            logOnce(reason);
            respond(bridge::MethodResult::success(fallback));
            return;
        }
        runOnWorker(method, std::move(*settings), std::move(work), std::move(fallback), std::move(respond));
    });
}

// then may run synchronously, for a missing URL, an unusable endpoint or cached secrets, or later,
// once the secret store answers. Preferences are re-read on every call, so a changed URL misses
// the cache.
void CloudSyncChannel::resolveSettings(std::function<void(std::optional<SyncSettings>, QString)> then)
{
    const QString url = HostPreferences::stringValue(bridge::PrefKeys::syncUrl).value_or(QString()).trimmed();
    const QString caFile = HostPreferences::stringValue(bridge::PrefKeys::syncCaFile).value_or(QString()).trimmed();
    if (url.isEmpty()) {
        then(std::nullopt, QStringLiteral("no sync URL is set"));
        return;
    }
    SyncEndpoint endpoint = SyncEndpoint::fromUrl(url, caFile);
    if (!endpoint.isUsable()) {
        then(std::nullopt, endpoint.error());
        return;
    }
    auto proceed = [url, caFile, endpoint, then](const SyncSecrets::Values &secrets) {
        if (!secrets.error.isEmpty())
            return then(std::nullopt, QStringLiteral("the secret store cannot be read: ") + secrets.error);
        // Reasons that begin with "no sync" are how status tells "off" apart from "unreachable".
        if (secrets.passphrase.isEmpty())
            return then(std::nullopt, QStringLiteral("no sync passphrase is set; run \"copyloom sync setup\""));
        then(SyncSettings{endpoint, url, caFile, secrets.password, secrets.passphrase}, {});
    };
    // The cache only serves the URL it was read for.
    if (secrets_ && secretsUrl_ == url) {
        proceed(*secrets_);
        return;
    }
    // Requests arriving during a read queue here, and only the first one starts the read.
    waitingForSecrets_.push_back(std::move(proceed));
    if (readingSecrets_)
        return;
    readingSecrets_ = true;
    SyncSecrets::read(this, [this, url, generation = generation_](SyncSecrets::Values values) {
        readingSecrets_ = false;
        // The list is taken and emptied before the callbacks run. A callback that resolves again
        // therefore queues into a fresh list and starts its own read.
        auto waiting = std::move(waitingForSecrets_);
        waitingForSecrets_.clear();
        if (generation != generation_) {
            // The settings changed while reading: these requests fail, the next ones read afresh.
            values = {{}, {}, QStringLiteral("the sync settings changed while they were read")};
        } else if (values.error.isEmpty()) {
            // Kept for the URL; a failed read is tried again by the next request.
            secretsUrl_ = url;
            secrets_ = values;
        }
        for (auto &w : waiting)
            w(values);
    });
}

// The job runs on the worker thread. The answer comes back through a second queued call, so
// respond always runs on this object's thread, and always as a success.
void CloudSyncChannel::onWorker(Job job, Responder respond)
{
    // The destructor waits for the worker, so the job may use this; a reply posted after the
    // channel is gone is dropped with it.
    QMetaObject::invokeMethod(
        worker_,
        [this, job = std::move(job), respond = std::move(respond)]() mutable {
            bridge::Value answer = job(*store_);
            QMetaObject::invokeMethod(
                this, [answer = std::move(answer), respond = std::move(respond)] {
                    respond(bridge::MethodResult::success(answer));
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

// The store is opened with the current settings before every job. An exception from open or from
// work is logged with the method name and replaced by the fallback.
void CloudSyncChannel::runOnWorker(const QString &method, SyncSettings settings, Job work, bridge::Value fallback,
                                   Responder respond)
{
    onWorker([method, settings = std::move(settings), work = std::move(work),
              fallback = std::move(fallback)](PostgresRecordStore &store) {
        try {
            store.open(settings);
            return work(store);
        } catch (const std::exception &e) {
            log(method + QStringLiteral(" error: ") + QString::fromUtf8(e.what()));
            return fallback;
        }
    }, std::move(respond));
}

void CloudSyncChannel::status(Responder respond)
{
    resolveSettings([this, respond](std::optional<SyncSettings> settings, QString reason) {
        if (!settings) {
            // With no URL ("no sync URL is set") the state is "off". A secret-store error or an
            // unusable endpoint gives "unreachable".
            const bool off = reason.startsWith(QLatin1String("no sync"));
            respond(bridge::MethodResult::success(bridge::ValueMap{
                {QStringLiteral("state"), off ? "off" : "unreachable"}, {QStringLiteral("reason"), reason}}));
            return;
        }
        // Unlike runOnWorker, a failed open is reported in the reply, with the server description,
        // instead of falling back.
        onWorker([settings = *settings](PostgresRecordStore &store) {
            const QString server = settings.endpoint.description();
            try {
                store.open(settings);
                return bridge::Value(bridge::ValueMap{{QStringLiteral("state"), "on"},
                                                      {QStringLiteral("records"), store.recordCount()},
                                                      {QStringLiteral("server"), server}});
            } catch (const std::exception &e) {
                return bridge::Value(bridge::ValueMap{{QStringLiteral("state"), "unreachable"},
                                                      {QStringLiteral("reason"), QString::fromUtf8(e.what())},
                                                      {QStringLiteral("server"), server}});
            }
        }, respond);
    });
}

// Tests the given settings directly, without reading preferences or secrets, and stores nothing in
// the shown code. An empty password is allowed, but an empty passphrase is refused before the
// worker is used.
void CloudSyncChannel::setUp(const bridge::Value &arguments, Responder respond)
{
    const QString url = stringArgument(arguments, "url").trimmed();
    const QString caFile = stringArgument(arguments, "caFile").trimmed();
    SyncSettings settings{SyncEndpoint::fromUrl(url, caFile), url, caFile, stringArgument(arguments, "password"),
                          stringArgument(arguments, "passphrase")};
    auto refuse = [respond](const QString &reason) {
        respond(bridge::MethodResult::success(
            bridge::ValueMap{{QStringLiteral("ok"), false}, {QStringLiteral("reason"), reason}}));
    };
    if (!settings.endpoint.isUsable())
        return refuse(settings.endpoint.error());
    if (settings.passphrase.isEmpty())
        return refuse(QStringLiteral("a sync passphrase is needed: it encrypts the clips before they leave this computer"));
    // Success answers with ok and the record count; an exception answers with ok false and its
    // message.
    onWorker([settings = std::move(settings)](PostgresRecordStore &store) {
        try {
            store.open(settings);
            return bridge::Value(bridge::ValueMap{{QStringLiteral("ok"), true}, {QStringLiteral("records"), store.recordCount()}});
        } catch (const std::exception &e) {
            return bridge::Value(bridge::ValueMap{{QStringLiteral("ok"), false}, {QStringLiteral("reason"), QString::fromUtf8(e.what())}});
        }
    }, respond);
}
