#include "SoundEffects.h"
#include "bridge/wire_names.h"
#include "host_fixture.h"
#include "platform/ClipboardRules.h"

namespace {

using ClipboardRules::PrivacySettings;

TEST(ClipboardRules, PrivacySkipReasons)
{
    const PrivacySettings defaults{true, true, ClipboardRules::defaultIgnoredApplications()};
    const PrivacySettings keepAll{false, false, {}};
    struct Case
    {
        QStringList formats;
        QByteArray hint;
        QString app;
        PrivacySettings settings;
        std::optional<QString> reason;
    };
    const QList<Case> cases{
        {{"text/plain", "org.nspasteboard.ConcealedType"}, {}, {}, defaults, "concealed content"},
        {{"text/plain", "x-kde-passwordManagerHint"}, "secret", {}, defaults, "concealed content"},
        {{"text/plain", "x-kde-passwordManagerHint"}, "other", {}, defaults, std::nullopt},
        {{"text/plain", "x-kde-passwordManagerHint"}, "secret", {}, keepAll, std::nullopt},
        {{"text/plain", "org.nspasteboard.TransientType"}, {}, {}, defaults, "transient content"},
        {{"text/plain"}, {}, "org.gnome.seahorse.Application", defaults, "ignored org.gnome.seahorse.Application"},
        {{"text/plain"}, {}, "org.gnome.TextEditor", defaults, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClipboardRules::privacySkipReason(c.formats, c.hint, c.app, c.settings), c.reason) << c.formats.join(',').toStdString();
}

TEST(ClipboardRules, IgnoredApplicationsFallBackToDefaultsOnlyWhenUnreadable)
{
    const auto defaults = ClipboardRules::defaultIgnoredApplications();
    EXPECT_EQ(ClipboardRules::ignoredApplications(std::nullopt), defaults);
    EXPECT_EQ(ClipboardRules::ignoredApplications(QStringLiteral("not json")), defaults);
    EXPECT_EQ(ClipboardRules::ignoredApplications(QStringLiteral("{\"bundleId\":\"x\"}")), defaults);
    EXPECT_EQ(ClipboardRules::ignoredApplications(QStringLiteral("[]")), QSet<QString>());
    EXPECT_EQ(ClipboardRules::ignoredApplications(QStringLiteral("[{\"bundleId\":\"a.b\",\"name\":\"A\"},{\"name\":\"none\"}]")),
              QSet<QString>{"a.b"});
}

TEST(ClipboardRules, SourceDetails)
{
    EXPECT_EQ(ClipboardRules::screenshotDetail("file:///home/u/Pictures/Screenshot%20from%202024.png"),
              QString("Screenshot from 2024.png"));
    EXPECT_EQ(ClipboardRules::screenshotDetail("look at this screenshot"), QString("Screenshot"));
    EXPECT_EQ(ClipboardRules::screenshotDetail("/tmp/shots/Screen Shot 1.png"), QString("Screen Shot 1.png"));
    EXPECT_EQ(ClipboardRules::screenshotDetail("plain words"), std::nullopt);

    EXPECT_EQ(ClipboardRules::imageFileName(QString("  /a/b/Photo.JPG \n")), QString("Photo.JPG"));
    EXPECT_EQ(ClipboardRules::imageFileName(QString("report.pdf")), std::nullopt);
    EXPECT_EQ(ClipboardRules::imageFileName(QString("   ")), std::nullopt);
    EXPECT_EQ(ClipboardRules::imageFileName(std::nullopt), std::nullopt);

    EXPECT_EQ(ClipboardRules::noteLinkDetail("obsidian://open?vault=V&file=Folder%2FIdea.md"), "Idea.md");
    EXPECT_EQ(ClipboardRules::noteLinkDetail("obsidian://open?vault=V"), "obsidian://open?vault=V");

    const QString mozUrl = QStringLiteral("https://example.com\nExample Domain");
    QByteArray utf16(reinterpret_cast<const char *>(mozUrl.utf16()), mozUrl.size() * 2);
    EXPECT_EQ(ClipboardRules::mozUrlTitle(utf16), QString("Example Domain"));
    EXPECT_EQ(ClipboardRules::mozUrlTitle("https://example.com\nTitle"), QString("Title"));
    EXPECT_EQ(ClipboardRules::mozUrlTitle("https://example.com"), std::nullopt);
}

TEST(SoundEffects, PlaysOnlyKnownSoundsThatAreSwitchedOn)
{
    testing_support::clearPreferences();
    const auto copy = SoundEffects::soundToPlay(QString("copy"));
    ASSERT_TRUE(copy);
    EXPECT_DOUBLE_EQ(copy->volume, 0.6);
    EXPECT_FALSE(SoundEffects::soundToPlay(QString("boing")));
    EXPECT_FALSE(SoundEffects::soundToPlay(std::nullopt));

    testing_support::setPreference(bridge::PrefKeys::soundEffect("paste"), false);
    EXPECT_FALSE(SoundEffects::soundToPlay(QString("paste")));
    EXPECT_TRUE(SoundEffects::soundToPlay(QString("delete")));
    testing_support::setPreference(bridge::PrefKeys::soundsEnabled, false);
    EXPECT_FALSE(SoundEffects::soundToPlay(QString("delete")));
    SoundEffects::play(QString("copy")); // muted: must return quietly
    testing_support::clearPreferences();
}

} // namespace
