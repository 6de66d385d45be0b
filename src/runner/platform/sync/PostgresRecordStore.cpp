/*
 * Stores sync records in PostgreSQL and seals each record's string fields with a key derived from
 * a passphrase, so the server sees names, timestamps, flags and ciphertext. open must come first:
 * it connects, creates or checks the schema, and derives or claims the key, and the other calls
 * use the connection and cipher it leaves. Every statement goes through run, which sends without
 * blocking and polls the socket against a per-statement deadline. waitFor and fail close the
 * connection on timeouts, breakage or a failed transaction, so the next open starts afresh.
 * Uploads upsert by record name, and downloads page through rows in modification order.
 */
#include "platform/sync/PostgresRecordStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <libpq-fe.h>
#include <poll.h>

#include <array>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// The string fields of a record: sealed together, never stored in the clear.
const std::array<const char *, 7> sealedFields = {"type",     "textContent", "detectedLanguage", "colorHex",
                                                  "sourceApp", "customTitle", "tags"};

// Serialises schema creation between computers that meet a new database at the same moment.
constexpr qint64 schemaLockKey = 0x636c6f6f6d0001;

QString oneLine(const char *message)
{
    // simplified folds libpq's multi-line messages into one line and trims the trailing newline.
    return QString::fromUtf8(message).simplified();
}

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

// A text[] literal: every element quoted, quotes and backslashes escaped.
QByteArray textArray(const QStringList &items)
{
    // Quoting every element keeps empty strings and commas intact. For example, the items a"b and
    // c give {"a\"b","c"}.
    QByteArray literal = "{";
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i)
            literal += ',';
        QByteArray item = items[i].toUtf8();
        // Backslashes are doubled before quotes are escaped, so the backslash added in front of a
        // quote is not doubled again.
        item.replace('\\', "\\\\").replace('"', "\\\"");
        literal += '"' + item + '"';
    }
    return literal + '}';
}

std::optional<qint64> intMember(const bridge::ValueMap &map, const char *key)
{
    const auto it = map.find(QString::fromLatin1(key));
    return it == map.end() ? std::nullopt : it->second.toInt();
}

} // namespace

// Owns one libpq result and frees it with PQclear. A default Result holds none and reports zero
// rows.
struct PostgresRecordStore::Result
{
    std::unique_ptr<PGresult, void (*)(PGresult *)> result{nullptr, PQclear};

    int rows() const { return result ? PQntuples(result.get()) : 0; }
    bool isNull(int row, int column) const { return PQgetisnull(result.get(), row, column); }
    QByteArray text(int row, int column) const
    {
        return QByteArray(PQgetvalue(result.get(), row, column), PQgetlength(result.get(), row, column));
    }
    // Columns arrive as decimal text, and text that does not parse gives 0.
    qint64 integer(int row, int column) const { return text(row, column).toLongLong(); }
    std::optional<qint64> optionalInteger(int row, int column) const
    {
        return isNull(row, column) ? std::nullopt : std::optional<qint64>(integer(row, column));
    }
    // bytea columns arrive in the server's text escape form and are unescaped into raw bytes. If
    // unescaping fails, the result is an empty array.
    QByteArray bytes(int row, int column) const
    {
        size_t length = 0;
        unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(PQgetvalue(result.get(), row, column)), &length);
        if (!raw)
            return {};
        QByteArray out(reinterpret_cast<const char *>(raw), qsizetype(length));
        PQfreemem(raw);
        return out;
    }
};

PostgresRecordStore::PostgresRecordStore(std::chrono::milliseconds timeout) : timeout_(timeout) {}

PostgresRecordStore::~PostgresRecordStore()
{
    close();
}

void PostgresRecordStore::close()
{
    if (conn_)
        PQfinish(conn_);
    conn_ = nullptr;
    // Clearing settings_ and cipher_ makes the next open connect, check the schema and derive the
    // key again.
    settings_.reset();
    cipher_.reset();
}

void PostgresRecordStore::fail(const QString &what)
{
    // A connection that broke, or that a failure left inside a transaction, is not used again.
    if (conn_ && (PQstatus(conn_) != CONNECTION_OK || PQtransactionStatus(conn_) != PQTRANS_IDLE))
        close();
    throw SyncError(what.toStdString());
}

void PostgresRecordStore::waitFor(bool forWriting, Clock::time_point deadline)
{
    for (;;) {
        // The deadline is fixed for the whole loop, so a poll interrupted by a signal (EINTR)
        // retries with only the time that is left.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            // A timed-out connection may still have a statement in flight, so it is closed rather
            // than reused.
            close();
            throw SyncError(QStringLiteral("the sync server did not answer within %1 s")
                                .arg(double(timeout_.count()) / 1000.0)
                                .toStdString());
        }
        pollfd fd{PQsocket(conn_), short(forWriting ? POLLOUT : POLLIN), 0};
        const int ready = ::poll(&fd, 1, int(left));
        if (ready > 0)
            return;
        if (ready < 0 && errno != EINTR)
            fail(QStringLiteral("waiting for the sync server failed"));
    }
}

void PostgresRecordStore::open(const SyncSettings &settings)
{
    // A working connection is kept only for settings that are sameAs the last ones; otherwise
    // everything is rebuilt in order: connect, schema, key. settings_ is stored last, so if any
    // step throws, the next open starts over.
    if (!conn_ || !settings_ || !settings_->sameAs(settings) || PQstatus(conn_) != CONNECTION_OK) {
        close();
        connect(settings);
        ensureSchema();
        ensureKey(settings.passphrase);
        settings_ = settings;
    }
}

void PostgresRecordStore::connect(const SyncSettings &settings)
{
    if (!settings.endpoint.isUsable())
        throw SyncError(settings.endpoint.error().toStdString());
    const auto parameters = settings.endpoint.connectionParameters(settings.password);
    // Both arrays end in nullptr as PQconnectStartParams requires, and their pointers refer into
    // parameters, which lives through the whole connect.
    std::vector<const char *> keywords, values;
    for (const auto &[keyword, value] : parameters) {
        keywords.push_back(keyword.constData());
        values.push_back(value.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    const auto deadline = Clock::now() + timeout_;
    // A non-blocking start lets the same deadline bound connecting. With expand_dbname 0, each
    // value is taken as it is.
    conn_ = PQconnectStartParams(keywords.data(), values.data(), 0);
    if (!conn_)
        throw SyncError("out of memory");
    if (PQstatus(conn_) == CONNECTION_BAD) {
        const QString why = oneLine(PQerrorMessage(conn_));
        close();
        throw SyncError(QStringLiteral("cannot connect to %1: %2").arg(settings.endpoint.description(), why).toStdString());
    }
    // Server notices, such as those CREATE ... IF NOT EXISTS reports for existing objects, are
    // dropped rather than printed.
    PQsetNoticeProcessor(conn_, [](void *, const char *) {}, nullptr);
    // Polling starts as if libpq had asked to write, so the first wait is for the socket to become
    // writable.
    PostgresPollingStatusType status = PGRES_POLLING_WRITING;
    while (status != PGRES_POLLING_OK) {
        if (status == PGRES_POLLING_FAILED) {
            const QString why = oneLine(PQerrorMessage(conn_));
            close();
            throw SyncError(QStringLiteral("cannot connect to %1: %2").arg(settings.endpoint.description(), why).toStdString());
        }
        waitFor(status == PGRES_POLLING_WRITING, deadline);
        status = PQconnectPoll(conn_);
    }
    // The server gives up on a statement soon after the client has.
    run("SET statement_timeout = " + number(timeout_.count() + 2000));
}

PostgresRecordStore::Result PostgresRecordStore::run(const QByteArray &sql, const std::vector<Param> &params)
{
    if (!conn_)
        throw SyncError("not connected to the sync server");
    // One deadline covers the whole statement: sending it, waiting for it and reading every
    // result.
    const auto deadline = Clock::now() + timeout_;
    std::vector<const char *> values;
    std::vector<int> lengths, formats;
    for (const Param &p : params) {
        // A Param without a value is sent as SQL NULL. Binary params such as bytea go as raw
        // bytes, and the others go as text.
        values.push_back(p.value ? p.value->constData() : nullptr);
        lengths.push_back(p.value ? int(p.value->size()) : 0);
        formats.push_back(p.binary ? 1 : 0);
    }
    // Without parameters PQsendQuery is used, which accepts several statements in one string, as
    // the schema script needs.
    const int sent = params.empty() ? PQsendQuery(conn_, sql.constData())
                                    : PQsendQueryParams(conn_, sql.constData(), int(params.size()), nullptr,
                                                        values.data(), lengths.data(), formats.data(), 0);
    if (!sent)
        fail(QStringLiteral("the sync server cannot be reached: ") + oneLine(PQerrorMessage(conn_)));
    Result last;
    QString error;
    for (;;) {
        while (PQisBusy(conn_)) {
            waitFor(false, deadline);
            if (!PQconsumeInput(conn_))
                fail(QStringLiteral("the connection to the sync server was lost: ") + oneLine(PQerrorMessage(conn_)));
        }
        // Results are drained until libpq returns null, because the connection takes no new
        // statement before that. Only the last result is kept: for BEGIN ... COMMIT it is
        // COMMIT's. The first error message is the one reported.
        PGresult *r = PQgetResult(conn_);
        if (!r)
            break;
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && error.isEmpty())
            error = oneLine(PQresultErrorMessage(r));
        last.result.reset(r);
    }
    // A failed statement inside BEGIN leaves the transaction aborted, which makes fail close the
    // connection. An error outside a transaction leaves it idle and reusable.
    if (!error.isEmpty())
        fail(QStringLiteral("the sync server refused a request: ") + error);
    return last;
}

void PostgresRecordStore::ensureSchema()
{
    const QByteArray records = recordsTable();
    const QByteArray meta = metaTable();
    // to_regclass gives NULL rather than an error for a missing table, so this is one row holding
    // t or f.
    Result found = run("SELECT to_regclass('" + meta + "') IS NOT NULL");
    if (found.text(0, 0) == "t") {
        Result version = run("SELECT schema_version FROM " + meta + " WHERE id = 1");
        // A matching version skips all DDL. An older version or a missing row falls through to the
        // script, which creates what is missing and records the current version.
        if (version.rows() == 1 && version.integer(0, 0) == schemaVersion)
            return;
        if (version.rows() == 1 && version.integer(0, 0) > schemaVersion)
            fail(QStringLiteral("the sync database was set up by a newer Copyloom (schema %1)").arg(version.integer(0, 0)));
    }
    // The tables belong to the connecting role; nobody else is granted anything.
    run("BEGIN; SELECT pg_advisory_xact_lock(" + number(schemaLockKey) + ");"
        "CREATE TABLE IF NOT EXISTS " + meta + " ("
        " id integer PRIMARY KEY CHECK (id = 1), schema_version integer NOT NULL,"
        " kdf_salt bytea, kdf_opslimit bigint, kdf_memlimit bigint, key_check bytea);"
        "CREATE TABLE IF NOT EXISTS " + records + " ("
        " record_name text PRIMARY KEY, captured_at bigint, is_pinned bigint NOT NULL DEFAULT 0,"
        " is_deleted bigint NOT NULL DEFAULT 0, deleted_at bigint, payload bytea NOT NULL,"
        " modified_at timestamptz NOT NULL DEFAULT now());"
        "CREATE INDEX IF NOT EXISTS " + records + "_modified ON " + records + " (modified_at, record_name);"
        "CREATE OR REPLACE FUNCTION " + records + "_touch() RETURNS trigger LANGUAGE plpgsql AS"
        " $$BEGIN NEW.modified_at := now(); RETURN NEW; END$$;"
        "DROP TRIGGER IF EXISTS " + records + "_touch ON " + records + ";"
        "CREATE TRIGGER " + records + "_touch BEFORE INSERT OR UPDATE ON " + records +
        " FOR EACH ROW EXECUTE FUNCTION " + records + "_touch();"
        "REVOKE ALL ON " + records + ", " + meta + " FROM PUBLIC;"
        "REVOKE ALL ON FUNCTION " + records + "_touch() FROM PUBLIC;"
        "INSERT INTO " + meta + " (id, schema_version) VALUES (1, " + number(schemaVersion) + ")"
        " ON CONFLICT (id) DO UPDATE SET schema_version = EXCLUDED.schema_version;"
        "COMMIT;");
}

void PostgresRecordStore::ensureKey(const QString &passphrase)
{
    if (passphrase.isEmpty())
        fail(QStringLiteral("no sync passphrase is set"));
    const QByteArray meta = metaTable();
    Result stored = run("SELECT kdf_salt, kdf_opslimit, kdf_memlimit, key_check FROM " + meta + " WHERE id = 1");
    // A stored salt means the key is already set. The passphrase must derive a cipher whose check
    // value equals key_check.
    if (stored.rows() == 1 && !stored.isNull(0, 0)) {
        const RecordCipher::KdfParameters parameters{stored.bytes(0, 0), stored.integer(0, 1), stored.integer(0, 2)};
        auto cipher = RecordCipher::derive(passphrase, parameters);
        if (!cipher)
            fail(QStringLiteral("the sync key cannot be derived with the database's parameters"));
        if (!cipher->matches(stored.bytes(0, 3)))
            fail(QStringLiteral("the sync passphrase does not match the one this sync database was set up with"));
        cipher_ = std::move(cipher);
        return;
    }
    // The first passphrase this database meets becomes its passphrase.
    const RecordCipher::KdfParameters parameters = RecordCipher::newParameters();
    auto cipher = RecordCipher::derive(passphrase, parameters);
    if (!cipher)
        fail(QStringLiteral("the sync key cannot be derived"));
    // The kdf_salt IS NULL condition makes the claim atomic: of two computers racing, only one
    // gets a row back.
    Result claimed = run("UPDATE " + meta + " SET kdf_salt = $1, kdf_opslimit = $2, kdf_memlimit = $3, key_check = $4"
                         " WHERE id = 1 AND kdf_salt IS NULL RETURNING id",
                         {{parameters.salt, true}, {number(parameters.opsLimit)}, {number(parameters.memLimit)},
                          {cipher->checkValue(), true}});
    // The repeated call finds the stored salt and takes the first branch, where this passphrase
    // must match the stored key.
    if (claimed.rows() == 0)
        return ensureKey(passphrase); // another computer set the key first
    cipher_ = std::move(cipher);
}

void PostgresRecordStore::upload(const bridge::ValueMap &record)
{
    const QString name = record.at(QStringLiteral("id")).toString().value();
    QJsonObject fields;
    // Only sealedFields that are present as strings are sealed. Missing fields and other types are
    // left out, and download restores the same set.
    for (const char *field : sealedFields) {
        const auto it = record.find(QString::fromLatin1(field));
        if (it != record.end() && it->second.isString())
            fields.insert(QString::fromLatin1(field), *it->second.toString());
    }
    // seal gets the record name along with the compact JSON, and download passes each row's name
    // to open in the same way.
    const QByteArray payload = cipher_->seal(name, QJsonDocument(fields).toJson(QJsonDocument::Compact));
    // An absent integer becomes a NULL parameter.
    auto optional = [](std::optional<qint64> n) { return n ? Param{number(*n)} : Param{}; };
    // On conflict, everything but record_name is replaced. The trigger then refreshes modified_at,
    // so other computers download the record again.
    run("INSERT INTO " + QByteArray(recordsTable()) +
            " (record_name, captured_at, is_pinned, is_deleted, deleted_at, payload) VALUES ($1, $2, $3, $4, $5, $6)"
            " ON CONFLICT (record_name) DO UPDATE SET captured_at = EXCLUDED.captured_at,"
            " is_pinned = EXCLUDED.is_pinned, is_deleted = EXCLUDED.is_deleted, deleted_at = EXCLUDED.deleted_at,"
            " payload = EXCLUDED.payload",
        {{name.toUtf8()}, optional(intMember(record, "capturedAt")), {number(intMember(record, "isPinned").value_or(0))},
         {number(intMember(record, "isDeleted").value_or(0))}, optional(intMember(record, "deletedAt")),
         {payload, true}});
}

bridge::ValueList PostgresRecordStore::download(qint64 sinceMs, int *skipped)
{
    // modified_at is also read as whole microseconds since the epoch, which becomes the cursor for
    // the next page.
    const QByteArray select =
        "SELECT record_name, captured_at, is_pinned, is_deleted, deleted_at, payload,"
        " (extract(epoch FROM modified_at) * 1000000)::bigint FROM " + QByteArray(recordsTable());
    // Ordering by (modified_at, record_name) matches the index and is a strict total order, so
    // keyset paging neither skips nor repeats rows with equal timestamps.
    const QByteArray order = " ORDER BY modified_at, record_name LIMIT " + number(downloadPageSize);
    bridge::ValueList records;
    int unreadable = 0;
    std::optional<std::pair<QByteArray, QByteArray>> after; // modification time in µs, record name
    for (;;) {
        // The first page compares against sinceMs in milliseconds with >=, and a negative sinceMs
        // is clamped to 0. Later pages continue strictly after the last row. For example, sinceMs
        // 1500 starts 1.5 s after the epoch, and a last row at 1500123 µs named r7 makes the next
        // page start after (1500123 µs, r7).
        Result page = after ? run(select + " WHERE (modified_at, record_name) > ('epoch'::timestamptz + $1::bigint * "
                                           "interval '1 microsecond', $2)" + order,
                                  {{after->first}, {after->second}})
                            : run(select + " WHERE modified_at >= 'epoch'::timestamptz + $1::bigint * "
                                           "interval '1 millisecond'" + order,
                                  {{number(std::max<qint64>(sinceMs, 0))}});
        for (int row = 0; row < page.rows(); ++row) {
            const QString name = QString::fromUtf8(page.text(row, 0));
            const auto plaintext = cipher_->open(name, page.bytes(row, 5));
            const QJsonDocument json = plaintext ? QJsonDocument::fromJson(*plaintext) : QJsonDocument();
            // A payload that fails to open or is not a JSON object is counted and skipped, rather
            // than failing the whole download.
            if (!json.isObject()) {
                ++unreadable;
                qInfo().noquote() << QStringLiteral("[ICloudSync] downloadItems skipped record %1: it cannot be "
                                                    "decrypted with this passphrase, or it was altered")
                                         .arg(name);
                continue;
            }
            bridge::ValueMap map{{QStringLiteral("id"), name}};
            const QJsonObject fields = json.object();
            for (const char *field : sealedFields) {
                const QJsonValue value = fields.value(QLatin1String(field));
                if (value.isString())
                    map[QString::fromLatin1(field)] = value.toString();
            }
            if (const auto captured = page.optionalInteger(row, 1))
                map[QStringLiteral("capturedAt")] = *captured;
            // isPinned and isDeleted are NOT NULL columns and are always set. capturedAt and
            // deletedAt are set only when they are not null.
            map[QStringLiteral("isPinned")] = page.integer(row, 2);
            map[QStringLiteral("isDeleted")] = page.integer(row, 3);
            if (const auto deleted = page.optionalInteger(row, 4))
                map[QStringLiteral("deletedAt")] = *deleted;
            const qint64 modifiedMicros = page.integer(row, 6);
            // modifiedAt is reported in milliseconds, truncated: 1500123 µs gives 1500.
            map[QStringLiteral("modifiedAt")] = modifiedMicros / 1000;
            records.emplace_back(std::move(map));
        }
        // A short page is the last one. A full page may be followed by more, so a final page that
        // is exactly full costs one extra query that returns no rows.
        if (page.rows() < downloadPageSize)
            break;
        // The microsecond value is passed back as the server's own text, so the cursor keeps full
        // precision.
        after = std::pair(page.text(page.rows() - 1, 6), page.text(page.rows() - 1, 0));
    }
    if (skipped)
        *skipped = unreadable;
    return records;
}

void PostgresRecordStore::markDeleted(const QStringList &ids, qint64 deletedAtMs)
{
    // An empty list sends no statement.
    if (ids.isEmpty())
        return;
    // Only the flags change and the payload stays. The trigger moves modified_at forward, so the
    // deletion reaches other computers' downloads.
    run("UPDATE " + QByteArray(recordsTable()) +
            " SET is_deleted = 1, deleted_at = $2 WHERE record_name = ANY($1::text[])",
        {{textArray(ids)}, {number(deletedAtMs)}});
}

void PostgresRecordStore::updatePin(const QString &id, qint64 isPinned)
{
    // An id with no row changes nothing and raises no error.
    run("UPDATE " + QByteArray(recordsTable()) + " SET is_pinned = $2 WHERE record_name = $1",
        {{id.toUtf8()}, {number(isPinned)}});
}

qint64 PostgresRecordStore::recordCount()
{
    // count(*) always returns exactly one row, so cell (0, 0) exists.
    return run("SELECT count(*) FROM " + QByteArray(recordsTable())).integer(0, 0);
}
