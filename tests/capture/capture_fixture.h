/*
 * Builds the capture path for tests from real parts. FakeClipboardHost sits on the Host side of a
 * messenger: it answers the pipeline's calls and sends copy reports. CaptureFixture puts a
 * database in a temporary folder, the monitor service and the pipeline on that same messenger. A
 * test starts the pipeline, sends reports through the fake host, waits with settle until each
 * report is answered, and reads the stored clips back through the DAO. The pipeline gets its board
 * by calling a lambda that returns the fixture's board field, so a test can change the board
 * between reports.
 */
#pragma once

// The capture path over a real database file and the real clipboard channel, driven from a fake
// host on the Host side of the messenger.
#include "bridge/method_channel.h"
#include "bridge/wire_names.h"
#include "data/local/app_database.h"
#include "data/local/clipboard_dao.h"
#include "data/local/store_listeners.h"
#include "features/clipboard/services/clipboard_monitor_service.h"
#include "features/clipboard/services/clipboard_pipeline.h"
#include "features/clipboard/services/og_service.h"

#include "recording_analytics.h"
#include "test_support.h"

#include <QTemporaryDir>

class FakeClipboardHost
{
public:
    explicit FakeClipboardHost(bridge::Messenger *messenger)
        : channel(messenger, bridge::Messenger::Side::Host, bridge::Channels::clipboard)
    {
        // Records each method name in order, so tests can check which calls the pipeline made,
        // such as startMonitoring on start and stopMonitoring after stop.
        channel.setMethodCallHandler([this](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
            calls.append(call.method);
            // Only startMonitoring is failed by failStart; every other call, stopMonitoring
            // included, is answered with success.
            if (call.method == bridge::Methods::Clipboard::startMonitoring && failStart)
                respond(bridge::MethodResult::error(QStringLiteral("FAILED"), QStringLiteral("no clipboard")));
            else
                respond(bridge::MethodResult::success());
        });
    }
    // Reports a copied text the way the watcher does: every key present.
    void copyText(const bridge::Value &text, const bridge::Value &sourceApp = {})
    {
        // The reply callback counts the answer whether it is a success or an error, so settle only
        // waits for handling and says nothing about whether a clip was stored.
        channel.invokeMethod(bridge::Methods::Clipboard::onTextCopied,
                             bridge::ValueMap{{QStringLiteral("text"), text}, {QStringLiteral("sourceApp"), sourceApp},
                                              {QStringLiteral("sourceUrl"), {}}, {QStringLiteral("sourceDetail"), {}}},
                             [this](bridge::MethodResult) { ++answered; });
    }
    // copiedClipId: set the way the host marks its copy of a stored image clip.
    void copyImage(const bridge::Value &bytes, const bridge::Value &fileName = {}, const bridge::Value &copiedClipId = {})
    {
        // The source app is always "Image Viewer" here; the four other keys mirror copyText's
        // report.
        bridge::ValueMap event{{QStringLiteral("bytes"), bytes}, {QStringLiteral("imageFileName"), fileName},
                               {QStringLiteral("sourceApp"), "Image Viewer"},
                               {QStringLiteral("sourceUrl"), {}}, {QStringLiteral("sourceDetail"), {}}};
        // The copiedClipId key is added only when an id is given, so an ordinary image copy
        // carries no such key at all.
        if (!copiedClipId.isNull())
            event[QStringLiteral("copiedClipId")] = copiedClipId;
        channel.invokeMethod(bridge::Methods::Clipboard::onImageCopied, event, [this](bridge::MethodResult) { ++answered; });
    }
    // Waits until the host has had every report answered.
    bool settle(int reports) { return testing_support::waitUntil([&] { return answered >= reports; }); }

    // Channel on the Host side of the fixture's messenger, which the monitor service also uses.
    bridge::MethodChannel channel;
    QStringList calls;
    bool failStart = false;
    // Number of reports the pipeline side has answered; settle compares it with the running total
    // a test expects.
    int answered = 0;
};

class CaptureFixture
{
public:
    // Members are built in declaration order, so dir exists before its path is taken, and the
    // messenger exists before host and monitor. The pipeline is declared last, after everything it
    // is handed.
    CaptureFixture()
        : database(dir.filePath(QStringLiteral("snipwell.sqlite"))), host(&messenger), monitor(&messenger),
          pipeline(monitor, database.clipboardDao(), [this] { return board; }, analytics, og)
    {
    }

    // An empty filter gives the active clips; the tests below read trashed clips with a separate
    // filter.
    QList<ClipboardItem> clips() { return database.clipboardDao().getItemsForBulkSelection({}); }

    QTemporaryDir dir;
    AppDatabase database;
    bridge::Messenger messenger;
    FakeClipboardHost host;
    ClipboardMonitorService monitor;
    RecordingAnalytics analytics;
    OgService og;
    // Starts empty; the pipeline reads it through the lambda at the moment it handles each report.
    std::optional<QString> board;
    ClipboardPipeline pipeline;
};
