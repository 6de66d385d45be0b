#pragma once

// The test PostgreSQL cluster of this harness run (tests/postgres-cluster, started on first use),
// one database per test owned by a role of its own, and the sync secrets in the test keyring.
#include <QString>
#include <QStringList>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

class SyncServer
{
public:
    // Every test role has this password and every test home this passphrase, so that tests
    // writing them to the one test keyring never disagree.
    static inline const QString password = QStringLiteral("sync-test-password");
    static inline const QString passphrase = QStringLiteral("correct horse battery staple");

    SyncServer();
    ~SyncServer();
    SyncServer(const SyncServer &) = delete;
    SyncServer &operator=(const SyncServer &) = delete;

    // Through the Unix socket.
    QString url() const;
    // Over TCP on 127.0.0.1 with the certificate verified against caFile().
    QString tlsUrl() const;
    QString caFile() const { return ca_; }
    const QString &role() const { return role_; }
    const QString &database() const { return database_; }

    // Runs SQL in this test's database as its role (or as the cluster's administrator) and
    // returns psql's unaligned output; fails the test when psql fails.
    QString psql(const QString &sql, bool asAdministrator = false) const;
    // The same, for polling: empty instead of a failure when psql fails (the table may not exist yet).
    QString poll(const QString &sql) const;
    // Starts psql in the background (for a statement that holds a lock for a while); it ends
    // with its statement, or with the cluster.
    std::unique_ptr<QProcess> psqlInBackground(const QString &sql) const;

    void stopCluster() const;
    void startCluster() const;

    // Stores the password and passphrase in the test keyring, and the URL in the preferences.
    static void storeSecrets(const QString &passphrase = SyncServer::passphrase);
    static void setUrl(const QString &url, const QString &caFile = {});

private:
    QString script_, folder_, socket_, ca_, admin_, adminPassword_, role_, database_;
    int port_ = 0;
};

// Preferences of a test's own, so that nothing else in a parallel run changes the sync settings.
class PrivateConfigHome
{
public:
    PrivateConfigHome();
    ~PrivateConfigHome();

private:
    QTemporaryDir dir_;
    QByteArray saved_;
};
