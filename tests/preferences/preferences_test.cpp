/*
 * Exercises the Preferences object over a PreferencesStore in a temporary file, with host-side
 * method channels on a shared messenger that each test registers as it needs them. The fixture
 * builds the store and Preferences lazily on the first preferences() call, so anything written
 * with write() before that call is what loading sees. answer() installs a handler that records
 * each call as "channel.method" and replies with the handler's result. Tests cover defaults,
 * stored values, mended hotkeys, fallbacks for bad values, the ignored-apps list, and how setters
 * store, call the host and record analytics events, including when a host fails or is absent.
 */
#include "bridge/method_channel.h"
#include "bridge/preferences_location.h"
#include "bridge/wire_names.h"
#include "core/preferences/preferences_store.h"
#include "features/settings/preferences.h"

#include "recording_analytics.h"
#include "stream_capture.h"
#include "test_support.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::await;
namespace Keys = bridge::PrefKeys;

namespace {

// Preferences over a file of their own and a host whose handlers the test chooses.
class Settings : public ::testing::Test
{
protected:
    // Writes through a fresh QSettings under the namespaced key, the form an earlier run would
    // have left.
    void write(const QString &key, const QVariant &value)
    {
        QSettings(path(), QSettings::IniFormat).setValue(bridge::preferencesKey(key), value);
    }
    // Reads the file anew each time, so a test sees what reached the disk rather than what
    // Preferences holds in memory.
    QVariant stored(const QString &key) { return QSettings(path(), QSettings::IniFormat).value(bridge::preferencesKey(key)); }
    QString path() const { return dir.filePath(QStringLiteral("copyloom.ini")); }

    // The file is read at this point, as an engine does when its context is made.
    Preferences &preferences()
    {
        // Built only once; values written after the first call are not picked up by the existing
        // object.
        if (!preferences_) {
            store_ = std::make_unique<PreferencesStore>(path());
            preferences_ = std::make_unique<Preferences>(*store_, &messenger, analytics);
        }
        return *preferences_;
    }
    // Registers a host-side channel. The short name drops the shared channel prefix, so hostCalls
    // entries read like "launchAtLogin.enable". A channel that never gets an answer() has no
    // handler at all, which tests use to stand for an absent host.
    void answer(const QString &channel, std::function<bridge::MethodResult(const bridge::MethodCall &)> handler)
    {
        auto host = std::make_unique<bridge::MethodChannel>(&messenger, bridge::Messenger::Side::Host, channel);
        const QString shortName = QString(channel).remove(bridge::Channels::prefix);
        host->setMethodCallHandler([this, shortName, handler](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
            hostCalls << shortName + "." + call.method;
            respond(handler(call));
        });
        // Kept in the fixture so the handler stays registered for the rest of the test.
        hosts.push_back(std::move(host));
    }

    QTemporaryDir dir;
    bridge::Messenger messenger;
    std::vector<std::unique_ptr<bridge::MethodChannel>> hosts;
    QStringList hostCalls;
    RecordingAnalytics analytics;
    // Declared after the messenger and analytics, so Preferences is destroyed first, then its
    // store, and only then the objects they refer to.
    std::unique_ptr<PreferencesStore> store_;
    std::unique_ptr<Preferences> preferences_;
};

// Handler that accepts any call and replies true.
bridge::MethodResult ok(const bridge::MethodCall &)
{
    return bridge::MethodResult::success(true);
}

} // namespace

// With nothing stored, every getter returns its default. The launch-at-login host accepts every
// call, so the first-run enable succeeds.
TEST_F(Settings, AnEmptyStoreGivesTheDefaults)
{
    answer(bridge::Channels::launchAtLogin, ok);
    auto &p = preferences();
    EXPECT_EQ(p.themeMode(), "system");
    EXPECT_EQ(p.fontScale(), 1.0);
    EXPECT_EQ(p.retentionPeriod(), RetentionPeriod::keepForever);
    EXPECT_FALSE(p.retentionInitialized());
    EXPECT_EQ(p.ignoredApps(), IgnoredApps::defaults());
    EXPECT_TRUE(p.ignoreConfidential());
    EXPECT_TRUE(p.ignoreTransient());
    EXPECT_TRUE(p.showDuringScreenSharing());
    EXPECT_TRUE(p.soundsEnabled());
    for (const QString &effect : Keys::soundEffectNames)
        EXPECT_TRUE(p.soundEffect(effect)) << effect.toStdString();
    EXPECT_FALSE(p.quickSearchEnabled());
    EXPECT_EQ(p.quickSearchHotkey(), (Hotkey{"v", bridge::HotkeyModifiers::commandShift}));
    EXPECT_FALSE(p.quickShareEnabled());
    EXPECT_EQ(p.quickShareHotkey(), (Hotkey{"s", bridge::HotkeyModifiers::commandShift}));
    EXPECT_FALSE(p.screenshotWatcherEnabled());
    EXPECT_FALSE(p.quickPasteTipShown());
    EXPECT_FALSE(p.destinationBoardId().has_value());

    // Launch at login is turned on once, by the first run.
    EXPECT_FALSE(p.launchAtLogin());
    QSignalSpy changed(&p, &Preferences::launchAtLoginChanged);
    // The signal fires once, the only host call is enable, and the first-run marker is stored as
    // the text "true".
    EXPECT_TRUE(await(p.loadLaunchAtLogin()));
    EXPECT_TRUE(p.launchAtLogin());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(hostCalls, QStringList{"launchAtLogin.enable"});
    EXPECT_EQ(stored(Keys::launchAtLoginInitialized).toString(), "true");
}

// Values written before loading are read on the first preferences() call. Setters signal only on a
// real change: setting ignoreTransient to its current false is silent, and the switch to true
// signals once. Clearing the board id with an empty string signals and removes the key.
TEST_F(Settings, StoredValuesAreReadAndTheirRealChangesSignalled)
{
    write(Keys::themeMode, "dark");
    write(Keys::fontScale, 1.2);
    write(Keys::ignoreTransient, false);
    write(Keys::soundEffect("delete"), false);
    write(Keys::quickPasteTipShown, true);
    write(Keys::destinationBoardId, "board-3");
    auto &p = preferences();
    EXPECT_EQ(p.themeMode(), "dark");
    EXPECT_EQ(p.fontScale(), 1.2);
    EXPECT_FALSE(p.ignoreTransient());
    EXPECT_FALSE(p.soundDelete());
    EXPECT_TRUE(p.quickPasteTipShown());
    EXPECT_EQ(p.destinationBoardId(), QStringLiteral("board-3"));

    QSignalSpy transient(&p, &Preferences::ignoreTransientChanged);
    QSignalSpy confidential(&p, &Preferences::ignoreConfidentialChanged);
    p.setIgnoreTransient(false);
    p.setIgnoreTransient(true);
    EXPECT_EQ(transient.count(), 1);
    EXPECT_EQ(confidential.count(), 0);
    EXPECT_EQ(stored(Keys::ignoreTransient).toString(), "true");

    QSignalSpy board(&p, &Preferences::destinationBoardIdChanged);
    p.setDestinationBoardIdText(QString());
    EXPECT_EQ(board.count(), 1);
    EXPECT_FALSE(stored(Keys::destinationBoardId).isValid()) << "no board removes the key";
}

// Each case stores the same character and modifiers for both hotkeys. With "s" and command-shift,
// the search hotkey becomes "v" and the share hotkey keeps "s". With "s" and option-shift, search
// keeps its value and share goes back to its default. With "x", both are kept. The mended values
// are written back to the file, and no analytics event is recorded.
TEST_F(Settings, StoredHotkeysFromEarlierVersionsAreMended)
{
    using namespace bridge::HotkeyModifiers;
    struct Case
    {
        QString character;
        qint64 modifiers;
        Hotkey search;
        Hotkey share;
    };
    const Case cases[] = {
        {"s", commandShift, {"v", commandShift}, {"s", commandShift}},
        {"s", optionShift, {"s", optionShift}, {"s", commandShift}},
        {"x", optionShift, {"x", optionShift}, {"x", optionShift}},
    };
    for (const auto &c : cases) {
        // Each case gets its own directory, so no case sees an earlier case's file.
        QTemporaryDir own;
        const QString file = own.filePath("p.ini");
        {
            QSettings settings(file, QSettings::IniFormat);
            for (const auto &[charKey, modifiersKey] : {std::pair{Keys::quickSearchChar, Keys::quickSearchModifiers},
                                                        std::pair{Keys::quickShareChar, Keys::quickShareModifiers}}) {
                settings.setValue(bridge::preferencesKey(charKey), c.character);
                settings.setValue(bridge::preferencesKey(modifiersKey), c.modifiers);
            }
        }
        PreferencesStore store(file);
        RecordingAnalytics events;
        // A null messenger: loading alone must not need a host.
        Preferences loaded(store, nullptr, events);
        EXPECT_EQ(loaded.quickSearchHotkey(), c.search) << c.character.toStdString();
        EXPECT_EQ(loaded.quickShareHotkey(), c.share) << c.character.toStdString();
        // The mended value is written back to the file.
        QSettings reread(file, QSettings::IniFormat);
        EXPECT_EQ(reread.value(bridge::preferencesKey(Keys::quickSearchChar)).toString(), c.search.character);
        EXPECT_EQ(reread.value(bridge::preferencesKey(Keys::quickShareModifiers)).toLongLong(), c.share.modifiers);
        EXPECT_TRUE(events.events.isEmpty());
    }

    // Half a stored hotkey is ignored.
    write(Keys::quickSearchChar, "k");
    EXPECT_EQ(preferences().quickSearchHotkey(), (Hotkey{"v", commandShift}));
}

// Values that cannot be read as their type are replaced by defaults. Of these, only the
// ignored-apps decode failure is logged as an error, and only once.
TEST_F(Settings, BadStoredValuesFallBackToTheirDefaults)
{
    write(Keys::retentionPeriod, "fortnight");
    write(Keys::ignoredApps, "[{\"bundleId\": \"a\"");
    write(Keys::themeMode, "purple");
    write(Keys::soundsEnabled, "maybe");
    write(Keys::fontScale, "large");
    LogCapture log;
    auto &p = preferences();
    EXPECT_EQ(p.retentionPeriod(), RetentionPeriod::keepForever);
    EXPECT_EQ(p.themeMode(), "system");
    EXPECT_EQ(p.ignoredApps(), IgnoredApps::defaults());
    EXPECT_TRUE(p.soundsEnabled());
    EXPECT_EQ(p.fontScale(), 1.0);
    EXPECT_EQ(log.count("ERROR [Privacy] Could not decode ignored apps: "), 1);
}

// Values of the right type that the key table refuses are not used either: what the app does is
// what `config get` reports as in force.
TEST_F(Settings, StoredValuesTheKeyTableRefusesLeaveTheDefaultInForce)
{
    using namespace bridge::HotkeyModifiers;
    write(Keys::fontScale, "10");              // above the largest scale
    write(Keys::quickSearchChar, "F");         // not a key the shortcut takes
    write(Keys::quickSearchModifiers, shift);
    write(Keys::quickShareChar, "k");
    write(Keys::quickShareModifiers, 1 << 30); // no modifier the host knows
    write(Keys::soundEffect("copy"), "false"); // valid: kept
    // Three refusals are expected in the log. The valid sound setting is applied, so soundCopy
    // reads false.
    LogCapture log;
    auto &p = preferences();
    EXPECT_EQ(p.fontScale(), 1.0);
    EXPECT_EQ(p.quickSearchHotkey(), (Hotkey{"v", commandShift}));
    EXPECT_EQ(p.quickShareHotkey(), (Hotkey{"s", commandShift}));
    EXPECT_FALSE(p.soundCopy());
    EXPECT_EQ(log.count("ERROR [Preferences] the stored value of "), 3);
}

// Inside a list, entries that are not objects or that have a non-string field are dropped, and the
// rest are kept in order. An empty list stays empty instead of reverting to the defaults, while
// JSON that is not a list falls back to the defaults. None of these cases logs an error.
TEST_F(Settings, IgnoredAppsKeepValidEntriesAndAnEmptyList)
{
    struct Case
    {
        const char *json;
        QList<IgnoredApp> expected;
    };
    const Case cases[] = {
        {"[]", {}},
        {R"([{"bundleId":"a","name":"A"},{"bundleId":1,"name":"B"},"x",{"bundleId":"c","name":"C"}])", {{"a", "A"}, {"c", "C"}}},
        {R"({"bundleId":"a","name":"A"})", IgnoredApps::defaults()},
        {"42", IgnoredApps::defaults()},
    };
    for (const auto &c : cases) {
        QTemporaryDir own;
        QSettings(own.filePath("p.ini"), QSettings::IniFormat).setValue(bridge::preferencesKey(Keys::ignoredApps), c.json);
        PreferencesStore store(own.filePath("p.ini"));
        RecordingAnalytics events;
        LogCapture log;
        EXPECT_EQ(Preferences(store, nullptr, events).ignoredApps(), c.expected) << c.json;
        EXPECT_EQ(log.count("ERROR"), 0) << c.json;
    }
}

// The clipboard host answers pickApplication with one app and every other method with
// not-implemented. The first pick adds the app; the second returns an empty optional because the
// app is already listed. Removing the first default is the second signalled change. The store
// reread from disk holds as many entries as the defaults, one added and one removed, with the new
// app last.
TEST_F(Settings, IgnoredAppsPickAddAndRemoveRoundTrip)
{
    answer(bridge::Channels::clipboard, [](const bridge::MethodCall &call) {
        if (call.method == bridge::Methods::Clipboard::pickApplication)
            return bridge::MethodResult::success(bridge::ValueMap{{"bundleId", "org.example.Notes"}, {"name", "Notes"}});
        return bridge::MethodResult::notImplemented();
    });
    auto &p = preferences();
    QSignalSpy changed(&p, &Preferences::ignoredAppsChanged);
    EXPECT_EQ(await(p.pickAndAddIgnoredApp())->value(), (IgnoredApp{"org.example.Notes", "Notes"}));
    EXPECT_EQ(await(p.pickAndAddIgnoredApp())->has_value(), false); // already listed
    p.removeIgnoredApp(IgnoredApps::defaults().first().bundleId);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(p.ignoredAppsList().last().toMap().value("bundleId").toString(), "org.example.Notes");
    // appIcons has no host handler here: no icons, no error.
    EXPECT_TRUE(await(p.loadIgnoredAppIcons())->isEmpty());

    PreferencesStore reread(path());
    const auto saved = IgnoredApps::fromJson(*reread.getString(Keys::ignoredApps));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), IgnoredApps::defaults().size());
    EXPECT_EQ(saved->last(), (IgnoredApp{"org.example.Notes", "Notes"}));
    EXPECT_TRUE(reread.getString(Keys::ignoredApps)->startsWith(R"([{"bundleId":")"));
}

// The status bar host always fails and the clipboard host accepts every call. A theme change is
// stored and its failing host call is logged, while a theme reported by the host changes the value
// but not the file. Only three of these setters record analytics events.
TEST_F(Settings, OperationsStoreTellTheHostAndRecordEvents)
{
    answer(bridge::Channels::statusbar, [](const bridge::MethodCall &) { return bridge::MethodResult::error("BROKEN", "down"); });
    answer(bridge::Channels::clipboard, ok);
    LogCapture log;
    auto &p = preferences();

    p.setThemeMode(QStringLiteral("dark"));
    EXPECT_EQ(p.themeMode(), "dark");
    EXPECT_EQ(stored(Keys::themeMode).toString(), "dark");
    EXPECT_TRUE(testing_support::waitUntil([&] { return log.count("ERROR [ThemeMode] setAppearance failed: ") == 1; }));
    p.applyThemeModeFromHost(QStringLiteral("light"));
    EXPECT_EQ(p.themeMode(), "light");
    EXPECT_EQ(stored(Keys::themeMode).toString(), "dark") << "the host's word is not stored";

    p.setShowDuringScreenSharing(false);
    EXPECT_TRUE(testing_support::waitUntil([&] { return log.count("ERROR [Privacy] setScreenSharingVisible failed: ") == 1; }));

    p.setSoundEffect(QStringLiteral("paste"), false);
    p.setSoundCopy(true);
    // Of the two sound changes, exactly one leads to a playSound call.
    EXPECT_TRUE(testing_support::waitUntil([&] { return hostCalls.contains("clipboard.playSound"); }));
    EXPECT_EQ(hostCalls.count("clipboard.playSound"), 1);
    EXPECT_EQ(stored(Keys::soundEffect("paste")).toString(), "false");

    p.setRetentionPeriodName(QStringLiteral("threeMonths"));
    EXPECT_EQ(stored(Keys::retentionPeriod).toString(), "threeMonths");
    EXPECT_EQ(stored(Keys::retentionInitialized).toString(), "true");
    p.setQuickSearchHotkey(Hotkey{"k", bridge::HotkeyModifiers::control | bridge::HotkeyModifiers::option});
    EXPECT_EQ(stored(Keys::quickSearchModifiers).toLongLong(), bridge::HotkeyModifiers::control | bridge::HotkeyModifiers::option);
    p.setQuickShareEnabled(true);
    p.dismissQuickPasteTip();
    EXPECT_TRUE(p.quickPasteTipShown());

    QStringList events;
    // Each event is reduced to its name and its first parameter value for the comparison.
    for (const auto &[event, parameters] : analytics.events)
        events << event + ":" + parameters.values().value(0).toString();
    EXPECT_EQ(events, QStringList({"retention_period_set:threeMonths", "hotkey_changed:quick_search", "quick_share_enabled:true"}));
}

// The first-run marker is stored before loading. The launch-at-login host reports the feature as
// off and refuses every other call, so setLaunchAtLogin finishes unsuccessfully, the flag stays
// off, nothing is stored, and one error is logged.
TEST_F(Settings, AFailingHostChangeLeavesLaunchAtLoginAndScreenshotsAlone)
{
    write(Keys::launchAtLoginInitialized, true);
    answer(bridge::Channels::launchAtLogin, [](const bridge::MethodCall &call) {
        if (call.method == bridge::Methods::LaunchAtLogin::isEnabled)
            return bridge::MethodResult::success(false);
        return bridge::MethodResult::error("REGISTER_FAILED", "no autostart folder");
    });
    LogCapture log;
    auto &p = preferences();
    EXPECT_EQ(await(testing_support::succeeds(p.setLaunchAtLogin(true))), false);
    EXPECT_FALSE(p.launchAtLogin());
    EXPECT_FALSE(stored(Keys::launchAtLogin).isValid());
    EXPECT_EQ(log.count("ERROR [LaunchAtLogin] toggle(true) failed"), 1);

    // No screenshot-watcher host: the toggle fails and nothing changes.
    EXPECT_EQ(await(testing_support::succeeds(p.toggleScreenshotWatcher())), false);
    EXPECT_FALSE(p.screenshotWatcherEnabled());
    EXPECT_FALSE(stored(Keys::screenshotWatcherEnabled).isValid());
}
