/*
 * Implements the headless add and config commands. add takes text from its argument or from
 * standard input, under the capture size limit, and lets the clipboard pipeline decide whether to
 * keep it. It types the text through TypeDetector, stores it once, mirrors it through sync when a
 * host messenger exists, fetches a link preview, prints the id or JSON, and asks a running
 * instance to refresh. config checks its action and argument count, opens the preferences file,
 * and lists, reads or writes the keys described by PreferenceCatalog. Secret values are shown only
 * as "(set)".
 */
#include "cli/capture_commands.h"

#include "cli/host_session.h"
#include "cli/instance_commands.h"
#include "cli/record_json.h"

#include "bridge/preferences_location.h"
#include "data/local/app_database.h"
#include "data/local/board_dao.h"
#include "data/local/clipboard_dao.h"
#include "features/clipboard/services/clipboard_pipeline.h"
#include "features/clipboard/services/og_service.h"
#include "features/clipboard/services/type_detector.h"
#include "features/sync/icloud_sync_service.h"
#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <unistd.h>

namespace {

// Blocks until the asynchronous fetch finishes, so the local OgService outlives the task it
// starts.
std::optional<OgData> awaitPreview(const QString &link)
{
    OgService service;
    return QCoro::waitFor(service.fetch(link));
}

// Standard input up to the capture limit; nothing when it holds more (the rest is left unread).
std::optional<QByteArray> readLimitedInput()
{
    QByteArray bytes;
    char chunk[65536];
    // The loop keeps reading while the buffer is at or under the limit, so one chunk past it tells
    // too much from exactly enough. Exactly 10 MiB ends on the next zero-byte read and is
    // returned. 10 MiB plus one byte ends the loop and yields nothing.
    while (bytes.size() <= maxCapturedTextBytes) {
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // A read interrupted by a signal is retried. End of file (0) or any other error (negative)
        // ends the input with what was read so far.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(chunk, n);
    }
    if (bytes.size() > maxCapturedTextBytes)
        return std::nullopt;
    return bytes;
}

QString tooLarge(const QString &what)
{
    // The shift turns bytes into whole MiB: 10 485 760 >> 20 gives 10.
    return QStringLiteral("%1 is larger than the %2 MiB a clip may hold; nothing was stored").arg(what).arg(maxCapturedTextBytes >> 20);
}

bool boardExists(AppDatabase &database, const QString &id)
{
    // Reads all boards and scans them for the id. A read error becomes a DatabaseError rather than
    // a false answer, so a failing database is not reported as an unknown board.
    const auto boards = database.boardDao().watchAllBoards();
    if (boards->error())
        throw DatabaseError(boards->error()->toStdString());
    const QList<Board> all = boards->value();
    return std::any_of(all.begin(), all.end(), [&](const Board &b) { return b.id == id; });
}

} // namespace

int addCommand(const ParsedCommand &command)
{
    QString text;
    // With no TEXT argument the text comes from standard input, whose limit is enforced while
    // reading.
    if (command.arguments.isEmpty()) {
        const auto input = readLimitedInput();
        if (!input)
            return command.fail(tooLarge(QStringLiteral("standard input")));
        text = QString::fromUtf8(*input);
    } else {
        text = command.arguments.first();
        // The limit is in UTF-8 bytes, so the argument is measured after encoding: 4 million 'é'
        // characters count as 8 million bytes.
        if (text.toUtf8().size() > maxCapturedTextBytes)
            return command.fail(tooLarge(QStringLiteral("the text")));
    }
    const ClipboardEvent event = ClipboardEvent::text({text, QDateTime::currentDateTime(), {}, {}, {}});
    // The pipeline's own rule decides what is kept, so add skips what a real copy would skip. A
    // skip is not an error and exits ok.
    if (!ClipboardPipeline::shouldPersist(event)) {
        commandErr() << "copyloom add: skipped: shorter than 4 characters" << Qt::endl;
        return ExitCode::ok;
    }
    // The database is opened only after the text has passed every check that needs no storage.
    AppDatabase database(AppDatabase::defaultPath(), AppDatabase::Use::writingCommand);
    const auto board = command.value(QStringLiteral("--board"));
    if (board && !boardExists(database, *board))
        return command.fail(QStringLiteral("no board has the id \"%1\" (copyloom boards shows the ids)").arg(*board));
    ClipboardDao &dao = database.clipboardDao();
    // Setting the outer optional always overwrites the board. With --board it becomes that id;
    // without it the inner value is empty, so the clip is on no board.
    const ClipboardItem item = TypeDetector::createItem(event).copyWith({.boardId = std::optional<std::optional<QString>>(board)});
    // insertItem returning false is the duplicate case. Exit is still ok, and nothing is uploaded,
    // fetched or printed to standard output.
    if (!dao.insertItem(item)) {
        commandErr() << "copyloom add: already stored (" << ClipboardItemTypes::name(item.type) << "), nothing added" << Qt::endl;
        tellRunningInstanceToRefresh();
        return ExitCode::ok;
    }
    // Mirrored like a capture; sync that is off answers at once.
    if (auto *host = HostSession::messenger())
        QCoro::waitFor(ICloudSyncService(host).uploadItem(item));
    // Only links with text get a preview. Title and description are written only when at least one
    // came back, so a failed fetch leaves the item as inserted.
    if (item.type == ClipboardItemType::link && item.textContent) {
        const auto og = awaitPreview(*item.textContent);
        if (og && (og->title || og->description))
            dao.updateOgData(item.id, og->title, og->description);
    }
    if (command.has(QStringLiteral("--json")))
        commandOut() << QJsonDocument(clipJson(dao.getItemsByIds({item.id}).value(0, item))).toJson(QJsonDocument::Indented);
    else
        commandOut() << item.id << Qt::endl;
    commandOut().flush();
    tellRunningInstanceToRefresh();
    return ExitCode::ok;
}

namespace {

// Turns preference text into a JSON value of its declared type. Absent text becomes null, and text
// that does not parse becomes false or 0.
QJsonValue typedJson(PreferenceKeyInfo::Type type, const std::optional<QString> &text)
{
    if (!text)
        return QJsonValue::Null;
    switch (type) {
    case PreferenceKeyInfo::Type::Bool: return PreferencesStore::parseBool(*text).value_or(false);
    case PreferenceKeyInfo::Type::Int: return double(PreferencesStore::parseInt(*text).value_or(0));
    case PreferenceKeyInfo::Type::Double: return PreferencesStore::parseDouble(*text).value_or(0);
    case PreferenceKeyInfo::Type::String: return *text;
    }
    // Reached only for a type value outside the four cases.
    return QJsonValue::Null;
}

// Secret values are masked only when present and non-empty, so an unset or empty secret still
// shows as such.
std::optional<QString> shown(const PreferenceKeyInfo &info, const std::optional<QString> &text)
{
    if (info.secret && text && !text->isEmpty())
        return QStringLiteral("(set)");
    return text;
}

// "value", "value (default)", or the default with a word on the stored value that is not valid.
QString describe(const PreferenceKeyInfo &info, const std::optional<QString> &stored)
{
    // The value in force is masked before display. A stored but invalid value is named after it
    // with the catalog's reason, also masked; with nothing stored the result is e.g. "5
    // (default)".
    const auto inForce = shown(info, PreferenceCatalog::effectiveText(info, stored));
    const QString value = inForce.value_or(QStringLiteral("(none)"));
    if (!stored)
        return value + QStringLiteral(" (default)");
    if (const auto problem = PreferenceCatalog::problem(info, *stored))
        return value + QStringLiteral(" (default in force: the stored \"%1\" is invalid, %2)").arg(*shown(info, stored), *problem);
    return value;
}

// Text mode prints one "key (type) = description" line per catalog key. JSON mode builds one
// object per key with the masked value in force, the default, the masked stored value, validity
// and allowed values, adding problem only when invalid.
int listPreferences(const ParsedCommand &command, const PreferencesStore &store)
{
    if (!command.has(QStringLiteral("--json"))) {
        for (const auto &info : PreferenceCatalog::all())
            commandOut() << info.key << " (" << PreferenceCatalog::typeName(info.type) << ") = " << describe(info, store.getString(info.key)) << '\n';
        return ExitCode::ok;
    }
    QJsonArray array;
    for (const auto &info : PreferenceCatalog::all()) {
        const auto stored = store.getString(info.key);
        // Only a stored value is checked; an absent one counts as valid.
        const auto problem = stored ? PreferenceCatalog::problem(info, *stored) : std::nullopt;
        QJsonObject o{{"key", info.key},
                      {"type", PreferenceCatalog::typeName(info.type)},
                      {"value", typedJson(info.type, shown(info, PreferenceCatalog::effectiveText(info, stored)))},
                      {"default", typedJson(info.type, shown(info, PreferenceCatalog::defaultText(info)))},
                      {"stored", stored ? QJsonValue(*shown(info, stored)) : QJsonValue::Null},
                      {"valid", !problem},
                      {"allowed", PreferenceCatalog::allowedValues(info)}};
        if (problem)
            o["problem"] = *problem;
        array.append(o);
    }
    commandOut() << QJsonDocument(array).toJson(QJsonDocument::Indented);
    return ExitCode::ok;
}

int getPreference(const ParsedCommand &command, const PreferencesStore &store, const QString &key)
{
    const auto *info = PreferenceCatalog::find(key);
    const auto stored = store.getString(key);
    // A key missing from the catalog is still printed, raw and unmasked, when the store holds it.
    // Only a key that is neither known nor stored is a usage error.
    if (!info) {
        if (!stored)
            return command.fail(QStringLiteral("unknown key \"%1\" (copyloom config list shows the keys)").arg(key), ExitCode::usage);
        commandOut() << *stored << Qt::endl;
        return ExitCode::ok;
    }
    if (stored) {
        // An invalid stored value is reported through command.fail with ExitCode::ok and the
        // result dropped, so the command goes on to print the default in force.
        if (const auto problem = PreferenceCatalog::problem(*info, *stored))
            command.fail(QStringLiteral("the stored value \"%1\" of %2 is invalid (%3); the default is in force")
                             .arg(*shown(*info, stored), key, *problem),
                         ExitCode::ok);
    }
    const auto inForce = shown(*info, PreferenceCatalog::effectiveText(*info, stored));
    // Absent only when nothing valid is stored and the catalog has no default.
    if (!inForce)
        return command.fail(QStringLiteral("%1 is not set and has no default").arg(key));
    commandOut() << *inForce << Qt::endl;
    return ExitCode::ok;
}

int setPreference(const ParsedCommand &command, PreferencesStore &store, const QString &key, const QString &value)
{
    const auto *info = PreferenceCatalog::find(key);
    if (!info)
        return command.fail(QStringLiteral("unknown key \"%1\" (copyloom config list shows the keys)").arg(key), ExitCode::usage);
    // Validation comes first, and nothing is written on failure. The dereferenced parses below
    // rely on problem having accepted the value.
    if (const auto problem = PreferenceCatalog::problem(*info, value))
        return command.fail(QStringLiteral("\"%1\" is not a valid %2 (%3); nothing was changed").arg(value, key, *problem),
                            ExitCode::usage);
    switch (info->type) {
    case PreferenceKeyInfo::Type::Bool: store.setBool(key, *PreferencesStore::parseBool(value)); break;
    case PreferenceKeyInfo::Type::Int: store.setInt(key, *PreferencesStore::parseInt(value)); break;
    case PreferenceKeyInfo::Type::Double: store.setDouble(key, *PreferencesStore::parseDouble(value)); break;
    case PreferenceKeyInfo::Type::String: store.setString(key, value); break;
    }
    return ExitCode::ok;
}

} // namespace

int configCommand(const ParsedCommand &command)
{
    // Expects at least the action in arguments. wanted counts the action too: list takes 1, get 2
    // (action, key), set 3 (action, key, value).
    const QStringList &a = command.arguments;
    const QString action = a.first();
    const int wanted = action == u"list" ? 1 : action == u"get" ? 2 : action == u"set" ? 3 : -1;
    if (wanted < 0)
        return command.fail(QStringLiteral("the actions are get, set and list, not \"%1\"").arg(action), ExitCode::usage);
    if (a.size() != wanted)
        return command.fail(QStringLiteral("usage: copyloom config get KEY | config set KEY VALUE | config list [--json]"), ExitCode::usage);
    // --json is refused for get and set before the preferences file is opened.
    if (command.has(QStringLiteral("--json")) && action != u"list")
        return command.fail(QStringLiteral("--json goes with config list"), ExitCode::usage);
    PreferencesStore store(bridge::preferencesFilePath());
    if (action == u"list")
        return listPreferences(command, store);
    if (action == u"get")
        return getPreference(command, store, a[1]);
    return setPreference(command, store, a[1], a[2]);
}
