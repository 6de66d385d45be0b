/*
 * Tests MethodChannel, where a Host side and an App side created on one Messenger with the same
 * channel name form a pair. A call made on one side reaches the handler set on the other, and the
 * handler's Responder carries the MethodResult back. The tests cover the reply path,
 * not-implemented results, delivery that is always deferred and ordered, replies given later,
 * coroutine task handlers, and the isolation of separate messengers. They also cover arguments
 * kept across awaited calls.
 */
#include "bridge/method_channel.h"

#include "bridge/wire_names.h"
#include "test_support.h"

#include <gtest/gtest.h>

using bridge::Messenger;
using bridge::MethodChannel;
using bridge::MethodResult;
using bridge::Value;

TEST(MethodChannel, CallReachesHandlerAndReplyComesBack)
{
    Messenger messenger;
    MethodChannel host(&messenger, Messenger::Side::Host, bridge::Channels::clipboard);
    MethodChannel app(&messenger, Messenger::Side::App, bridge::Channels::clipboard);
    bridge::MethodCall seen;
    host.setMethodCallHandler([&](const bridge::MethodCall &call, MethodChannel::Responder respond) {
        seen = call;
        // arguments.toInt() yields an optional, so 21 is read and doubled to 42.
        respond(MethodResult::success(*call.arguments.toInt() * 2));
    });

    auto result = testing_support::await(app.call("double", qint64(21)));
    ASSERT_TRUE(result);
    EXPECT_EQ(seen.method, "double");
    EXPECT_TRUE(result->isSuccess());
    EXPECT_EQ(result->value, Value(42));
}

TEST(MethodChannel, UnknownChannelOrMethodGetsNotImplemented)
{
    Messenger messenger;
    // No host on this channel has a handler, so the call still completes, with not implemented.
    MethodChannel app(&messenger, Messenger::Side::App, bridge::Channels::prefix + "nobody");
    auto result = testing_support::await(app.call("anything"));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isNotImplemented());

    MethodChannel host(&messenger, Messenger::Side::Host, bridge::Channels::panel);
    host.setMethodCallHandler([](const bridge::MethodCall &call, MethodChannel::Responder respond) {
        if (call.method == "known")
            respond(MethodResult::success());
        else
            respond(MethodResult::notImplemented());
    });
    MethodChannel panel(&messenger, Messenger::Side::App, bridge::Channels::panel);
    // The handler itself chooses not implemented for a method it does not know.
    EXPECT_TRUE(testing_support::await(panel.call("unknown"))->isNotImplemented());
    EXPECT_TRUE(testing_support::await(panel.call("known"))->isSuccess());

    // A handler that drops its responder unanswered still releases the caller.
    host.setMethodCallHandler([](const bridge::MethodCall &, MethodChannel::Responder) {});
    // The dropped responder produces a not-implemented result rather than leaving the await
    // hanging.
    EXPECT_TRUE(testing_support::await(panel.call("known"))->isNotImplemented());
}

TEST(MethodChannel, DeliveryIsNeverSynchronous)
{
    Messenger messenger;
    std::vector<QString> order;
    MethodChannel host(&messenger, Messenger::Side::Host, "c");
    host.setMethodCallHandler([&](const bridge::MethodCall &call, MethodChannel::Responder respond) {
        order.push_back("handled " + call.method);
        respond(MethodResult::success());
    });
    MethodChannel app(&messenger, Messenger::Side::App, "c");
    // invokeMethod only queues the call; the callbacks run later from the event loop.
    app.invokeMethod("first", {}, [&](MethodResult) { order.push_back("reply first"); });
    app.invokeMethod("second", {}, [&](MethodResult) { order.push_back("reply second"); });
    order.push_back("caller finished");

    // Five entries are expected: two handled, two replies and the caller's own mark.
    ASSERT_TRUE(testing_support::waitUntil([&] { return order.size() == 5; }));
    // Both calls were already issued when this mark was pushed, so nothing ran during
    // invokeMethod.
    EXPECT_EQ(order.front(), "caller finished");
    // Messages on one channel keep their order, and each reply comes after its handler ran.
    EXPECT_EQ(order[1], "handled first");
    EXPECT_LT(std::find(order.begin(), order.end(), "handled first"),
              std::find(order.begin(), order.end(), "reply first"));
    EXPECT_LT(std::find(order.begin(), order.end(), "reply first"),
              std::find(order.begin(), order.end(), "reply second"));
}

TEST(MethodChannel, RepliesMadeLaterAndErrorsArrive)
{
    Messenger messenger;
    MethodChannel::Responder held;
    MethodChannel host(&messenger, Messenger::Side::Host, bridge::Channels::launchAtLogin);
    // The Responder is copied out and answered only after the handler has returned.
    host.setMethodCallHandler([&](const bridge::MethodCall &, MethodChannel::Responder respond) { held = respond; });
    MethodChannel app(&messenger, Messenger::Side::App, bridge::Channels::launchAtLogin);
    std::optional<MethodResult> result;
    app.invokeMethod(bridge::Methods::LaunchAtLogin::enable, {}, [&](MethodResult r) { result = r; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return bool(held); }));
    // Until the held responder is used, the caller's callback has not run.
    EXPECT_FALSE(result);
    held(MethodResult::error("REGISTER_FAILED", "Permission denied"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->code, "REGISTER_FAILED");
    EXPECT_EQ(result->message, "Permission denied");
}

TEST(MethodChannel, TaskHandlerAndBothDirections)
{
    Messenger messenger;
    MethodChannel app(&messenger, Messenger::Side::App, bridge::Channels::statusbar);
    app.setTaskHandler([](bridge::MethodCall call) -> QCoro::Task<MethodResult> {
        // The coroutine's co_return value becomes the reply, here true because the method name
        // matches.
        co_return MethodResult::success(call.method == bridge::Methods::StatusBar::toggleMonitoring);
    });
    MethodChannel host(&messenger, Messenger::Side::Host, bridge::Channels::statusbar);
    EXPECT_EQ(testing_support::await(host.call(bridge::Methods::StatusBar::toggleMonitoring))->value, Value(true));

    // Removing the handler (as a disposed owner does) makes calls not implemented again.
    app.removeHandler();
    EXPECT_TRUE(testing_support::await(host.call(bridge::Methods::StatusBar::toggleMonitoring))->isNotImplemented());
}

TEST(MethodChannel, EnginesArePipesOfTheirOwn)
{
    // Two separate Messengers do not share handlers, even for the same channel name.
    Messenger mainEngine, panelEngine;
    int mainCalls = 0;
    MethodChannel mainHost(&mainEngine, Messenger::Side::Host, bridge::Channels::clipboard);
    mainHost.setMethodCallHandler([&](const bridge::MethodCall &, MethodChannel::Responder respond) {
        ++mainCalls;
        respond(MethodResult::success());
    });
    MethodChannel panelApp(&panelEngine, Messenger::Side::App, bridge::Channels::clipboard);
    // The only host for the clipboard channel is on mainEngine, so this call on panelEngine is not
    // implemented and the handler never runs.
    EXPECT_TRUE(testing_support::await(panelApp.call(bridge::Methods::Clipboard::playSound, "copy"))->isNotImplemented());
    EXPECT_EQ(mainCalls, 0);
}

namespace {

// Issues two calls one after the other, each awaited before the next is made. It collects the
// string replies so the caller can check that each reply matches its own call.
QCoro::Task<QStringList> twoCallsInARow(MethodChannel *channel)
{
    QStringList replies;
    const MethodResult first = co_await channel->call(bridge::Methods::Clipboard::copyImageToClipboard,
                                                      Value(QStringLiteral("/tmp/some image.png")));
    // value.toString() returns an optional; the handler below always replies with a string.
    replies << *first.value.toString();
    const bridge::ValueMap sound{{QStringLiteral("name"), Value(QStringLiteral("copy"))}};
    const MethodResult second = co_await channel->call(bridge::Methods::Clipboard::playSound, Value(sound));
    replies << *second.value.toString();
    co_return replies;
}

} // namespace

TEST(MethodChannel, AwaitedCallsInSequenceKeepTheirArguments)
{
    Messenger messenger;
    MethodChannel host(&messenger, Messenger::Side::Host, bridge::Channels::clipboard);
    host.setMethodCallHandler([](const bridge::MethodCall &call, MethodChannel::Responder respond) {
        // The reply joins the method name and the debug form of the arguments, so each reply shows
        // exactly what that call received.
        respond(MethodResult::success(call.method + ":" + call.arguments.debugString()));
    });
    MethodChannel app(&messenger, Messenger::Side::App, bridge::Channels::clipboard);
    auto replies = testing_support::await(twoCallsInARow(&app));
    ASSERT_TRUE(replies);
    // debugString quotes strings and writes maps as {key: value}.
    EXPECT_EQ(*replies, QStringList({"copyImageToClipboard:\"/tmp/some image.png\"", "playSound:{name: \"copy\"}"}));
}
