#include "bridge/method_channel.h"
#include "bridge/preferences_location.h"
#include "data/local/store_listeners.h"
#include "core/preferences/preference_keys.h"
#include "features/settings/settings_providers.h"

#include "stream_capture.h"
#include "recording_analytics.h"
#include "test_support.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::await;

namespace {

// A scope over a preferences file of its own and a host whose handlers the test chooses.
class Settings : public ::testing::Test
{
protected:
    void write(const QString &key, const QVariant &value)
    {
        QSettings(path(), QSettings::IniFormat).setValue(bridge::preferencesKey(key), value);
    }
    QVariant stored(const QString &key) { return QSettings(path(), QSettings::IniFormat).value(bridge::preferencesKey(key)); }
    QString path() const { return dir.filePath(QStringLiteral("copyloom.ini")); }

    // The scope reads the file at this point, as an engine does at its first access.
    state::Scope &scope()
    {
        if (!scope_) {
            scope_ = std::make_unique<state::Scope>();
            scope_->override(preferencesStoreProvider, std::make_shared<PreferencesStore>(path()));
            scope_->overrideUnowned(hostMessengerProvider, &messenger);
            analytics_ = std::make_shared<AnalyticsService>(*scope_->get(preferencesStoreProvider));
            scope_->override(analyticsServiceProvider, analytics_);
        }
        return *scope_;
    }
    void answer(const QString &channel, std::function<bridge::MethodResult(const bridge::MethodCall &)> handler)
    {
        auto host = std::make_unique<bridge::MethodChannel>(&messenger, bridge::Messenger::Side::Host,
                                                           QStringLiteral("com.snipwell/") + channel);
        host->setMethodCallHandler([this, channel, handler](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
            hostCalls << channel + "." + call.method;
            respond(handler(call));
        });
        hosts.push_back(std::move(host));
    }

    QTemporaryDir dir;
    bridge::Messenger messenger;
    std::vector<std::unique_ptr<bridge::MethodChannel>> hosts;
    QStringList hostCalls;
    std::unique_ptr<state::Scope> scope_;
    std::shared_ptr<AnalyticsService> analytics_;
};


bridge::MethodResult ok(const bridge::MethodCall &)
{
    return bridge::MethodResult::success(true);
}

} // namespace

TEST_F(Settings, AnEmptyStoreGivesTheDefaults)
{
    answer(QStringLiteral("launchAtLogin"), ok);
    auto &s = scope();
    EXPECT_EQ(s.get(themeModeProvider)->state(), ThemeMode::system);
    EXPECT_EQ(s.get(fontSizeProvider)->state(), 1.0);
    EXPECT_EQ(s.get(retentionPeriodProvider)->state(), RetentionPeriods::fromStoredName(QStringLiteral("forever")));
    EXPECT_EQ(s.get(ignoredAppsProvider)->state(), IgnoredApps::defaults());
    EXPECT_TRUE(s.get(ignoreConfidentialProvider)->state());
    EXPECT_TRUE(s.get(ignoreTransientProvider)->state());
    EXPECT_TRUE(s.get(showDuringScreenSharingProvider)->state());
    auto sounds = s.get(soundSettingsProvider);
    EXPECT_TRUE(sounds->enabled());
    for (SoundEffect effect : SoundSettingsNotifier::allEffects())
        EXPECT_TRUE(sounds->effectEnabled(effect));
    EXPECT_FALSE(s.get(quickSearchEnabledProvider)->state());
    EXPECT_EQ(s.get(quickSearchHotkeyProvider)->state(), (Hotkey{"v", 1179648}));
    EXPECT_FALSE(s.get(quickShareProvider)->state());
    EXPECT_EQ(s.get(quickShareHotkeyProvider)->state(), (Hotkey{"s", 1179648}));
    EXPECT_FALSE(s.get(screenshotWatcherEnabledProvider)->state());
    EXPECT_FALSE(s.get(quickPasteTipShownProvider)->state());

    // Launch at login is turned on once, by the first run.
    auto launch = s.get(launchAtLoginProvider);
    ASSERT_TRUE(testing_support::waitUntil([&] { return launch->state(); }));
    EXPECT_EQ(hostCalls.first(), "launchAtLogin.enable");
    EXPECT_EQ(stored("pref_launch_at_login_initialized").toString(), "true");
}

TEST_F(Settings, StoredHotkeysFromEarlierVersionsAreMended)
{
    struct Case
    {
        QString character;
        qint64 modifiers;
        Hotkey search;
        Hotkey share;
    };
    const Case cases[] = {
        {"s", 1179648, {"v", 1179648}, {"s", 1179648}},
        {"s", 655360, {"s", 655360}, {"s", 1179648}},
        {"x", 655360, {"x", 655360}, {"x", 655360}},
    };
    for (const auto &c : cases) {
        QTemporaryDir own;
        const QString file = own.filePath("p.ini");
        QSettings settings(file, QSettings::IniFormat);
        for (const QString feature : {"search", "share"}) {
            settings.setValue(bridge::preferencesKey("pref_quick_" + feature + "_char"), c.character);
            settings.setValue(bridge::preferencesKey("pref_quick_" + feature + "_modifiers"), c.modifiers);
        }
        settings.sync();
        PreferencesStore store(file);
        RecordingAnalytics analytics;
        EXPECT_EQ(QuickSearchHotkeyNotifier(store, analytics).state(), c.search) << c.character.toStdString();
        EXPECT_EQ(QuickShareHotkeyNotifier(store, analytics).state(), c.share) << c.character.toStdString();
        // The mended value is written back to the file.
        QSettings reread(file, QSettings::IniFormat);
        EXPECT_EQ(reread.value(bridge::preferencesKey("pref_quick_search_char")).toString(), c.search.character);
        EXPECT_EQ(reread.value(bridge::preferencesKey("pref_quick_share_modifiers")).toLongLong(), c.share.modifiers);
        EXPECT_TRUE(analytics.events.isEmpty());
    }

    // Half a stored hotkey is ignored.
    write("pref_quick_search_char", "k");
    EXPECT_EQ(scope().get(quickSearchHotkeyProvider)->state(), (Hotkey{"v", 1179648}));
}

TEST_F(Settings, BadStoredValuesFallBackToTheirDefaults)
{
    write("pref_retention_period", "fortnight");
    write("pref_ignored_apps", "[{\"bundleId\": \"a\"");
    write("pref_theme_mode", "purple");
    LogCapture log;
    auto &s = scope();
    EXPECT_EQ(s.get(retentionPeriodProvider)->state(), RetentionPeriods::fromStoredName(QStringLiteral("forever")));
    EXPECT_EQ(s.get(themeModeProvider)->state(), ThemeMode::system);
    EXPECT_EQ(s.get(ignoredAppsProvider)->state(), IgnoredApps::defaults());
    EXPECT_EQ(log.count("ERROR [Privacy] Could not decode ignored apps: "), 1);
}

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
        QSettings(own.filePath("p.ini"), QSettings::IniFormat).setValue(bridge::preferencesKey("pref_ignored_apps"), c.json);
        PreferencesStore store(own.filePath("p.ini"));
        LogCapture log;
        EXPECT_EQ(IgnoredAppsNotifier(store, nullptr).state(), c.expected) << c.json;
        EXPECT_EQ(log.count("ERROR"), 0) << c.json;
    }
}

TEST_F(Settings, IgnoredAppsPickAddAndRemoveRoundTrip)
{
    answer(QStringLiteral("clipboard"), [](const bridge::MethodCall &call) {
        if (call.method == "pickApplication")
            return bridge::MethodResult::success(bridge::ValueMap{{"bundleId", "org.example.Notes"}, {"name", "Notes"}});
        return bridge::MethodResult::notImplemented();
    });
    auto apps = scope().get(ignoredAppsProvider);
    EXPECT_EQ(await(apps->pickAndAdd())->value(), (IgnoredApp{"org.example.Notes", "Notes"}));
    EXPECT_EQ(await(apps->pickAndAdd())->has_value(), false); // already listed
    apps->remove(IgnoredApps::defaults().first().bundleId);
    // appIcons has no host handler here: no icons, no error.
    EXPECT_TRUE(await(apps->loadIcons())->isEmpty());

    PreferencesStore reread(path());
    const auto saved = IgnoredApps::fromJson(*reread.getString("pref_ignored_apps"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), IgnoredApps::defaults().size());
    EXPECT_EQ(saved->last(), (IgnoredApp{"org.example.Notes", "Notes"}));
    EXPECT_TRUE(reread.getString("pref_ignored_apps")->startsWith(R"([{"bundleId":")"));
}

TEST_F(Settings, OperationsStoreTellTheHostAndRecordEvents)
{
    answer(QStringLiteral("statusbar"), [](const bridge::MethodCall &) { return bridge::MethodResult::error("BROKEN", "down"); });
    answer(QStringLiteral("clipboard"), ok);
    LogCapture log;
    auto &s = scope();

    EXPECT_TRUE(await(s.get(themeModeProvider)->setMode(ThemeMode::dark)));
    EXPECT_EQ(stored("pref_theme_mode").toString(), "dark");
    EXPECT_EQ(log.count("ERROR [ThemeMode] setAppearance failed: "), 1);

    s.get(showDuringScreenSharingProvider)->set(false);
    EXPECT_TRUE(testing_support::waitUntil([&] { return log.count("ERROR [Privacy] setScreenSharingVisible failed: ") == 1; }));

    auto sounds = s.get(soundSettingsProvider);
    sounds->setEffect(SoundEffect::paste, false);
    sounds->setEffect(SoundEffect::copy, true);
    EXPECT_TRUE(testing_support::waitUntil([&] { return hostCalls.contains("clipboard.playSound"); }));
    EXPECT_EQ(hostCalls.count("clipboard.playSound"), 1);
    EXPECT_EQ(stored("pref_sound_paste").toString(), "false");

    s.get(retentionPeriodProvider)->setPeriod(RetentionPeriod::threeMonths);
    EXPECT_EQ(stored("pref_retention_period").toString(), "threeMonths");
    EXPECT_EQ(stored("pref_retention_initialized").toString(), "true");
    s.get(quickSearchHotkeyProvider)->save(Hotkey{"k", 786432});
    EXPECT_EQ(stored("pref_quick_search_modifiers").toLongLong(), 786432);
}

TEST_F(Settings, AFailingHostChangeLeavesLaunchAtLoginAndScreenshotsAlone)
{
    write("pref_launch_at_login_initialized", true);
    answer(QStringLiteral("launchAtLogin"), [](const bridge::MethodCall &call) {
        if (call.method == "isEnabled")
            return bridge::MethodResult::success(false);
        return bridge::MethodResult::error("REGISTER_FAILED", "no autostart folder");
    });
    LogCapture log;
    auto launch = scope().get(launchAtLoginProvider);
    EXPECT_EQ(await(testing_support::succeeds(launch->toggle(true))), false);
    EXPECT_FALSE(launch->state());
    EXPECT_FALSE(stored("pref_launch_at_login").isValid());
    EXPECT_EQ(log.count("ERROR [LaunchAtLogin] toggle(true) failed"), 1);

    // No screenshot-watcher host: the toggle fails and nothing changes.
    auto screenshots = scope().get(screenshotWatcherEnabledProvider);
    EXPECT_EQ(await(testing_support::succeeds(screenshots->toggle())), false);
    EXPECT_FALSE(screenshots->state());
    EXPECT_FALSE(stored("pref_screenshot_watcher_enabled").isValid());
}
