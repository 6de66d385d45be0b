#include "data/local/sqlite_connection.h"

#include "data/local/storage_paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(sqlite3 *db)
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_BUSY) {
        // Name the file: the user has to find the program that keeps it locked.
        const char *file = sqlite3_db_filename(db, "main");
        throw DatabaseBusyError(
            (message + QStringLiteral(" (") + QString::fromUtf8(file ? file : "") + u')').toStdString());
    }
    throw DatabaseError(message.toStdString());
}

// Creates a missing database file readable by its owner only (SQLite would create it readable
// by everyone, and its -wal and -shm files copy the file's mode), and narrows an existing
// file's mode together with that of its companions.
// An existing file is never opened here: closing any descriptor of a file drops every POSIX lock
// this process holds on it, so another connection of the process would lose its read lock, and
// the next program to close the file would take it for the last user and delete the live -wal.
void createPrivately(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        StoragePaths::keepPrivate(path + QLatin1String(suffix));
}

} // namespace

void SqlValue::bindTo(sqlite3_stmt *statement, int index) const
{
    int rc = SQLITE_OK;
    if (const auto *number = std::get_if<qint64>(&value_)) {
        rc = sqlite3_bind_int64(statement, index, *number);
    } else if (const auto *text = std::get_if<QString>(&value_)) {
        const QByteArray utf8 = text->toUtf8();
        rc = sqlite3_bind_text64(statement, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
        rc = sqlite3_bind_null(statement, index);
    }
    if (rc != SQLITE_OK)
        fail(sqlite3_db_handle(statement));
}

SqlStatement::SqlStatement(sqlite3 *db, sqlite3_stmt *statement) : db_(db), statement_(statement)
{
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i)
        columns_.insert(QByteArray(sqlite3_column_name(statement, i)), i);
}

SqlStatement::SqlStatement(SqlStatement &&other) noexcept
    : db_(other.db_), statement_(other.statement_), columns_(std::move(other.columns_))
{
    other.statement_ = nullptr;
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(statement_);
}

SqlStatement &SqlStatement::bind(const std::vector<SqlValue> &values)
{
    if (int(values.size()) != sqlite3_bind_parameter_count(statement_))
        throw DatabaseError("wrong number of values bound to a statement");
    for (size_t i = 0; i < values.size(); ++i)
        values[i].bindTo(statement_, int(i) + 1);
    return *this;
}

bool SqlStatement::next()
{
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(db_);
}

void SqlStatement::run()
{
    while (next()) {
    }
}

void SqlStatement::reset()
{
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

int SqlStatement::index(const char *column) const
{
    const auto it = columns_.constFind(QByteArray::fromRawData(column, qsizetype(strlen(column))));
    if (it == columns_.constEnd())
        throw DatabaseError(std::string("no such column in result: ") + column);
    return *it;
}

bool SqlStatement::hasColumn(const char *column) const
{
    return columns_.contains(QByteArray::fromRawData(column, qsizetype(strlen(column))));
}

bool SqlStatement::isNull(const char *column) const
{
    return sqlite3_column_type(statement_, index(column)) == SQLITE_NULL;
}

QString SqlStatement::text(const char *column) const
{
    const int i = index(column);
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(statement_, i));
    return QString::fromUtf8(data, sqlite3_column_bytes(statement_, i));
}

std::optional<QString> SqlStatement::optText(const char *column) const
{
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

qint64 SqlStatement::integer(const char *column) const
{
    return sqlite3_column_int64(statement_, index(column));
}

std::optional<qint64> SqlStatement::optInteger(const char *column) const
{
    if (isNull(column))
        return std::nullopt;
    return integer(column);
}

QDateTime SqlStatement::dateTime(const char *column) const
{
    return QDateTime::fromMSecsSinceEpoch(integer(column));
}

std::optional<QDateTime> SqlStatement::optDateTime(const char *column) const
{
    if (isNull(column))
        return std::nullopt;
    return dateTime(column);
}

qint64 SqlStatement::firstInteger() const
{
    return sqlite3_column_int64(statement_, 0);
}

SqliteConnection::SqliteConnection(const QString &path, QObject *parent) : SqliteConnection(path, Options{}, parent) {}

SqliteConnection::SqliteConnection(const QString &path, Options options, QObject *parent)
    : QObject(parent), path_(path), options_(options)
{
    if (!options.readOnly && !path.isEmpty() && path != u":memory:")
        createPrivately(path);
    const int flags = options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError((message + QStringLiteral(" (") + path + u')').toStdString());
    }
    sqlite3_busy_timeout(db_, options.busyTimeoutMs);
    sqlite3_update_hook(db_, &SqliteConnection::onUpdate, this);
}

void SqliteConnection::useWriteAheadLog()
{
    // The switch needs the file to itself for a moment. When another connection opens the same
    // file at that moment (both engines start together), SQLite answers "busy" at once without
    // asking the busy handler, so the switch is tried again for as long as the busy timeout.
    QElapsedTimer waited;
    waited.start();
    while (true) {
        const int rc = sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            break;
        if ((rc & 0xff) != SQLITE_BUSY || waited.elapsed() >= options_.busyTimeoutMs)
            fail(db_);
        QThread::msleep(5);
    }
    execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close_v2(db_);
}

void SqliteConnection::onUpdate(void *self, int, const char *, const char *table, qint64)
{
    emit static_cast<SqliteConnection *>(self)->tableWritten(QString::fromUtf8(table));
}

SqlStatement SqliteConnection::prepare(const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &statement, nullptr) != SQLITE_OK)
        fail(db_);
    ++preparedCount_;
    return SqlStatement(db_, statement);
}

void SqliteConnection::execute(const QString &sql, const std::vector<SqlValue> &values)
{
    prepare(sql).bind(values).run();
}

int SqliteConnection::changes() const
{
    return sqlite3_changes(db_);
}

bool SqliteConnection::inTransaction() const
{
    return sqlite3_get_autocommit(db_) == 0;
}

SqlTransaction::SqlTransaction(SqliteConnection &connection) : connection_(connection)
{
    savepoint_ = connection_.inTransaction();
    connection_.execute(savepoint_ ? QStringLiteral("SAVEPOINT nested") : QStringLiteral("BEGIN IMMEDIATE"));
    outer_ = connection_.openTransaction_;
    connection_.openTransaction_ = this;
}

SqlTransaction::~SqlTransaction()
{
    connection_.openTransaction_ = outer_;
    if (done_)
        return;
    try {
        if (savepoint_) {
            connection_.execute(QStringLiteral("ROLLBACK TO nested"));
            connection_.execute(QStringLiteral("RELEASE nested"));
        } else {
            connection_.execute(QStringLiteral("ROLLBACK"));
        }
    } catch (const DatabaseError &) {
        // The transaction was already rolled back by SQLite itself.
    }
    for (const auto &work : onRollback_)
        work();
}

void SqlTransaction::commit()
{
    connection_.execute(savepoint_ ? QStringLiteral("RELEASE nested") : QStringLiteral("COMMIT"));
    done_ = true;
    if (savepoint_ && outer_) {
        // The outer transaction decides whether the changes stay.
        for (auto &work : afterCommit_)
            outer_->afterCommit(std::move(work));
        for (auto &work : onRollback_)
            outer_->onRollback(std::move(work));
        return;
    }
    for (const auto &work : afterCommit_)
        work();
}
