/*
 * Checks the preference catalog's validation rules key by key, and how the preferences file is
 * handled on disk: its permission modes and the backup copy that keeps unreadable lines. Catalog
 * checks call PreferenceCatalog directly with sample texts. File checks open a PreferencesStore on
 * a temporary path, write through it, and inspect the result with stat, raw reads and QSettings.
 * The helpers at the top wrap catalog lookups and POSIX mode reads.
 */
#include "bridge/preferences_file.h"
#include "bridge/preferences_location.h"
#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"

#include "stream_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Looks up a key's catalog entry and records a test failure naming the key when the lookup finds
// nothing.
const PreferenceKeyInfo &info(const QString &key)
{
    const auto *found = PreferenceCatalog::find(key);
    EXPECT_NE(found, nullptr) << key.toStdString();
    return *found;
}

// Masks st_mode with 0777, so only the permission bits are compared against values such as 0700.
mode_t modeOf(const QString &path)
{
    struct stat s {};
    ::stat(QFile::encodeName(path).constData(), &s);
    return s.st_mode & 0777;
}

// Truncates any existing file, so the given bytes become the whole content.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each case pairs a text with whether the catalog should accept it, and a reason that is printed
// on failure. problem() returns an explanation for a refused text and nothing for an accepted one.
TEST(PreferenceRules, EachKeyTakesOnlyValuesTheAppCanUse)
{
    struct Case
    {
        const char *key;
        const char *text;
        bool valid;
        const char *why;
    };
    const Case cases[] = {
        {"pref_font_scale", "1.2", true, "an offered scale"},
        {"pref_font_scale", "-7", false, "below the smallest scale"},
        {"pref_font_scale", "40", false, "above the largest scale"},
        {"pref_font_scale", "large", false, "not a number"},
        {"pref_font_scale", "nan", false, "not a finite number"},
        {"pref_retention_period", "threeMonths", true, "a period's stored name"},
        {"pref_retention_period", "bogus", false, "names no period"},
        {"pref_retention_period", "ThreeMonths", false, "names are case-sensitive, as the app reads them"},
        {"pref_theme_mode", "dark", true, "a mode"},
        {"pref_theme_mode", "purple", false, "no such mode"},
        {"pref_ignored_apps", "[]", true, "an empty list is a valid choice"},
        {"pref_ignored_apps", R"([{"bundleId":"org.x.Y","name":"Y"}])", true, "a full entry"},
        {"pref_ignored_apps", "{oops", false, "not JSON"},
        {"pref_ignored_apps", R"({"bundleId":"a","name":"b"})", false, "an object, not a list"},
        {"pref_ignored_apps", R"([{"bundleId":"a"}])", false, "an entry without a name"},
        {"pref_quick_search_char", "v", true, "a letter"},
        {"pref_quick_search_char", "V", false, "the stored key is lower-case"},
        {"pref_quick_share_char", "vv", false, "two keys"},
        {"pref_quick_share_char", "é", false, "no key of its own on the layout the hotkeys use"},
        {"pref_quick_search_modifiers", "1179648", true, "Super+Shift"},
        {"pref_quick_search_modifiers", "0", false, "a hotkey needs a modifier"},
        {"pref_quick_share_modifiers", "1179649", false, "a bit that is no modifier"},
        {"pref_quick_share_modifiers", "x", false, "not a number"},
        {"pref_sounds_enabled", "false", true, "a bool"},
        {"pref_sounds_enabled", "maybe", false, "not a bool"},
        {"analytics_last_dau_yyyymmdd", "20261215", true, "a date"},
        {"analytics_last_dau_yyyymmdd", "20261315", false, "month 13"},
        {"analytics_endpoint", "ftp://example.com/", false, "not http"},
        {"analytics_client_id", "not-a-uuid", false, "not a UUID"},
        {"pref_destination_board_id", "any board id", true, "a free text"},
        {"sync_url", "", true, "empty: sync is off"},
        {"sync_url", "postgresql://me@db.example.com:5432/clips?sslmode=verify-full", true, "a user, no password"},
        {"sync_url", "postgres:///clips?host=/run/postgresql", true, "the short scheme, a Unix socket"},
        {"sync_url", "postgresql://me:pw@db.example.com/clips", false, "a password in the user part"},
        {"sync_url", "postgresql://db.example.com/clips?sslmode=require&PassWord=pw", false, "a password parameter"},
        {"sync_url", "postgresql://db.example.com/clips?pass%77ord=pw", false, "a password parameter, escaped"},
        {"sync_url", "mysql://db.example.com/clips", false, "another database"},
        {"sync_url", "db.example.com", false, "no scheme"},
    };
    // Validity is judged only by whether problem() returned anything; its message is printed just
    // to explain a mismatch.
    for (const auto &c : cases) {
        const auto problem = PreferenceCatalog::problem(info(QString::fromUtf8(c.key)), QString::fromUtf8(c.text));
        EXPECT_EQ(!problem.has_value(), c.valid) << c.key << " = " << c.text << " (" << c.why << "): "
                                                 << problem.value_or(QString()).toStdString();
    }
}

// Every catalog key that has a default must accept that default. effectiveText replaces an invalid
// stored text with the default, passes a valid one through, and gives nothing when there is no
// stored value and no default.
TEST(PreferenceRules, EveryDefaultIsAValidValueAndAnInvalidStoredValueYieldsToIt)
{
    for (const auto &key : PreferenceCatalog::all()) {
        if (const auto text = PreferenceCatalog::defaultText(key)) {
            EXPECT_FALSE(PreferenceCatalog::problem(key, *text).has_value()) << key.key.toStdString();
        }
    }
    const auto &retention = info(QStringLiteral("pref_retention_period"));
    EXPECT_EQ(PreferenceCatalog::effectiveText(retention, QStringLiteral("bogus")), QStringLiteral("forever"));
    EXPECT_EQ(PreferenceCatalog::effectiveText(retention, QStringLiteral("oneYear")), QStringLiteral("oneYear"));
    EXPECT_EQ(PreferenceCatalog::effectiveText(info(QStringLiteral("pref_destination_board_id")), std::nullopt), std::nullopt);
}

// A store that writes a value leaves the folder at 0700 and the file at 0600. After both are
// loosened to 0755 and 0644, opening a new store on the path restores the tight modes and keeps
// the stored value.
TEST(PreferencesFile, WritesMakeThePreferencesPrivateAndRepairLooserModes)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("config/copyloom"));
    const QString path = folder + QStringLiteral("/copyloom.ini");
    {
        // The inner scope ends this store's lifetime before the modes are checked.
        PreferencesStore store(path);
        store.setBool(QStringLiteral("pref_sounds_enabled"), false);
    }
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(path), 0600u);

    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(QFile::encodeName(path).constData(), 0644);
    PreferencesStore reopened(path); // as at the next start
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(reopened.getBool(QStringLiteral("pref_sounds_enabled")), false);
}

// The file holds one readable setting and two lines that the reader cannot use. The first write
// through the store copies the untouched file to .bak and logs once. The second write makes no
// further copy, because the rewritten file has no unreadable lines left.
TEST(PreferencesFile, UnreadableLinesAreKeptInACopyBeforeTheFirstRewriteOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copyloom.ini"));
    const QByteArray original = "[General]\ncopyloom.pref_theme_mode=dark\nthis line is no setting\n\xff\xfe=broken\n";
    writeFile(path, original);
    EXPECT_EQ(bridge::unreadablePreferenceLines(path), 2);

    PreferencesStore store(path);
    EXPECT_EQ(store.getString(QStringLiteral("pref_theme_mode")), QStringLiteral("dark"));
    // Capture starts just before the writes, so only messages caused by them are counted.
    StreamCapture log(stderr);
    store.setString(QStringLiteral("pref_theme_mode"), QStringLiteral("light"));
    store.setString(QStringLiteral("pref_theme_mode"), QStringLiteral("system"));

    EXPECT_EQ(readFile(path + QStringLiteral(".bak")), original);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".bak.2"))) << "the rewritten file needs no second copy";
    EXPECT_EQ(log.text().count(QStringLiteral("cannot be read")), 1) << log.text().toStdString();
    EXPECT_EQ(bridge::unreadablePreferenceLines(path), 0);
    // The final value is read back with plain QSettings under the namespaced key.
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value(bridge::preferencesKey(QStringLiteral("pref_theme_mode"))).toString(), "system");
}
