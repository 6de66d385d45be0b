/*
 * Tests EngineContext, which gives each bridge::Engine its own preferences, state, database,
 * pipeline and QML singletons. EngineContext::install attaches a context to an engine, and of
 * finds it again. The fixture's services call builds a new preferences store, database and
 * analytics recorder each time, but always over the same two files in a temporary folder. So two
 * contexts share the files on disk while holding separate objects, and changes in one engine's
 * memory do not show up in the other.
 */
#include "bridge/engine.h"
#include "bridge/method_channel.h"
#include "bridge/wire_names.h"
#include "core/highlight/code_highlighter.h"
#include "core/preferences/preferences_store.h"
#include "core/qml/engine_singletons.h"
#include "core/state/engine_state.h"
#include "data/local/app_database.h"
#include "data/local/clipboard_dao.h"
#include "features/clipboard/services/clipboard_pipeline.h"
#include "features/security/secret_keys.h"
#include "features/security/secret_store.h"
#include "features/settings/preferences.h"
#include "main/engine_context.h"

#include "recording_analytics.h"
#include "test_support.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Contexts over a private preferences file and database, with a recorder for usage events.
class EngineContextTest : public ::testing::Test
{
protected:
    // When recorder is given, it receives the raw pointer before ownership moves into Services; it
    // stays valid only while the context that holds the analytics lives.
    EngineContext::Services services(RecordingAnalytics **recorder = nullptr)
    {
        EngineContext::Services s;
        // The file names are fixed, so every call opens the same files.
        s.store = std::make_unique<PreferencesStore>(dir.filePath(QStringLiteral("copyloom.ini")));
        s.database = std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("clips.sqlite")));
        auto analytics = std::make_unique<RecordingAnalytics>();
        if (recorder)
            *recorder = analytics.get();
        s.analytics = std::move(analytics);
        return s;
    }

    // Removed with its contents when the test ends.
    QTemporaryDir dir;
};

} // namespace

TEST_F(EngineContextTest, EachEngineHasStateOfItsOwnOverTheSameFiles)
{
    QQmlEngine mainQml, panelQml;
    bridge::Engine main(QStringLiteral("main"), &mainQml, nullptr), panel(QStringLiteral("panel"), &panelQml, nullptr);
    // Before install, an engine has no context.
    EXPECT_EQ(EngineContext::of(main), nullptr);
    EngineContext &mainContext = EngineContext::install(main, services());
    EngineContext &panelContext = EngineContext::install(panel, services());
    EXPECT_EQ(EngineContext::of(main), &mainContext);

    // Two database objects over one path: the contexts share the file, but not the object.
    EXPECT_NE(&mainContext.database(), &panelContext.database());
    EXPECT_EQ(mainContext.database().path(), panelContext.database().path());
    // Each context talks over its own engine's messenger.
    EXPECT_EQ(mainContext.messenger(), main.messenger());
    EXPECT_EQ(panelContext.messenger(), panel.messenger());

    // QML's singletons are each engine's own objects.
    EXPECT_EQ(EngineSingletons::get<Preferences>(&mainQml), &mainContext.preferences());
    EXPECT_EQ(EngineSingletons::get<Preferences>(&panelQml), &panelContext.preferences());
    EXPECT_EQ(EngineSingletons::get<EngineState>(&panelQml), &panelContext.state());
    // Each engine's code views parse on their own engine's highlighter.
    auto *mainHighlighter = EngineSingletons::get<CodeHighlighter>(&mainQml);
    EXPECT_TRUE(mainHighlighter);
    EXPECT_NE(mainHighlighter, EngineSingletons::get<CodeHighlighter>(&panelQml));

    // QML that imports them reads its own engine's objects and follows their changes.
    auto read = [](QQmlEngine &qml) {
        // The component is created in the given engine, so the imports resolve to that engine's
        // singletons. A failed create records a test failure and returns null.
        QQmlComponent component(&qml);
        component.setData("import QtQml\nimport Copyloom.Preferences\nimport Copyloom.State\n"
                          "QtObject { readonly property real scale: Preferences.fontScale\n"
                          "           readonly property bool paused: EngineState.capturePaused }",
                          QUrl(QStringLiteral("qrc:/reader.qml")));
        std::unique_ptr<QObject> reader(component.create());
        EXPECT_TRUE(reader) << component.errorString().toStdString();
        return reader;
    };
    auto mainReader = read(mainQml), panelReader = read(panelQml);
    ASSERT_TRUE(mainReader && panelReader);

    // Both changes are made on the main engine only; the panel keeps its own defaults.
    mainContext.state().setCapturePaused(true);
    EXPECT_FALSE(panelContext.state().capturePaused());
    mainContext.preferences().setFontScale(1.4);
    EXPECT_EQ(panelContext.preferences().fontScale(), 1.0) << "each engine keeps its own copy";
    // The readers' bindings follow the changes in their own engine's objects.
    EXPECT_TRUE(mainReader->property("paused").toBool());
    EXPECT_DOUBLE_EQ(mainReader->property("scale").toDouble(), 1.4);
    EXPECT_FALSE(panelReader->property("paused").toBool());
    EXPECT_DOUBLE_EQ(panelReader->property("scale").toDouble(), 1.0);
}

TEST_F(EngineContextTest, TheStoresReportUsageEventsToTheContextsSink)
{
    RecordingAnalytics *recorder = nullptr;
    // Built directly, without installing it on an engine.
    EngineContext context(services(&recorder), nullptr, nullptr);
    const auto clip = ClipboardItem::create(ClipboardItemType::plainText, {.textContent = QStringLiteral("pin me")});
    ASSERT_TRUE(context.database().clipboardDao().insertItem(clip));
    context.database().clipboardDao().togglePin(clip.id);
    // The insert reports nothing, so the single event comes from togglePin.
    ASSERT_EQ(recorder->events.size(), 1);
    EXPECT_EQ(recorder->events[0].first, "pin_toggle");
}

TEST_F(EngineContextTest, CaptureFilesIntoTheCurrentBoardAndStopsWithTheEngine)
{
    // Allocated with new because the test deletes the engine itself, to watch the pipeline go with
    // it.
    auto *engine = new bridge::Engine(QStringLiteral("main"), nullptr, nullptr);
    auto host = std::make_unique<bridge::MethodChannel>(engine->messenger(), bridge::Messenger::Side::Host,
                                                        bridge::Channels::clipboard);
    // The host side answers every clipboard call with success.
    host->setMethodCallHandler([](const bridge::MethodCall &, bridge::MethodChannel::Responder respond) {
        respond(bridge::MethodResult::success());
    });
    EngineContext &context = EngineContext::install(*engine, services());
    // The QPointer becomes null once the pipeline is destroyed, which the end of the test checks.
    QPointer<ClipboardPipeline> pipeline(&context.pipeline());
    EXPECT_EQ(&context.pipeline(), pipeline.data()) << "one pipeline per engine";
    ASSERT_TRUE(testing_support::await(context.pipeline().start()));

    // The board is set before the copy arrives, so the new clip is filed into it.
    context.state().setCurrentBoard(QStringLiteral("board-1"));
    host->invokeMethod(bridge::Methods::Clipboard::onTextCopied,
                      bridge::ValueMap{{"text", "filed into the board"}, {"sourceApp", bridge::Value()}});
    ClipboardDao &clips = context.database().clipboardDao();
    // Capture is asynchronous, so the test waits until exactly one clip has been stored.
    ASSERT_TRUE(testing_support::waitUntil([&] { return clips.getItemsForBulkSelection({}).size() == 1; }));
    EXPECT_EQ(clips.getItemsForBulkSelection({}).first().boardId, QStringLiteral("board-1"));

    // The engine takes its context, and capture, with it.
    host.reset();
    delete engine;
    // Deleting the engine destroyed its context and, with it, the pipeline.
    EXPECT_TRUE(pipeline.isNull());
}

TEST_F(EngineContextTest, APinValueBeingMovedWhenTheEngineGoesStillReachesTheSecretStore)
{
    // A unique service name keeps each run's entries in the system secret store apart from earlier
    // runs.
    const QString service = QStringLiteral("copyloom-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString preferencesFile = dir.filePath(QStringLiteral("copyloom.ini"));
    PreferencesStore(preferencesFile).setString(SecretKeys::requireAuth, QStringLiteral("true")); // as an earlier version kept it
    {
        EngineContext::Services s = services();
        s.secrets = std::make_unique<SecretStore>(service);
        EngineContext context(std::move(s), nullptr, nullptr);
        context.security(); // starts reading the PIN state, and with it the move
    }
    // The reads resume after the engine's preferences and analytics would have gone.
    SecretStore store(service);
    // A fresh PreferencesStore rereads the file each time, so the loop sees the key leave the file
    // after the move.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !PreferencesStore(preferencesFile).contains(SecretKeys::requireAuth); }, 20000));
    // The read's result is unwrapped twice with value_or, and the moved value must still be
    // "true".
    EXPECT_EQ(testing_support::await(store.read(SecretKeys::requireAuth)).value_or(std::nullopt), QStringLiteral("true"));
    // Removes the test's entry from the system secret store.
    testing_support::await(store.remove(SecretKeys::requireAuth));
}
