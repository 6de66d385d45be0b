/*
 * Carries out the commands that act on one stored clip and those that ask the running instance to
 * show a window. Commands that change data open the database for writing, route its notices to
 * sync through HostSession, make the change, and then ask a running instance to refresh. Copying
 * and showing windows are only requests to the running instance, and they fail when no instance
 * answers.
 */
#include "cli/instance_commands.h"

#include "cli/host_session.h"

#include "bridge/instance.h"
#include "data/local/app_database.h"
#include "data/local/clipboard_dao.h"

namespace {

// The clip with the command's id, or nothing after a message naming the id.
std::optional<ClipboardItem> findClip(const ParsedCommand &command, AppDatabase &database)
{
    // This relies on the command having at least one operand, the clip id.
    const QString id = command.arguments.first();
    const auto found = database.clipboardDao().getItemsByIds({id});
    if (found.isEmpty()) {
        command.fail(QStringLiteral("no clip has the id \"%1\" (copyloom list shows the ids)").arg(id));
        return std::nullopt;
    }
    return found.first();
}

int setPinned(const ParsedCommand &command, bool pinned)
{
    // Notices are routed before the clip is looked up or changed, so the pin change reaches sync.
    AppDatabase database(AppDatabase::defaultPath(), AppDatabase::Use::writingCommand);
    HostSession::routeStoreNotices(database);
    const auto clip = findClip(command, database);
    if (!clip)
        return ExitCode::failure;
    // A clip in the trash is refused instead of being pinned or unpinned.
    if (clip->deletedAt)
        return command.fail(QStringLiteral("the clip \"%1\" is in the trash").arg(clip->id));
    // togglePin flips the stored state, so it is called only when that state differs. Pinning a
    // clip that is already pinned changes nothing and sends no refresh.
    if (clip->isPinned != pinned) {
        database.clipboardDao().togglePin(clip->id);
        tellRunningInstanceToRefresh();
    }
    return ExitCode::ok;
}

// Asks the running instance to show one of its windows; there is nothing to show without one.
int askToShow(const ParsedCommand &command, const QByteArray &request)
{
    const auto answer = bridge::askRunningInstance(request);
    if (answer.ok())
        return ExitCode::ok;
    // A missing instance gets its own hint; any other problem is reported as the instance's answer
    // describes it.
    if (answer.status == bridge::InstanceAnswer::Status::noInstance)
        return command.fail(QStringLiteral("Copyloom is not running; start it first"));
    return command.fail(answer.problem());
}

} // namespace

void tellRunningInstanceToRefresh()
{
    // The answer is not examined, so a missing instance or a refused request never fails the
    // command that changed the data.
    bridge::askRunningInstance("refresh", 2000);
}

int copyCommand(const ParsedCommand &command)
{
    // Only the running instance can own the clipboard for as long as other applications need it.
    const auto answer = bridge::askRunningInstance("copy " + command.arguments.first().toUtf8());
    if (answer.ok())
        return ExitCode::ok;
    if (answer.status == bridge::InstanceAnswer::Status::noInstance)
        return command.fail(QStringLiteral("Copyloom is not running; start it first (copy needs the app to hold the clipboard)"));
    return command.fail(answer.problem());
}

int deleteCommand(const ParsedCommand &command)
{
    AppDatabase database(AppDatabase::defaultPath(), AppDatabase::Use::writingCommand);
    HostSession::routeStoreNotices(database);
    const auto clip = findClip(command, database);
    if (!clip)
        return ExitCode::failure;
    // --forever removes the clip whether or not it is already in the trash. Without it, a clip
    // already in the trash is left alone. In every case the command succeeds and sends a refresh.
    if (command.has(QStringLiteral("--forever")))
        database.clipboardDao().permanentlyDeleteItem(clip->id);
    else if (!clip->deletedAt)
        database.clipboardDao().deleteItem(clip->id);
    tellRunningInstanceToRefresh();
    return ExitCode::ok;
}

int pinCommand(const ParsedCommand &command)
{
    return setPinned(command, true);
}

int unpinCommand(const ParsedCommand &command)
{
    return setPinned(command, false);
}

int panelCommand(const ParsedCommand &command)
{
    return askToShow(command, "panel");
}

int quickPasteCommand(const ParsedCommand &command)
{
    return askToShow(command, "quick-paste");
}

int quickShareCommand(const ParsedCommand &command)
{
    return askToShow(command, "quick-share");
}
