#include "sync_server.h"

#include "preferences_file.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>
#include <qt6keychain/keychain.h>

#include <atomic>

namespace {

QString runOrFail(const QString &program, const QStringList &arguments, const QStringList &environment = {},
                  bool mustSucceed = true)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    process.waitForFinished(120000);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    if (!mustSucceed)
        return process.exitCode() == 0 ? output : QString();
    EXPECT_EQ(process.exitCode(), 0) << qPrintable(program) << " " << qPrintable(arguments.join(u' ')) << ": "
                                     << process.readAllStandardError().constData();
    return output;
}

void keychain(QKeychain::Job *job)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job->start();
    loop.exec();
    ASSERT_EQ(job->error(), QKeychain::NoError) << qPrintable(job->errorString());
    delete job;
}

void storeSecret(const QString &key, const QString &value)
{
    auto *job = new QKeychain::WritePasswordJob(QStringLiteral("copyloom"));
    job->setKey(key);
    job->setTextData(value);
    keychain(job);
}

} // namespace

SyncServer::SyncServer()
{
    const QString work = qEnvironmentVariable("COPYLOOM_TEST_WORK");
    if (work.isEmpty()) {
        ADD_FAILURE() << "sync tests run inside tests/harness, which gives them a PostgreSQL cluster";
        return;
    }
    script_ = QStringLiteral(COPYLOOM_SOURCE_DIR "/tests/postgres-cluster");
    folder_ = work + QStringLiteral("/postgres");
    runOrFail(script_, {QStringLiteral("ensure"), folder_});
    QFile settings(folder_ + QStringLiteral("/settings"));
    settings.open(QIODevice::ReadOnly | QIODevice::Text);
    QTextStream in(&settings);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QString key = line.section(QLatin1Char('='), 0, 0), value = line.section(QLatin1Char('='), 1);
        if (key == QLatin1String("socket"))
            socket_ = value;
        else if (key == QLatin1String("port"))
            port_ = value.toInt();
        else if (key == QLatin1String("ca"))
            ca_ = value;
        else if (key == QLatin1String("admin"))
            admin_ = value;
        else if (key == QLatin1String("admin_password"))
            adminPassword_ = value;
    }
    static std::atomic<int> serial{0};
    role_ = QStringLiteral("sync_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    database_ = role_ + QStringLiteral("_db");
    psql(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role_, password), true);
    psql(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(database_, role_), true);
}

SyncServer::~SyncServer()
{
    if (database_.isEmpty())
        return;
    startCluster();
    psql(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database_), true);
    psql(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role_), true);
}

QString SyncServer::url() const
{
    return QStringLiteral("postgresql://%1@/%2?host=%3&port=%4").arg(role_, database_, socket_).arg(port_);
}

QString SyncServer::tlsUrl() const
{
    return QStringLiteral("postgresql://%1@localhost:%2/%3?sslmode=verify-full").arg(role_).arg(port_).arg(database_);
}

QString SyncServer::poll(const QString &sql) const
{
    return runOrFail(QStringLiteral("psql"),
                     {QStringLiteral("-h"), socket_, QStringLiteral("-p"), QString::number(port_), QStringLiteral("-U"),
                      role_, QStringLiteral("-d"), database_, QStringLiteral("-qtAc"), sql},
                     {QStringLiteral("PGPASSWORD=") + password}, false)
        .trimmed();
}

QString SyncServer::psql(const QString &sql, bool asAdministrator) const
{
    return runOrFail(QStringLiteral("psql"),
                     {QStringLiteral("-h"), socket_, QStringLiteral("-p"), QString::number(port_), QStringLiteral("-U"),
                      asAdministrator ? admin_ : role_, QStringLiteral("-d"),
                      asAdministrator ? QStringLiteral("postgres") : database_, QStringLiteral("-v"),
                      QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-qtAc"), sql},
                     {QStringLiteral("PGPASSWORD=") + (asAdministrator ? adminPassword_ : password)})
        .trimmed();
}

std::unique_ptr<QProcess> SyncServer::psqlInBackground(const QString &sql) const
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), password);
    process->setProcessEnvironment(env);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(QStringLiteral("psql"), {QStringLiteral("-h"), socket_, QStringLiteral("-p"), QString::number(port_),
                                            QStringLiteral("-U"), role_, QStringLiteral("-d"), database_,
                                            QStringLiteral("-qtAc"), sql});
    process->waitForStarted(5000);
    return process;
}

void SyncServer::stopCluster() const
{
    runOrFail(script_, {QStringLiteral("stop"), folder_});
}

void SyncServer::startCluster() const
{
    runOrFail(script_, {QStringLiteral("ensure"), folder_});
}

void SyncServer::storeSecrets(const QString &passphrase)
{
    storeSecret(QStringLiteral("sync_password"), password);
    storeSecret(QStringLiteral("sync_passphrase"), passphrase);
}

void SyncServer::setUrl(const QString &url, const QString &caFile)
{
    testing_support::setPreference(QStringLiteral("sync_url"), url);
    testing_support::setPreference(QStringLiteral("sync_ca_file"), caFile);
}

PrivateConfigHome::PrivateConfigHome() : saved_(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
}

PrivateConfigHome::~PrivateConfigHome()
{
    qputenv("XDG_CONFIG_HOME", saved_);
}
