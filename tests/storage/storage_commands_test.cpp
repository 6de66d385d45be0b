/*
 * Drives the command-line entry runCommand and checks what it prints and returns. Standard output
 * is caught so the tests can read JSON and table listings of clips and boards, search results for
 * a query holding a percent sign, and the exit codes for bad arguments. The fixture swaps its
 * database for one at the default path, so the rows a test inserts are the rows the commands read.
 * It also keeps the fixture clock, so timestamps in the output can be compared exactly.
 */
#include "storage_fixture.h"

#include "main/command_line.h"
#include "stream_capture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>


namespace {

struct CommandResult
{
    // The value runCommand returned.
    int code;
    // Everything the command wrote to standard output while it ran.
    QByteArray out;
};

// Runs a command with its standard output caught.
CommandResult run(const QStringList &args)
{
    // Standard output is caught only while this object lives, so its bytes are taken before it
    // goes out of scope.
    StreamCapture out(stdout);
    const int code = runCommand(args);
    return {code, out.bytes()};
}

} // namespace

class StorageCommandsTest : public StorageTest
{
protected:
    StorageCommandsTest()
    {
        // Assigning replaces and deletes the database the base constructor opened at the temporary
        // path.
        database = std::make_unique<AppDatabase>(AppDatabase::defaultPath());
        // The clock is set again because it belonged to the old object.
        database->setClock([this] { return now; });
    }
    CommandResult command(const QStringList &args) { return run(args); }
    QJsonArray jsonOf(const QStringList &args)
    {
        const auto result = command(args);
        EXPECT_EQ(result.code, 0);
        // Output that is not a JSON array parses to an empty array, so the size checks that follow
        // fail rather than crash.
        return QJsonDocument::fromJson(result.out).array();
    }
};

TEST_F(StorageCommandsTest, ListsClipsAsJsonWithRecordFieldNames)
{
    const auto board = boards().createBoardWithAvailableName(QStringLiteral("Work"));
    auto pinned = textClip(QStringLiteral("pinned \"quoted\""), board.id, 10);
    pinned.isPinned = true;
    clips().insertItem(pinned);
    clips().insertItem(textClip(QStringLiteral("newest"), std::nullopt, 5));
    const auto trashed = textClip(QStringLiteral("trashed"), std::nullopt, 1);
    clips().insertItem(trashed);
    clips().deleteItem(trashed.id);

    // The trashed clip is left out, and "newest" (age 5 ms) comes before the pinned clip (age 10
    // ms).
    const auto all = jsonOf({"list", "--json"});
    ASSERT_EQ(all.size(), 2);
    const QJsonObject first = all[0].toObject();
    EXPECT_EQ(first["textContent"].toString(), QStringLiteral("newest"));
    EXPECT_EQ(first["type"].toString(), QStringLiteral("plainText"));
    EXPECT_EQ(first["capturedAt"].toInteger(), now.toMSecsSinceEpoch() - 5);
    EXPECT_TRUE(first["deletedAt"].isNull());
    EXPECT_TRUE(first.contains("recoveryKeyId"));
    EXPECT_FALSE(first.contains("imageBytes"));
    // Every record field but imageBytes is written, null ones such as recoveryKeyId included, for
    // 21 keys in all.
    EXPECT_EQ(first.size(), 21);

    EXPECT_EQ(jsonOf({"list", "--limit", "1", "--json"}).size(), 1);
    EXPECT_EQ(jsonOf({"list", "--pinned", "--json"})[0].toObject()["textContent"].toString(), *pinned.textContent);
    EXPECT_EQ(jsonOf({"list", "--board", board.id, "--json"})[0].toObject()["boardId"].toString(), board.id);
    const auto trash = jsonOf({"list", "--trash", "--json"});
    ASSERT_EQ(trash.size(), 1);
    // Deleting a clip stamps deletedAt with the fixture clock, so it equals now exactly.
    EXPECT_EQ(trash[0].toObject()["deletedAt"].toInteger(), now.toMSecsSinceEpoch());

    const auto table = command({"list"});
    EXPECT_EQ(table.code, 0);
    EXPECT_EQ(table.out.count('\n'), 2);
    EXPECT_TRUE(table.out.contains("newest"));
}

TEST_F(StorageCommandsTest, SearchAndBoards)
{
    clips().insertItem(textClip(QStringLiteral("100% sure"), std::nullopt, 2));
    clips().insertItem(textClip(QStringLiteral("1000 sure"), std::nullopt, 1));
    // The percent sign is matched literally: "100% sure" contains "0%", while "1000 sure" does not
    // match, as it would if % were a wildcard.
    const auto found = jsonOf({"search", "0%", "--json"});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].toObject()["textContent"].toString(), QStringLiteral("100% sure"));

    const auto board = boards().createBoardWithAvailableName(QStringLiteral("Recipes"));
    const auto listed = jsonOf({"boards", "--json"});
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].toObject()["name"].toString(), QStringLiteral("Recipes"));
    EXPECT_EQ(listed[0].toObject()["id"].toString(), board.id);
    EXPECT_EQ(listed[0].toObject()["createdAt"].toInteger(), now.toMSecsSinceEpoch());
    EXPECT_TRUE(command({"boards"}).out.contains("Recipes"));
}

TEST_F(StorageCommandsTest, BadArgumentsAndOtherCommands)
{
    // An unknown command or no arguments at all return -1, unlike the 2 returned for misuse of a
    // known command.
    EXPECT_EQ(runCommand({"no-such-command", "x"}), -1);
    EXPECT_EQ(runCommand({}), -1);
    // Each case is a usage error: a missing or non-numeric limit, conflicting flags, an unknown
    // flag, a missing query, an extra argument, a limit of 201 and an empty board name.
    for (const QStringList &args : {QStringList{"list", "--limit"}, QStringList{"list", "--limit", "zero"},
                                    QStringList{"list", "--pinned", "--trash"}, QStringList{"list", "--bogus"},
                                    QStringList{"search"}, QStringList{"boards", "extra"},
                                    QStringList{"search", "x", "--limit", "201"}, QStringList{"boards", "create", ""}})
        EXPECT_EQ(command(args).code, 2) << args.join(u' ').toStdString();
}
