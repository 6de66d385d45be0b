#include "data/local/app_database.h"

#include "bridge/engine.h"
#include "data/local/board_dao.h"
#include "data/local/clipboard_dao.h"
#include "data/local/schema.h"
#include "data/local/sqlite_connection.h"
#include "data/local/storage_paths.h"
#include "data/local/store_listeners.h"

AppDatabase::AppDatabase(QString path, QObject *parent)
    : QObject(parent),
      path_(std::move(path)),
      cloudSync_(std::make_shared<CloudSyncNotifier>()),
      analytics_(std::make_shared<AnalyticsSink>()),
      clock_([] { return QDateTime::currentDateTime(); })
{
}

AppDatabase::~AppDatabase() = default;

AppDatabase *AppDatabase::getInstance(bridge::Engine &engine)
{
    if (auto *existing = engine.findChild<AppDatabase *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new AppDatabase(defaultPath(), &engine);
}

QString AppDatabase::defaultPath()
{
    const QString folder = StoragePaths::appSupportDirectory() + QStringLiteral("/snipwell_db");
    return StoragePaths::ensureDirectory(folder) + QStringLiteral("/snipwell.sqlite");
}

SqliteConnection &AppDatabase::connection()
{
    if (!connection_) {
        auto connection = std::make_unique<SqliteConnection>(path_);
        Schema::migrate(*connection);
        connection_ = std::move(connection);
    }
    return *connection_;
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
    cloudSync_ = notifier ? std::move(notifier) : std::make_shared<CloudSyncNotifier>();
}

void AppDatabase::setAnalytics(std::shared_ptr<AnalyticsSink> sink)
{
    analytics_ = sink ? std::move(sink) : std::make_shared<AnalyticsSink>();
}
