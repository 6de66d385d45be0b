/*
 * Answers the host's command-channel calls. The only method handled, copyItem, looks the clip up
 * by id in the DAO and hands it to the copy service, and each way it can fail gets its own error
 * code.
 */
#include "features/shell/services/command_channel.h"

#include "bridge/wire_names.h"
#include "core/utils/logger.h"
#include "data/local/clipboard_dao.h"

CommandChannel::CommandChannel(bridge::Messenger *messenger, ClipboardDao &dao, QObject *parent)
    : QObject(parent),
      channel_(messenger, bridge::Messenger::Side::App, bridge::Channels::commands),
      dao_(dao),
      copyService_(messenger)
{
    // Any exception thrown by handle is turned into a "failed" error result that carries the
    // exception's message.
    channel_.setTaskHandler([this](bridge::MethodCall call) -> QCoro::Task<bridge::MethodResult> {
        try {
            co_return co_await handle(std::move(call));
        } catch (const std::exception &e) {
            co_return bridge::MethodResult::error(QStringLiteral("failed"), QString::fromUtf8(e.what()));
        }
    });
}

QCoro::Task<bridge::MethodResult> CommandChannel::handle(bridge::MethodCall call)
{
    if (call.method != bridge::Methods::Commands::copyItem)
        co_return bridge::MethodResult::notImplemented();
    // A non-string argument gives an empty id.
    const QString id = call.arguments.toString().value_or(QString());
    Logger::info(QStringLiteral("Commands"), QStringLiteral("copy asked for by the command line: ") + id);
    const auto found = dao_.getItemsByIds({id});
    // A clip that is found but not active is reported exactly like a missing one, as notFound.
    if (found.isEmpty() || !found.first().isActive())
        co_return bridge::MethodResult::error(QStringLiteral("notFound"), QStringLiteral("no clip has the id \"%1\"").arg(id));
    // A copy the service reports as failed is told apart from a lookup failure by the copyFailed
    // code.
    if (!co_await copyService_.copyItem(found.first()))
        co_return bridge::MethodResult::error(QStringLiteral("copyFailed"),
                                              QStringLiteral("the clipboard could not be given the clip \"%1\"").arg(id));
    co_return bridge::MethodResult::success(true);
}
