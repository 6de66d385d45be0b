#pragma once

#include "bridge/value.h"
#include "platform/sync/RecordCipher.h"
#include "platform/sync/SyncEndpoint.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <stdexcept>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

// A failure of the sync store, in words fit for a log line: never holds a secret.
class SyncError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What one connection is made with: the URL's server, its password and the sync passphrase.
struct SyncSettings
{
    SyncEndpoint endpoint;
    QString url;
    QString caFile;
    QString password;
    QString passphrase;

    bool sameAs(const SyncSettings &other) const
    {
        return url == other.url && caFile == other.caFile && password == other.password && passphrase == other.passphrase;
    }
};

// The sync records in the user's PostgreSQL database, one connection at a time. Every call
// blocks its thread (the channel runs it on a worker thread) and gives each round trip to the
// server at most the time-out; a lost or timed-out connection is closed and opened again by the
// next call. Record contents travel and rest sealed (RecordCipher); only the record name, the
// capture time, the pin and deletion flags, the deletion time and the server's modification time
// are stored in the clear.
class PostgresRecordStore
{
public:
    static constexpr int schemaVersion = 1;
    static constexpr int downloadPageSize = 500;

    explicit PostgresRecordStore(std::chrono::milliseconds timeout);
    ~PostgresRecordStore();
    PostgresRecordStore(const PostgresRecordStore &) = delete;
    PostgresRecordStore &operator=(const PostgresRecordStore &) = delete;

    // Connects when not connected with these settings, creates the tables when absent and derives
    // the key; the first passphrase a database meets becomes its passphrase, a different one later
    // is refused. Throws SyncError.
    void open(const SyncSettings &settings);
    void close();
    bool isOpen() const { return conn_ != nullptr; }

    // Replaces the record of the map's "id" whatever the server held.
    void upload(const bridge::ValueMap &record);
    // Every record modified at or after sinceMs (the server's clock), oldest change first, each
    // with its "modifiedAt". A record that cannot be opened is left out and counted in skipped.
    bridge::ValueList download(qint64 sinceMs, int *skipped = nullptr);
    void markDeleted(const QStringList &ids, qint64 deletedAtMs);
    void updatePin(const QString &id, qint64 isPinned);
    qint64 recordCount();

    static const char *recordsTable() { return "clipboard_item_records"; }
    static const char *metaTable() { return "copyloom_sync_meta"; }

private:
    struct Param
    {
        std::optional<QByteArray> value;
        bool binary = false;
    };
    struct Result;

    void connect(const SyncSettings &settings);
    void ensureSchema();
    void ensureKey(const QString &passphrase);
    Result run(const QByteArray &sql, const std::vector<Param> &params = {});
    void waitFor(bool forWriting, std::chrono::steady_clock::time_point deadline);
    [[noreturn]] void fail(const QString &what);

    std::chrono::milliseconds timeout_;
    PGconn *conn_ = nullptr;
    std::optional<SyncSettings> settings_;
    std::optional<RecordCipher> cipher_;
};
