#include "features/shell/services/quick_search_channel.h"

#include "features/settings/hotkey_notifier.h"
#include "core/host/host_call.h"

namespace {
const QString channel = QStringLiteral("quicksearch");
} // namespace

QCoro::Task<> QuickSearchChannel::enable()
{
    co_await HostCall::call(messenger_, channel, QStringLiteral("enable"));
}

QCoro::Task<> QuickSearchChannel::disable()
{
    co_await HostCall::call(messenger_, channel, QStringLiteral("disable"));
}

QCoro::Task<> QuickSearchChannel::setHotkey(const Hotkey &hotkey)
{
    co_await HostCall::call(messenger_, channel, QStringLiteral("setHotkey"), hotkey.toValue());
}

QCoro::Task<bool> QuickSearchChannel::checkAccessibility()
{
    const bridge::Value answer = co_await HostCall::call(messenger_, channel, QStringLiteral("checkAccessibility"));
    co_return answer.toBool().value_or(false);
}

QCoro::Task<> QuickSearchChannel::openAccessibilitySettings()
{
    co_await HostCall::call(messenger_, channel, QStringLiteral("openAccessibilitySettings"));
}

QCoro::Task<bool> QuickSearchChannel::pasteText(QString text)
{
    const bridge::Value answer = co_await HostCall::call(messenger_, channel, QStringLiteral("pasteText"), text);
    co_return answer.toBool().value_or(false);
}

QCoro::Task<bool> QuickSearchChannel::pasteImage(QString path)
{
    const bridge::Value answer = co_await HostCall::call(messenger_, channel, QStringLiteral("pasteImage"), path);
    co_return answer.toBool().value_or(false);
}

QCoro::Task<> QuickSearchChannel::dismissOverlay()
{
    co_await HostCall::call(messenger_, channel, QStringLiteral("dismissQuickSearch"));
}
