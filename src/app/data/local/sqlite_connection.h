#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class SqlTransaction;

// A failed open or statement; the message is SQLite's own.
class DatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Another connection held the write lock for longer than the busy timeout. The message is
// "database is locked (<file>)"; the work may succeed when tried again later.
class DatabaseBusyError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// One value bound to a statement parameter. Booleans bind as 0/1, date-times as epoch milliseconds.
class SqlValue
{
public:
    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(qint64 v) : value_(v) {}
    SqlValue(int v) : value_(qint64(v)) {}
    SqlValue(bool v) : value_(qint64(v ? 1 : 0)) {}
    SqlValue(const QString &v) : value_(v) {}
    SqlValue(const char *v) : value_(QString::fromUtf8(v)) {}
    SqlValue(const QDateTime &v) : value_(qint64(v.toMSecsSinceEpoch())) {}
    template <typename T>
    SqlValue(const std::optional<T> &v)
    {
        if (v)
            *this = SqlValue(*v);
    }

    void bindTo(sqlite3_stmt *statement, int index) const;

private:
    std::variant<std::nullptr_t, qint64, QString> value_;
};

// One prepared statement. Rows are read by column name.
class SqlStatement
{
public:
    SqlStatement(sqlite3 *db, sqlite3_stmt *statement);
    SqlStatement(SqlStatement &&other) noexcept;
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;
    ~SqlStatement();

    SqlStatement &bind(const std::vector<SqlValue> &values);
    // Advances to the next row; false when done.
    bool next();
    // Runs a statement that returns no rows to completion.
    void run();
    // Makes the statement ready to run again with new values.
    void reset();

    bool hasColumn(const char *column) const;
    bool isNull(const char *column) const;
    QString text(const char *column) const;
    std::optional<QString> optText(const char *column) const;
    qint64 integer(const char *column) const;
    std::optional<qint64> optInteger(const char *column) const;
    QDateTime dateTime(const char *column) const;
    std::optional<QDateTime> optDateTime(const char *column) const;
    // The first column, for single-value queries.
    qint64 firstInteger() const;

private:
    int index(const char *column) const;

    sqlite3 *db_;
    sqlite3_stmt *statement_;
    QHash<QByteArray, int> columns_;
};

// One connection to a database file, with a busy timeout so that a second connection writing at
// the same time waits instead of failing. Every row written, by any statement of this connection,
// is reported through tableWritten. A file the connection creates is readable by its owner only.
class SqliteConnection : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultBusyTimeoutMs = 5000;

    struct Options
    {
        int busyTimeoutMs = defaultBusyTimeoutMs;
        // Opens without the right to write; the file must exist.
        bool readOnly = false;
    };

    explicit SqliteConnection(const QString &path, QObject *parent = nullptr);
    SqliteConnection(const QString &path, Options options, QObject *parent = nullptr);
    ~SqliteConnection() override;

    // Write-ahead logging with synchronous NORMAL: readers and the writer no longer block each
    // other. Changes the file's header, so it is never done to a file this program must not write.
    void useWriteAheadLog();
    bool isReadOnly() const { return options_.readOnly; }

    SqlStatement prepare(const QString &sql);
    // Prepares, binds and runs a statement that returns no rows.
    void execute(const QString &sql, const std::vector<SqlValue> &values = {});
    // Rows changed by the last insert, update or delete.
    int changes() const;

    // How many statements this connection has prepared; lets tests see how a read is split.
    int preparedCount() const { return preparedCount_; }
    const QString &path() const { return path_; }

    // Another connection (another engine or a command-line run) may have written to any table.
    void noteWritesElsewhere() { emit writtenElsewhere(); }

signals:
    void tableWritten(const QString &table);
    void writtenElsewhere();

private:
    friend class SqlTransaction;
    static void onUpdate(void *self, int operation, const char *database, const char *table, qint64 rowid);
    bool inTransaction() const;

    SqlTransaction *openTransaction_ = nullptr;

    QString path_;
    Options options_;
    sqlite3 *db_ = nullptr;
    int preparedCount_ = 0;
};

// Runs a group of statements as one write transaction, taken at once (BEGIN IMMEDIATE) so that
// the other engine's connection waits on the busy timeout instead of failing midway. Inside
// another transaction of the same connection it is a savepoint of that one, and its work after
// commit waits for the outer commit.
class SqlTransaction
{
public:
    explicit SqlTransaction(SqliteConnection &connection);
    ~SqlTransaction();
    // Commits, then runs the work kept by afterCommit.
    void commit();
    // Work that must only happen once the transaction's changes are stored, such as removing
    // the files of deleted rows; dropped on rollback.
    void afterCommit(std::function<void()> work) { afterCommit_.push_back(std::move(work)); }
    // Work that undoes an outside effect of the transaction, such as a file written for a row,
    // when it is rolled back.
    void onRollback(std::function<void()> work) { onRollback_.push_back(std::move(work)); }

private:
    SqliteConnection &connection_;
    SqlTransaction *outer_ = nullptr;
    bool savepoint_ = false;
    bool done_ = false;
    std::vector<std::function<void()>> afterCommit_;
    std::vector<std::function<void()>> onRollback_;
};
