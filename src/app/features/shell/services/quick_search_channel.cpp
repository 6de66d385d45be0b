/*
 * Thin wrappers over HostCall::call on the quick-search channel: each method sends one method name
 * with at most one argument and awaits the host's answer, and the three bool methods turn a
 * missing or non-bool answer into false.
 */
#include "features/shell/services/quick_search_channel.h"

#include "bridge/wire_names.h"
#include "core/host/host_call.h"
#include "features/settings/hotkey.h"

namespace {
// A reference to the shared wire name, so every call below uses the same channel string.
const QString &channel = bridge::Channels::quicksearch;
} // namespace

QCoro::Task<> QuickSearchChannel::enable()
{
    co_await HostCall::call(messenger_, channel, bridge::Methods::QuickSearch::enable);
}

QCoro::Task<> QuickSearchChannel::disable()
{
    co_await HostCall::call(messenger_, channel, bridge::Methods::QuickSearch::disable);
}

QCoro::Task<> QuickSearchChannel::setHotkey(const Hotkey &hotkey)
{
    // The hotkey goes over the wire in its toValue form.
    co_await HostCall::call(messenger_, channel, bridge::Methods::QuickSearch::setHotkey, hotkey.toValue());
}

QCoro::Task<bool> QuickSearchChannel::checkAccessibility()
{
    const bridge::Value answer = co_await HostCall::call(messenger_, channel, bridge::Methods::QuickSearch::checkAccessibility);
    co_return answer.toBool().value_or(false);
}

QCoro::Task<> QuickSearchChannel::openAccessibilitySettings()
{
    co_await HostCall::call(messenger_, channel, bridge::Methods::QuickSearch::openAccessibilitySettings);
}

QCoro::Task<bool> QuickSearchChannel::pasteText(QString text)
{
    // True only when the host answers with a bool true; the text travels as the only argument.
    const bridge::Value answer = co_await HostCall::call(messenger_, channel, bridge::Methods::QuickSearch::pasteText, text);
    co_return answer.toBool().value_or(false);
}

QCoro::Task<bool> QuickSearchChannel::pasteImage(QString path)
{
    // The image is sent as a file path, not as its bytes.
    const bridge::Value answer = co_await HostCall::call(messenger_, channel, bridge::Methods::QuickSearch::pasteImage, path);
    co_return answer.toBool().value_or(false);
}

QCoro::Task<> QuickSearchChannel::dismissOverlay()
{
    co_await HostCall::call(messenger_, channel, bridge::Methods::QuickSearch::dismissQuickSearch);
}
