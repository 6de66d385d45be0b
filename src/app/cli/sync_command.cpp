#include "cli/sync_command.h"

#include "cli/host_session.h"

#include "bridge/instance.h"
#include "bridge/preferences_location.h"
#include "bridge/value.h"
#include "data/local/app_database.h"
#include "core/preferences/preferences_store.h"
#include "core/host/host_call.h"
#include "features/sync/icloud_sync_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTextStream>

#include <qt6keychain/keychain.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

const QString urlKey = QStringLiteral("sync_url");
const QString caFileKey = QStringLiteral("sync_ca_file");
const QString passwordKey = QStringLiteral("sync_password");
const QString passphraseKey = QStringLiteral("sync_passphrase");
const QString secretService = QStringLiteral("copyloom");

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usage()
{
    err() << "usage: copyloom sync setup URL | sync status [--json] | sync now | sync off" << Qt::endl;
    return 2;
}

void tellRunningInstance(const char *line)
{
    QLocalSocket socket;
    socket.connectToServer(bridge::instanceSocketName());
    if (!socket.waitForConnected(500))
        return;
    socket.write(line);
    socket.waitForBytesWritten(500);
    socket.disconnectFromServer();
}

// One line of standard input; on a terminal the prompt is shown and the typing is not.
std::optional<QString> readSecretLine(const char *prompt)
{
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool got = bool(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    if (!got)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

// Writes (or, with no value, removes) one secret; the store's error text, or empty.
QString storeSecret(const QString &key, const std::optional<QString> &value)
{
    std::unique_ptr<QKeychain::Job> job;
    if (value) {
        auto *write = new QKeychain::WritePasswordJob(secretService);
        write->setTextData(*value);
        job.reset(write);
    } else {
        job.reset(new QKeychain::DeletePasswordJob(secretService));
    }
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    QEventLoop loop;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job->start();
    loop.exec();
    if (job->error() == QKeychain::NoError || (!value && job->error() == QKeychain::EntryNotFound))
        return {};
    return job->errorString();
}

bridge::ValueMap askHost(const QString &method, bridge::Value arguments = {})
{
    const bridge::Value answer = QCoro::waitFor(
        HostCall::call(HostSession::messenger(), QStringLiteral("icloudSync"), method, std::move(arguments)));
    return answer.map() ? *answer.map() : bridge::ValueMap{};
}

QString text(const bridge::ValueMap &map, const char *key)
{
    const auto it = map.find(QString::fromLatin1(key));
    return it == map.end() ? QString() : it->second.toString().value_or(QString());
}

qint64 integer(const bridge::ValueMap &map, const char *key)
{
    const auto it = map.find(QString::fromLatin1(key));
    return it == map.end() ? 0 : it->second.toInt().value_or(0);
}

int setup(const QStringList &args)
{
    if (args.size() != 3)
        return usage();
    const QString url = args[2].trimmed();
    PreferencesStore preferences(bridge::preferencesFilePath());
    const auto password = readSecretLine("Password of the sync database (empty for none): ");
    const auto passphrase = readSecretLine("Sync passphrase: ");
    if (!password || !passphrase || passphrase->isEmpty()) {
        err() << "copyloom sync setup: a sync passphrase is needed: it encrypts the clips before they leave "
                 "this computer"
              << Qt::endl;
        return 1;
    }
    if (isatty(STDIN_FILENO)) {
        const auto again = readSecretLine("Sync passphrase again: ");
        if (again != passphrase) {
            err() << "copyloom sync setup: the two passphrases differ; nothing was changed" << Qt::endl;
            return 1;
        }
    }
    const bridge::ValueMap answer = askHost(
        QStringLiteral("setUp"), bridge::ValueMap{{QStringLiteral("url"), url},
                                                  {QStringLiteral("caFile"), preferences.getString(caFileKey).value_or(QString())},
                                                  {QStringLiteral("password"), *password},
                                                  {QStringLiteral("passphrase"), *passphrase}});
    if (!answer.count(QStringLiteral("ok")) || !answer.at(QStringLiteral("ok")).toBool().value_or(false)) {
        err() << "copyloom sync setup: " << text(answer, "reason") << "; nothing was changed" << Qt::endl;
        return 1;
    }
    for (const auto &[key, value] : {std::pair(passwordKey, *password), std::pair(passphraseKey, *passphrase)}) {
        const QString error = storeSecret(key, value.isEmpty() ? std::nullopt : std::optional<QString>(value));
        if (!error.isEmpty()) {
            err() << "copyloom sync setup: the secret store refused the " << key << ": " << error << Qt::endl;
            return 1;
        }
    }
    preferences.setString(urlKey, url);
    tellRunningInstance("syncChanged\n");
    out() << "Sync is on: " << integer(answer, "records") << " records on the server." << Qt::endl;
    return 0;
}

int status(const QStringList &args)
{
    const bool json = args.contains(QStringLiteral("--json"));
    if (args.size() > (json ? 3 : 2))
        return usage();
    const bridge::ValueMap answer = askHost(QStringLiteral("status"));
    const QString state = text(answer, "state");
    if (json) {
        QJsonObject object{{QStringLiteral("state"), state}};
        if (state == QLatin1String("on"))
            object.insert(QStringLiteral("records"), integer(answer, "records"));
        else
            object.insert(QStringLiteral("reason"), text(answer, "reason"));
        if (!text(answer, "server").isEmpty())
            object.insert(QStringLiteral("server"), text(answer, "server"));
        out() << QJsonDocument(object).toJson(QJsonDocument::Compact) << Qt::endl;
    } else if (state == QLatin1String("on")) {
        out() << "on: " << integer(answer, "records") << " records on " << text(answer, "server") << Qt::endl;
    } else {
        out() << state << ": " << text(answer, "reason") << Qt::endl;
    }
    return 0;
}

int now(const QStringList &args)
{
    if (args.size() != 2)
        return usage();
    const bridge::ValueMap state = askHost(QStringLiteral("status"));
    if (text(state, "state") != QLatin1String("on")) {
        err() << "copyloom sync now: sync is " << text(state, "state") << ": " << text(state, "reason") << Qt::endl;
        return 1;
    }
    AppDatabase database(AppDatabase::defaultPath());
    const int imported =
        QCoro::waitFor(ICloudSyncService(HostSession::messenger()).downloadAndMerge(database.clipboardDao()));
    if (imported > 0)
        tellRunningInstance("refresh\n");
    out() << "Imported " << imported << (imported == 1 ? " clip." : " clips.") << Qt::endl;
    return 0;
}

int off(const QStringList &args)
{
    if (args.size() != 2)
        return usage();
    PreferencesStore preferences(bridge::preferencesFilePath());
    preferences.remove(urlKey);
    int failures = 0;
    for (const QString &key : {passwordKey, passphraseKey}) {
        const QString error = storeSecret(key, std::nullopt);
        if (!error.isEmpty()) {
            err() << "copyloom sync off: the secret store did not remove the " << key << ": " << error << Qt::endl;
            ++failures;
        }
    }
    tellRunningInstance("syncChanged\n");
    out() << "Sync is off." << Qt::endl;
    return failures ? 1 : 0;
}

} // namespace

int runSyncCommand(const QStringList &args)
{
    const QString action = args.value(1);
    try {
        if (action == QLatin1String("setup"))
            return setup(args);
        if (action == QLatin1String("status"))
            return status(args);
        if (action == QLatin1String("now"))
            return now(args);
        if (action == QLatin1String("off"))
            return off(args);
    } catch (const std::exception &e) {
        err() << "copyloom sync: " << e.what() << Qt::endl;
        return 1;
    }
    return usage();
}
