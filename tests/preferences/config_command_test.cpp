/*
 * Runs the config command in-process against a preferences file in a temporary directory, by
 * pointing XDG_CONFIG_HOME at that directory, and captures stdout and stderr for each run. The
 * fixture saves the variable in its constructor and restores it in its destructor, so the redirect
 * does not outlast the test. store() writes a raw value behind the command's back, as a
 * hand-edited file would, and fileBytes() lets a test compare the file before and after a refused
 * set.
 */
#include "bridge/preferences_location.h"
#include "main/command_line.h"

#include "stream_capture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// `copyloom config` over a preferences file in a folder of its own.
class ConfigCommand : public ::testing::Test
{
protected:
    ConfigCommand()
    {
        saved_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    }
    ~ConfigCommand() override { qputenv("XDG_CONFIG_HOME", saved_); }

    struct Outcome
    {
        int code;
        QString out;
        QString err;
    };
    // Puts "config" in front of the arguments and returns the exit code with everything written to
    // each stream during the call.
    Outcome run(const QStringList &args)
    {
        StreamCapture out(stdout);
        StreamCapture err(stderr);
        const int code = runCommand(QStringList{"config"} + args);
        return {code, out.text(), err.text()};
    }
    void store(const QString &key, const QString &text)
    {
        // Writes the raw text under the namespaced key without any validation, so a test can plant
        // a value the command would refuse.
        QSettings(bridge::preferencesFilePath(), QSettings::IniFormat).setValue(bridge::preferencesKey(key), text);
    }
    QByteArray fileBytes()
    {
        QFile file(bridge::preferencesFilePath());
        // A file that is missing or cannot be opened reads as empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;

private:
    QByteArray saved_;
};

} // namespace

// Each refused set exits with code 2, names the key and the value on stderr, and leaves the file
// byte for byte unchanged. An unknown key is refused the same way, and a valid value round-trips
// through get.
TEST_F(ConfigCommand, SetRefusesInvalidValuesWritingNothing)
{
    // This first valid set creates the file, so the byte comparisons have a baseline.
    ASSERT_EQ(run({"set", "pref_theme_mode", "dark"}).code, 0);
    const QByteArray before = fileBytes();
    struct Case
    {
        const char *key;
        const char *value;
    };
    for (const Case c : {Case{"pref_font_scale", "-7"}, Case{"pref_retention_period", "bogus"}, Case{"pref_theme_mode", "purple"},
                         Case{"pref_ignored_apps", "{oops"}, Case{"pref_quick_search_char", "F1"},
                         Case{"pref_quick_share_modifiers", "0"}, Case{"pref_sounds_enabled", "maybe"}}) {
        const Outcome refused = run({"set", c.key, c.value});
        EXPECT_EQ(refused.code, 2) << c.key;
        EXPECT_TRUE(refused.err.contains(c.key) && refused.err.contains(QString::fromUtf8(c.value)))
            << "the message names the key and the value: " << refused.err.toStdString();
        EXPECT_EQ(fileBytes(), before) << c.key;
    }
    const Outcome unknown = run({"set", "pref_no_such_key", "1"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.err.contains("pref_no_such_key"));

    EXPECT_EQ(run({"set", "pref_font_scale", "1.4"}).code, 0);
    EXPECT_EQ(run({"get", "pref_font_scale"}).out, "1.4\n");
}

// A planted invalid value is reported by get as the default in force, with a warning on stderr,
// and list prints it with a note. The JSON form carries the stored text, a valid flag and a
// problem string.
TEST_F(ConfigCommand, GetAndListShowAStoredInvalidValueAsInvalidWithTheDefaultInForce)
{
    store("pref_retention_period", "bogus");
    const Outcome got = run({"get", "pref_retention_period"});
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.out, "forever\n");
    EXPECT_TRUE(got.err.contains("\"bogus\"") && got.err.contains("invalid")) << got.err.toStdString();

    const Outcome listed = run({"list"});
    EXPECT_TRUE(listed.out.contains(QStringLiteral("pref_retention_period (string) = forever (default in force: the stored \"bogus\" is invalid")))
        << listed.out.toStdString();
    EXPECT_TRUE(listed.out.contains("pref_theme_mode (string) = system (default)"));

    const Outcome json = run({"list", "--json"});
    ASSERT_EQ(json.code, 0);
    QJsonObject retention;
    for (const auto &element : QJsonDocument::fromJson(json.out.toUtf8()).array()) {
        const QJsonObject entry = element.toObject();
        const QString key = entry["key"].toString();
        if (key == "pref_retention_period")
            retention = entry;
        if (key == "pref_font_scale") {
            EXPECT_EQ(entry["value"].toDouble(), 1.0) << "numbers are JSON numbers";
        }
        if (key == "analytics_api_secret") {
            // The secret is shown as "(set)", never as its value.
            EXPECT_EQ(entry["value"].toString(), "(set)") << "the secret is never printed";
        }
    }
    EXPECT_EQ(retention["value"].toString(), "forever");
    EXPECT_EQ(retention["stored"].toString(), "bogus");
    EXPECT_FALSE(retention["valid"].toBool(true));
    EXPECT_FALSE(retention["problem"].toString().isEmpty());

    // Usage errors exit with 2: --json on get, an unknown subcommand, and a set without a value.
    EXPECT_EQ(run({"get", "--json", "pref_theme_mode"}).code, 2);
    EXPECT_EQ(run({"frobnicate"}).code, 2);
    EXPECT_EQ(run({"set", "pref_theme_mode"}).code, 2);
}
