/*
 * Opens the clip database lazily: connection() calls open() on first use, records whether the
 * trigram search index exists and keeps the connection; the DAOs are made on first request over
 * the same database. open() migrates a file of known or older version in WAL mode, refuses a newer
 * file for writing commands or when it lacks columns, and otherwise reopens it read-only.
 */
#include "data/local/app_database.h"

#include "data/local/board_dao.h"
#include "data/local/clipboard_dao.h"
#include "data/local/image_storage.h"
#include "data/local/schema.h"
#include "data/local/sqlite_connection.h"
#include "data/local/storage_paths.h"
#include "data/local/store_listeners.h"

AppDatabase::AppDatabase(QString path, QObject *parent) : AppDatabase(std::move(path), Use::app, parent) {}

AppDatabase::AppDatabase(QString path, Use use, QObject *parent)
    : QObject(parent),
      path_(std::move(path)),
      use_(use),
      cloudSync_(std::make_shared<CloudSyncNotifier>()),
      analytics_(std::make_shared<AnalyticsSink>()),
      clock_([] { return QDateTime::currentDateTime(); })
{
}

AppDatabase::~AppDatabase() = default;

QString AppDatabase::defaultPath()
{
    const QString folder = StoragePaths::appSupportDirectory() + QStringLiteral("/snipwell_db");
    return StoragePaths::ensureDirectory(folder) + QStringLiteral("/snipwell.sqlite");
}

std::unique_ptr<SqliteConnection> AppDatabase::open()
{
    SqliteConnection::Options options;
    // Engines keep SqliteConnection's default busy timeout; both command uses wait 30 s.
    if (use_ != Use::app)
        options.busyTimeoutMs = commandBusyTimeoutMs;
    auto connection = std::make_unique<SqliteConnection>(path_, options);
    const int found = Schema::userVersion(*connection);
    // Equal or older versions are upgraded in place; only a newer file reaches the checks below.
    if (found <= Schema::version) {
        connection->useWriteAheadLog();
        Schema::migrate(*connection);
        return connection;
    }
    const QString versions = QStringLiteral("%1 has schema version %2, newer than version %3 that this program knows")
                                 .arg(path_)
                                 .arg(found)
                                 .arg(Schema::version);
    if (use_ == Use::writingCommand)
        throw DatabaseError((versions + QStringLiteral("; it is only read, never written")).toStdString());
    if (const QStringList missing = Schema::missingColumns(*connection); !missing.isEmpty())
        throw DatabaseError((versions + QStringLiteral(", and it lacks columns this program reads (%1)")
                                            .arg(missing.join(QStringLiteral(", "))))
                                .toStdString());
    // The writable connection is closed before the read-only one opens, and the same options keep
    // the busy timeout.
    connection.reset();
    options.readOnly = true;
    return std::make_unique<SqliteConnection>(path_, options);
}

SqliteConnection &AppDatabase::connection()
{
    if (!connection_) {
        // If open() throws, connection_ stays empty, so the next call tries again.
        auto connection = open();
        searchIndexed_ = Schema::hasSearchIndex(*connection);
        if (use_ == Use::app)
            ImageStorage::keepImagesPrivate();
        connection_ = std::move(connection);
    }
    return *connection_;
}

bool AppDatabase::hasSearchIndex()
{
    // Opens the file if needed, because the flag is set only on opening.
    connection();
    return searchIndexed_;
}

ClipboardDao &AppDatabase::clipboardDao()
{
    if (!clipboardDao_)
        clipboardDao_ = std::make_unique<ClipboardDao>(*this);
    return *clipboardDao_;
}

BoardDao &AppDatabase::boardDao()
{
    if (!boardDao_)
        boardDao_ = std::make_unique<BoardDao>(*this);
    return *boardDao_;
}

void AppDatabase::setCloudSync(std::shared_ptr<CloudSyncNotifier> notifier)
{
    // A null pointer puts back a fresh default notifier, so cloudSync() always has an object to
    // return.
    cloudSync_ = notifier ? std::move(notifier) : std::make_shared<CloudSyncNotifier>();
}

void AppDatabase::setAnalytics(std::shared_ptr<AnalyticsSink> sink)
{
    analytics_ = sink ? std::move(sink) : std::make_shared<AnalyticsSink>();
}
