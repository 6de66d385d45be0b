#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class AnalyticsSink;
class BoardDao;
class ClipboardDao;
class CloudSyncNotifier;
class SqliteConnection;

// The clip database of one engine or command: one connection to snipwell_db/snipwell.sqlite,
// opened and migrated just before its first statement, and the two data-access objects over it.
// The file, its -wal and -shm files and the folders are private to their owner; the connection
// logs ahead (WAL), so readers never wait for a writer.
//
// A file of a newer schema version is never written to: the engines and the commands that only
// read open it read-only when it has every column this program reads, and otherwise the first
// statement throws a DatabaseError naming the file and both versions.
class AppDatabase : public QObject
{
    Q_OBJECT
public:
    enum class Use {
        // An engine: waits 5 s for another writer, then fails the statement.
        app,
        // A command that only reads: waits 30 s for another writer, then fails naming the file.
        readingCommand,
        // A command that writes: waits as long, and refuses a file of a newer version.
        writingCommand,
    };
    static constexpr int commandBusyTimeoutMs = 30000;

    // A database over the given file; nothing is opened until the first statement.
    explicit AppDatabase(QString path, QObject *parent = nullptr);
    AppDatabase(QString path, Use use, QObject *parent = nullptr);
    ~AppDatabase() override;

    // $XDG_DATA_HOME/copyloom/snipwell_db/snipwell.sqlite; creates the folder.
    static QString defaultPath();

    const QString &path() const { return path_; }
    // The open connection; the first call opens and migrates the file and throws when that fails.
    SqliteConnection &connection();
    // Whether the open file has the trigram search index (a newer file opened read-only may not).
    bool hasSearchIndex();

    ClipboardDao &clipboardDao();
    BoardDao &boardDao();

    // Where the stores send cloud notices and usage events; both do nothing until set.
    CloudSyncNotifier &cloudSync() const { return *cloudSync_; }
    void setCloudSync(std::shared_ptr<CloudSyncNotifier> notifier);
    AnalyticsSink &analytics() const { return *analytics_; }
    void setAnalytics(std::shared_ptr<AnalyticsSink> sink);

    // The current time as the stores see it; tests move it.
    QDateTime now() const { return clock_(); }
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

private:
    std::unique_ptr<SqliteConnection> open();

    QString path_;
    Use use_ = Use::app;
    bool searchIndexed_ = false;
    std::unique_ptr<SqliteConnection> connection_;
    std::unique_ptr<ClipboardDao> clipboardDao_;
    std::unique_ptr<BoardDao> boardDao_;
    std::shared_ptr<CloudSyncNotifier> cloudSync_;
    std::shared_ptr<AnalyticsSink> analytics_;
    std::function<QDateTime()> clock_;
};
