#pragma once

#include "data/local/sqlite_connection.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

// The type-independent half of an observable query: re-runs when one of the tables it reads is
// written through its connection. Writes during one turn of the event loop cause one re-run, in
// the next turn. Writes by another connection (the other engine) are not seen: call invalidate(),
// or SqliteConnection::noteWritesElsewhere() for every query of the connection.
class LiveQueryBase : public QObject
{
    Q_OBJECT
public:
    // An empty table set makes a one-shot query that re-runs only on invalidate().
    LiveQueryBase(SqliteConnection *connection, QSet<QString> tables, QObject *parent = nullptr);

    bool hasValue() const { return hasValue_; }
    // The error of the last run, when it failed; the previous value is kept.
    const std::optional<QString> &error() const { return error_; }
    // How many times the query has run.
    int runCount() const { return runCount_; }

public slots:
    // Re-runs at once.
    void invalidate();

signals:
    // A run finished (with a value or an error).
    void changed();

protected:
    virtual void fetch() = 0;
    void setHasValue() { hasValue_ = true; }

private:
    void onTableWritten(const QString &table);
    void scheduleRun();
    void runPending();

    QPointer<SqliteConnection> connection_;
    QSet<QString> tables_;
    bool pending_ = false;
    bool hasValue_ = false;
    int runCount_ = 0;
    std::optional<QString> error_;
};

// An observable query with a typed result; it runs once when made (unless it is a query that
// never runs, made without a fetch function) and again after every write to its tables.
template <typename T>
class LiveQuery : public LiveQueryBase
{
public:
    using Fetch = std::function<T()>;

    LiveQuery(SqliteConnection *connection, QSet<QString> tables, Fetch fetch)
        : LiveQueryBase(connection, std::move(tables)), fetch_(std::move(fetch))
    {
        if (fetch_)
            invalidate();
    }

    // A copy: Qt containers share their data, and a copy outlives a temporary query.
    T value() const { return value_; }

protected:
    void fetch() override
    {
        if (!fetch_)
            return;
        value_ = fetch_();
        setHasValue();
    }

private:
    Fetch fetch_;
    T value_{};
};

template <typename T>
using LiveQueryPtr = std::shared_ptr<LiveQuery<T>>;
