/*
 * Writes on the connection reach onTableWritten, which filters them by the query's tables; writes
 * made elsewhere skip that filter. Both paths go through scheduleRun, whose pending_ flag folds
 * many writes into one queued runPending. invalidate() then does the run and emits changed.
 */
#include "data/local/live_query.h"

#include "core/utils/logger.h"

LiveQueryBase::LiveQueryBase(SqliteConnection *connection, QSet<QString> tables, QObject *parent)
    : QObject(parent), connection_(connection), tables_(std::move(tables))
{
    if (connection && !tables_.isEmpty()) {
        connect(connection, &SqliteConnection::tableWritten, this, &LiveQueryBase::onTableWritten);
        connect(connection, &SqliteConnection::writtenElsewhere, this, &LiveQueryBase::scheduleRun);
    }
}

void LiveQueryBase::onTableWritten(const QString &table)
{
    if (tables_.contains(table))
        scheduleRun();
}

void LiveQueryBase::scheduleRun()
{
    if (pending_)
        return;
    pending_ = true;
    QMetaObject::invokeMethod(this, &LiveQueryBase::runPending, Qt::QueuedConnection);
}

void LiveQueryBase::runPending()
{
    if (pending_)
        invalidate();
}

void LiveQueryBase::invalidate()
{
    // Clearing pending_ here means that a queued runPending arriving after a direct invalidate()
    // does nothing.
    pending_ = false;
    // Once the connection is gone, nothing runs, runCount stays as it was and changed is not
    // emitted.
    if (!connection_)
        return;
    ++runCount_;
    try {
        fetch();
        error_.reset();
    } catch (const std::exception &e) {
        error_ = QString::fromUtf8(e.what());
        Logger::error(QStringLiteral("Database"), QStringLiteral("Observed query failed"), error_);
    }
    emit changed();
}
