/*
 * Carries out the sync command's four actions: set-up, status, one download and merge, and turning
 * sync off. syncCommand checks the action and the operand count, then dispatches to one action.
 * Set-up and status ask the host's sync channel through HostSession's messenger and wait for the
 * answer, while now downloads through ICloudSyncService into the database opened for writing. The
 * URL lives in the preferences file and the two secrets in SecretStore, and after setup or off a
 * running instance is told that sync changed.
 */
#include "cli/sync_command.h"

#include "bridge/wire_names.h"
#include "cli/host_session.h"
#include "cli/instance_commands.h"

#include "bridge/instance.h"
#include "bridge/preferences_location.h"
#include "bridge/value.h"
#include "core/host/host_call.h"
#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"
#include "data/local/app_database.h"
#include "features/security/secret_keys.h"
#include "features/security/secret_store.h"
#include "features/sync/icloud_sync_service.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// One line of standard input; on a terminal the prompt is shown and the typing is not.
std::optional<QString> readSecretLine(const char *prompt)
{
    // The prompt is shown and echo is hidden only on a terminal. Piped input is read without a
    // prompt, so a script can send the password and the passphrase as two lines.
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        // The terminal settings are saved before echo is turned off, so exactly those settings can
        // be restored afterwards.
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH drops any input typed ahead and not yet read, so only what is typed after the
        // prompt is read.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool got = bool(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The user's Enter was not echoed, so a newline is written here to keep later output on
        // its own line.
        std::fputs("\n", stderr);
    }
    // End of input gives nothing, which callers treat as a missing secret. A blank line gives an
    // empty text instead.
    if (!got)
        return std::nullopt;
    // A trailing carriage return, as in a file with CRLF line ends, is dropped so it does not
    // become part of the secret.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

bridge::ValueMap askHost(const QString &method, bridge::Value arguments = {})
{
    const bridge::Value answer = QCoro::waitFor(
        HostCall::call(HostSession::messenger(), bridge::Channels::icloudSync, method, std::move(arguments)));
    // A reply that is not a map becomes an empty map. text and integer then give an empty text and
    // 0 for every key.
    return answer.map() ? *answer.map() : bridge::ValueMap{};
}

QString text(const bridge::ValueMap &map, const char *key)
{
    const auto it = map.find(QString::fromLatin1(key));
    // A missing key, or a value that is not text, gives an empty text.
    return it == map.end() ? QString() : it->second.toString().value_or(QString());
}

qint64 integer(const bridge::ValueMap &map, const char *key)
{
    const auto it = map.find(QString::fromLatin1(key));
    return it == map.end() ? 0 : it->second.toInt().value_or(0);
}

void tellRunningInstanceSyncChanged()
{
    bridge::askRunningInstance("syncChanged", 2000);
}

int setup(const ParsedCommand &command)
{
    // Operand 1 exists because syncCommand has already checked that setup has exactly two
    // operands.
    const QString url = command.arguments[1].trimmed();
    if (url.isEmpty())
        return command.fail(QStringLiteral("the URL is empty (copyloom sync off turns sync off)"), ExitCode::usage);
    // The URL is checked against the sync URL preference's own rule before anything is read or
    // changed, so a rejected URL leaves every setting as it was.
    if (const auto problem = PreferenceCatalog::problem(*PreferenceCatalog::find(PrefKeys::syncUrl), url))
        return command.fail(*problem + QStringLiteral("; nothing was changed"), ExitCode::usage);
    PreferencesStore preferences(bridge::preferencesFilePath());
    // An empty password is allowed here, but an empty passphrase is refused below, as is end of
    // input for either secret.
    const auto password = readSecretLine("Password of the sync database (empty for none): ");
    const auto passphrase = readSecretLine("Sync passphrase: ");
    if (!password || !passphrase || passphrase->isEmpty())
        return command.fail(QStringLiteral("a sync passphrase is needed: it encrypts the clips before they leave this computer"));
    // The passphrase is asked for again only on a terminal, where the typing is hidden. A missing
    // repeat compares unequal and is refused.
    if (isatty(STDIN_FILENO) && readSecretLine("Sync passphrase again: ") != passphrase)
        return command.fail(QStringLiteral("the two passphrases differ; nothing was changed"));
    const bridge::ValueMap answer = askHost(
        bridge::Methods::Sync::setUp, bridge::ValueMap{{QStringLiteral("url"), url},
                                                  {QStringLiteral("caFile"), preferences.getString(PrefKeys::syncCaFile).value_or(QString())},
                                                  {QStringLiteral("password"), *password},
                                                  {QStringLiteral("passphrase"), *passphrase}});
    // A missing "ok", or one that is not true, counts as a refusal. The host's reason is shown,
    // and no secret or URL is stored.
    if (!answer.count(QStringLiteral("ok")) || !answer.at(QStringLiteral("ok")).toBool().value_or(false))
        return command.fail(text(answer, "reason") + QStringLiteral("; nothing was changed"));
    // Secrets are written only after the host accepted set-up. The URL is written only after both
    // secrets are stored, so a failed write leaves sync at its old URL.
    const SecretStore secrets;
    try {
        // An empty password removes any stored password instead of storing an empty one.
        if (password->isEmpty())
            QCoro::waitFor(secrets.remove(SecretKeys::syncPassword));
        else
            QCoro::waitFor(secrets.write(SecretKeys::syncPassword, *password));
        QCoro::waitFor(secrets.write(SecretKeys::syncPassphrase, *passphrase));
    } catch (const SecretStoreError &e) {
        return command.fail(QString::fromUtf8(e.what()) + QStringLiteral("; sync stays as it was"));
    }
    preferences.setString(PrefKeys::syncUrl, url);
    tellRunningInstanceSyncChanged();
    commandOut() << "Sync is on: " << integer(answer, "records") << " records on the server." << Qt::endl;
    return ExitCode::ok;
}

int status(const ParsedCommand &command)
{
    const bridge::ValueMap answer = askHost(bridge::Methods::Sync::status);
    const QString state = text(answer, "state");
    if (command.has(QStringLiteral("--json"))) {
        // The object holds records when sync is on and the reason otherwise. The server is added
        // only when the host names one, and the JSON is written compact on one line.
        QJsonObject object{{QStringLiteral("state"), state}};
        if (state == u"on")
            object.insert(QStringLiteral("records"), integer(answer, "records"));
        else
            object.insert(QStringLiteral("reason"), text(answer, "reason"));
        if (!text(answer, "server").isEmpty())
            object.insert(QStringLiteral("server"), text(answer, "server"));
        commandOut() << QJsonDocument(object).toJson(QJsonDocument::Compact) << Qt::endl;
    } else if (state == u"on") {
        commandOut() << "on: " << integer(answer, "records") << " records on " << text(answer, "server") << Qt::endl;
    } else {
        commandOut() << state << ": " << text(answer, "reason") << Qt::endl;
    }
    return ExitCode::ok;
}

int now(const ParsedCommand &command)
{
    const bridge::ValueMap state = askHost(bridge::Methods::Sync::status);
    // The command refuses unless the host reports sync as on, and the message gives the host's
    // state and reason.
    if (text(state, "state") != u"on")
        return command.fail(QStringLiteral("sync is %1: %2").arg(text(state, "state"), text(state, "reason")));
    AppDatabase database(AppDatabase::defaultPath(), AppDatabase::Use::writingCommand);
    const int imported =
        QCoro::waitFor(ICloudSyncService(HostSession::messenger()).downloadAndMerge(database.clipboardDao()));
    // A refresh is requested only when at least one clip was imported.
    if (imported > 0)
        tellRunningInstanceToRefresh();
    commandOut() << "Imported " << imported << (imported == 1 ? " clip." : " clips.") << Qt::endl;
    return ExitCode::ok;
}

int off(const ParsedCommand &command)
{
    PreferencesStore preferences(bridge::preferencesFilePath());
    preferences.remove(PrefKeys::syncUrl);
    const SecretStore secrets;
    int code = ExitCode::ok;
    // The URL is already removed at this point. Both secrets are attempted even if the first
    // removal fails, and each failure prints a message and sets the exit code to 1, while the
    // running instance is still told.
    for (const QString &key : {SecretKeys::syncPassword, SecretKeys::syncPassphrase}) {
        try {
            QCoro::waitFor(secrets.remove(key));
        } catch (const SecretStoreError &e) {
            code = command.fail(QString::fromUtf8(e.what()));
        }
    }
    tellRunningInstanceSyncChanged();
    commandOut() << "Sync is off." << Qt::endl;
    return code;
}

} // namespace

int syncCommand(const ParsedCommand &command)
{
    const QString action = command.arguments.first();
    // setup takes the action and a URL; every other action takes the action alone.
    const qsizetype operands = action == u"setup" ? 2 : 1;
    if (action != u"setup" && action != u"status" && action != u"now" && action != u"off")
        return command.fail(QStringLiteral("the actions are setup, status, now and off, not \"%1\"").arg(action), ExitCode::usage);
    if (command.arguments.size() != operands)
        return command.fail(action == u"setup" ? QStringLiteral("usage: copyloom sync setup URL")
                                               : QStringLiteral("usage: copyloom sync %1").arg(action),
                            ExitCode::usage);
    // The parser accepts --json with every action, so it is refused here for any action other than
    // status.
    if (command.has(QStringLiteral("--json")) && action != u"status")
        return command.fail(QStringLiteral("--json goes with sync status"), ExitCode::usage);
    if (action == u"setup")
        return setup(command);
    if (action == u"status")
        return status(command);
    if (action == u"now")
        return now(command);
    return off(command);
}
