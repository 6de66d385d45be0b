/*
 * Runs the command-line entry point against the default database and preferences. It checks add,
 * with its board lookup, duplicate and too-short inputs, and usage errors, and config set, which
 * rejects wrongly typed values or unknown keys and stores nothing for them. A link with no page to
 * read is stored at once.
 */
#include "main/command_line.h"

#include "bridge/wire_names.h"
#include "data/local/app_database.h"
#include "data/local/board_dao.h"
#include "data/local/clipboard_dao.h"

#include "preferences_file.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(CaptureCommands, AddStoresClassifiedClipsOnceAndConfigChecksTypes)
{
    // Removing the database directory and preferences first makes the clip counts below start from
    // zero.
    QDir(QFileInfo(AppDatabase::defaultPath()).absolutePath()).removeRecursively();
    testing_support::clearPreferences();

    const QString board = AppDatabase(AppDatabase::defaultPath()).boardDao().createBoardWithAvailableName("Mail").id;
    // An unknown board id fails with exit code 1, while a missing --board value fails with 2.
    EXPECT_EQ(runCommand({"add", "--board", "no-such-board", "hello@example.com"}), 1);
    EXPECT_EQ(runCommand({"add", "--board", board, "hello@example.com"}), 0);
    // The duplicate and the three-character text both exit 0 yet are not stored, which is why only
    // one clip is counted below.
    EXPECT_EQ(runCommand({"add", "--board", board, "hello@example.com"}), 0); // a duplicate
    EXPECT_EQ(runCommand({"add", "abc"}), 0);                                // too short
    EXPECT_EQ(runCommand({"add", "--board"}), 2);
    {
        AppDatabase database(AppDatabase::defaultPath());
        const auto clips = database.clipboardDao().getItemsForBulkSelection({});
        ASSERT_EQ(clips.size(), 1);
        EXPECT_EQ(clips[0].type, ClipboardItemType::email);
        EXPECT_EQ(clips[0].boardId, board);
    }

    const auto stored = testing_support::storedPreference;
    // Each rejected set must leave nothing stored for its key, as the two checks below confirm.
    EXPECT_NE(runCommand({"config", "set", "pref_font_scale", "large"}), 0);
    EXPECT_NE(runCommand({"config", "set", "pref_sounds_enabled", "maybe"}), 0);
    EXPECT_NE(runCommand({"config", "set", "pref_no_such_key", "1"}), 0);
    EXPECT_FALSE(stored(bridge::PrefKeys::fontScale).isValid());
    EXPECT_FALSE(stored(bridge::PrefKeys::soundsEnabled).isValid());
    // The modifier key takes a plain number, which is stored and read back as 786432.
    EXPECT_EQ(runCommand({"config", "set", "pref_quick_search_modifiers", "786432"}), 0);
    EXPECT_EQ(runCommand({"config", "set", "pref_sounds_enabled", "false"}), 0);
    EXPECT_EQ(stored(bridge::PrefKeys::quickSearchModifiers).toLongLong(), 786432);
    EXPECT_EQ(stored(bridge::PrefKeys::soundsEnabled).toString(), "false");
    EXPECT_EQ(runCommand({"config", "get", "pref_theme_mode"}), 0);

    // A link without a page to read finishes at once, its preview settled before it was awaited.
    EXPECT_EQ(runCommand({"add", "ftp://example.com/notes.txt"}), 0);
    AppDatabase database(AppDatabase::defaultPath());
    // The link becomes a second stored clip.
    EXPECT_EQ(database.clipboardDao().getItemsForBulkSelection({}).size(), 2);
}
