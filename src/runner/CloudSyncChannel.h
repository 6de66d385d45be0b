#pragma once

#include "bridge/method_channel.h"
#include "platform/sync/SyncSecrets.h"

#include <QObject>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PostgresRecordStore;
struct SyncSettings;

// The cloud record store: clip records in the user's PostgreSQL database (preference sync_url,
// password and passphrase in the secret store), answering "com.snipwell/icloudSync" on every
// messenger registered with it:
//   isAvailable                       bool: sync is set up and the server answers with this passphrase
//   uploadItem {id, fields...}        null; the record is replaced whatever the server held
//   downloadItems {sinceMs}           list of record maps changed since sinceMs (server clock), each
//                                     with "modifiedAt"; an empty list on failure
//   markDeleted {ids}                 null
//   updatePin {id, isPinned}          null
// and, for the command line and the settings screen:
//   status                            {state: "off" | "unreachable" | "on", reason, records}
//   setUp {url, caFile, password, passphrase}
//                                     {ok, reason, records}: tries the settings given, nothing stored
// The server work runs on a worker thread, one request after another; every round trip has the
// time-out, and a lost connection is opened again by the next request.
class CloudSyncChannel : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds requestTimeout{10000};

    explicit CloudSyncChannel(bridge::Messenger *mainMessenger, std::chrono::milliseconds timeout = requestTimeout,
                              QObject *parent = nullptr);
    ~CloudSyncChannel() override;

    void registerMessenger(bridge::Messenger *messenger);
    // Forgets the secrets read and the open connection (after the sync settings changed).
    void reload();

private:
    using Responder = bridge::MethodChannel::Responder;
    using Job = std::function<bridge::Value(PostgresRecordStore &)>;

    void handle(const bridge::MethodCall &call, Responder respond);
    // Runs work on the worker with the stored settings; without usable settings or on failure the
    // answer is fallback, and the failure's log line begins with method.
    void withStore(const QString &method, Job work, bridge::Value fallback, Responder respond);
    void resolveSettings(std::function<void(std::optional<SyncSettings>, QString)> then);
    // Runs job on the worker thread and answers with its value on this thread.
    void onWorker(Job job, Responder respond);
    void runOnWorker(const QString &method, SyncSettings settings, Job work, bridge::Value fallback, Responder respond);
    void status(Responder respond);
    void setUp(const bridge::Value &arguments, Responder respond);
    void logOnce(const QString &reason);

    std::vector<std::unique_ptr<bridge::MethodChannel>> channels_;
    QThread thread_;
    QObject *worker_ = nullptr;
    std::unique_ptr<PostgresRecordStore> store_; // used only on the worker thread

    // Secrets read for the URL they were read with; requests that arrive while they are being read wait.
    QString secretsUrl_;
    std::optional<SyncSecrets::Values> secrets_;
    bool readingSecrets_ = false;
    std::vector<std::function<void(const SyncSecrets::Values &)>> waitingForSecrets_;
    quint64 generation_ = 0;
    QString lastLoggedReason_;
};
