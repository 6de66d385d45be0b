#pragma once

#include "bridge/messenger.h"
#include "bridge/method_channel.h"
#include "bridge/wire_names.h"
#include "preferences_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

// App's side of one engine's messenger: records what the host reports on a channel and calls
// the host's methods.
class AppSide
{
public:
    explicit AppSide(bridge::Messenger *messenger, const QString &channelName = bridge::Channels::clipboard)
        : channel(messenger, bridge::Messenger::Side::App, channelName)
    {
        channel.setMethodCallHandler([this](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
            received.append(call);
            respond(bridge::MethodResult::success());
        });
    }

    bridge::MethodResult call(const QString &method, const bridge::Value &arguments = {})
    {
        // Callback style: the coroutine call path double-destroys its awaiter under GCC 12 here.
        std::optional<bridge::MethodResult> result;
        channel.invokeMethod(method, arguments, [&result](bridge::MethodResult r) { result = std::move(r); });
        testing_support::waitUntil([&] { return result.has_value(); }, 10000);
        return result ? *result : bridge::MethodResult::error(QStringLiteral("TIMEOUT"));
    }

    // Waits for at least count calls, then a little longer so that extra calls would show.
    const QList<bridge::MethodCall> &waitForCalls(int count, int graceMs = 400)
    {
        testing_support::waitUntil([&] { return received.size() >= count; }, 8000);
        QTest::qWait(graceMs);
        return received;
    }

    // Waits a while and tells whether nothing arrived meanwhile.
    bool staysQuiet(int ms = 500)
    {
        const auto before = received.size();
        QTest::qWait(ms);
        return received.size() == before;
    }

    bridge::MethodChannel channel;
    QList<bridge::MethodCall> received;
};

namespace host_test {

// Installs a desktop entry for this user.
inline void installDesktopEntry(const QString &id, const QString &body)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + id + QStringLiteral(".desktop"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray("[Desktop Entry]\nType=Application\n") + body.toUtf8());
}

} // namespace host_test
