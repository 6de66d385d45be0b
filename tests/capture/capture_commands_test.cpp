#include "cli/capture_commands.h"

#include "data/local/app_database.h"
#include "data/local/clipboard_dao.h"

#include "preferences_file.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(CaptureCommands, AddStoresClassifiedClipsOnceAndConfigChecksTypes)
{
    QDir(QFileInfo(AppDatabase::defaultPath()).absolutePath()).removeRecursively();
    testing_support::clearPreferences();

    EXPECT_EQ(runCaptureCommand({"add", "--board", "b1", "hello@example.com"}), 0);
    EXPECT_EQ(runCaptureCommand({"add", "--board", "b1", "hello@example.com"}), 0); // a duplicate
    EXPECT_EQ(runCaptureCommand({"add", "abc"}), 0);                                // too short
    EXPECT_EQ(runCaptureCommand({"add", "--board"}), 2);
    {
        AppDatabase database(AppDatabase::defaultPath());
        const auto clips = database.clipboardDao().getItemsForBulkSelection({});
        ASSERT_EQ(clips.size(), 1);
        EXPECT_EQ(clips[0].type, ClipboardItemType::email);
        EXPECT_EQ(clips[0].boardId, QStringLiteral("b1"));
    }

    const auto stored = testing_support::storedPreference;
    EXPECT_NE(runCaptureCommand({"config", "set", "pref_font_scale", "large"}), 0);
    EXPECT_NE(runCaptureCommand({"config", "set", "pref_sounds_enabled", "maybe"}), 0);
    EXPECT_NE(runCaptureCommand({"config", "set", "pref_no_such_key", "1"}), 0);
    EXPECT_FALSE(stored("pref_font_scale").isValid());
    EXPECT_FALSE(stored("pref_sounds_enabled").isValid());
    EXPECT_EQ(runCaptureCommand({"config", "set", "pref_quick_search_modifiers", "786432"}), 0);
    EXPECT_EQ(runCaptureCommand({"config", "set", "pref_sounds_enabled", "false"}), 0);
    EXPECT_EQ(stored("pref_quick_search_modifiers").toLongLong(), 786432);
    EXPECT_EQ(stored("pref_sounds_enabled").toString(), "false");
    EXPECT_EQ(runCaptureCommand({"config", "get", "pref_theme_mode"}), 0);
    EXPECT_EQ(runCaptureCommand({"list"}), -1);

    // A link without a page to read finishes at once, its preview settled before it was awaited.
    EXPECT_EQ(runCaptureCommand({"add", "ftp://example.com/notes.txt"}), 0);
    AppDatabase database(AppDatabase::defaultPath());
    EXPECT_EQ(database.clipboardDao().getItemsForBulkSelection({}).size(), 2);
}
