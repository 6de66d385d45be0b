/*
 * Carries out list, search and boards over the local database, printing clips or boards as aligned
 * text lines or as an indented JSON array. list and search share limitOption to read --limit and
 * printClips to write their output. Watch queries are read once through valueOf, which turns a
 * query error into a thrown DatabaseError. Creating a board writes to the database, prints the new
 * id, and then asks a running instance to refresh.
 */
#include "cli/storage_commands.h"

#include "cli/instance_commands.h"
#include "cli/record_json.h"

#include "data/local/app_database.h"
#include "data/local/board_dao.h"
#include "data/local/clipboard_dao.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString oneLine(const QString &text, int width)
{
    // simplified turns line breaks and runs of whitespace into single spaces, so each clip stays
    // on one output line.
    QString line = text.simplified();
    // A longer text keeps width-1 characters plus an ellipsis, so it ends exactly width wide. For
    // example, with width 60 a 75-character text shows 59 characters and "…".
    if (line.size() > width)
        line = line.left(width - 1) + QChar(0x2026);
    return line;
}

QString timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

void printJson(const QJsonArray &array)
{
    commandOut() << QJsonDocument(array).toJson(QJsonDocument::Indented);
}

void printClips(const QList<ClipboardItem> &items, bool asJson)
{
    QTextStream &out = commandOut();
    if (asJson) {
        QJsonArray array;
        for (const auto &item : items)
            array.append(clipJson(item));
        printJson(array);
        return;
    }
    for (const auto &i : items) {
        // Two flag columns: P for pinned and V for vault, with a dash in place of either when it
        // is absent.
        const QString flags = QString(i.isPinned ? u'P' : u'-') + (i.isVaultItem ? u'V' : u'-');
        // The first value present among custom title, text, image file name and image path is
        // shown. A clip with none of these shows an empty text.
        const QString content = i.customTitle.value_or(i.textContent.value_or(i.imageFileName.value_or(i.imagePath.value_or(QString()))));
        // A field width of 13 left-aligns the kind name. Setting the width back to 0 keeps the
        // later fields unpadded.
        out << i.id << "  " << qSetFieldWidth(13) << Qt::left << ClipboardItemTypes::name(i.type) << qSetFieldWidth(0)
            << "  " << timeText(i.capturedAt) << "  " << flags << "  " << oneLine(content, 60) << '\n';
    }
}

// The value of --limit: a whole number from 1 to the largest; nothing (after a message) otherwise.
std::optional<int> limitOption(const ParsedCommand &command, int fallback, int largest)
{
    const auto text = command.value(QStringLiteral("--limit"));
    if (!text)
        return fallback;
    bool ok = false;
    // toInt fails on text such as "10x", so ok catches text that is not a number, and the range
    // check catches numbers outside 1 to largest.
    const int limit = text->toInt(&ok);
    if (ok && limit >= 1 && limit <= largest)
        return limit;
    // The usage code only labels the message here. A nullopt carries no code, so the caller
    // returns ExitCode::usage itself.
    command.fail(QStringLiteral("--limit takes a whole number from 1 to %1, not \"%2\"").arg(largest).arg(*text), ExitCode::usage);
    return std::nullopt;
}

template<typename Query>
auto valueOf(const Query &query)
{
    // A query error is thrown instead of returned, so it leaves the command without any output.
    if (query->error())
        throw DatabaseError(query->error()->toStdString());
    return query->value();
}

} // namespace

int listCommand(const ParsedCommand &command)
{
    const auto limit = limitOption(command, 500, 1000000);
    if (!limit)
        return ExitCode::usage;
    const auto board = command.value(QStringLiteral("--board"));
    const bool pinned = command.has(QStringLiteral("--pinned"));
    const bool trash = command.has(QStringLiteral("--trash"));
    // The chosen filters are added as integers. Giving both --board and --trash makes 2, which is
    // refused.
    if (int(board.has_value()) + int(pinned) + int(trash) > 1)
        return command.fail(QStringLiteral("choose one of --board, --pinned and --trash"), ExitCode::usage);
    AppDatabase database(AppDatabase::defaultPath(), AppDatabase::Use::readingCommand);
    auto &clips = database.clipboardDao();
    const auto query = board ? database.boardDao().watchItemsByBoard(*board, *limit)
                       : pinned ? clips.watchPinnedItems(*limit)
                       : trash  ? clips.watchTrashedItems(*limit)
                                : clips.watchAllItems(*limit);
    printClips(clips.withWholeTexts(valueOf(query)), command.has(QStringLiteral("--json")));
    return ExitCode::ok;
}

int searchCommand(const ParsedCommand &command)
{
    const auto limit = limitOption(command, ClipboardDao::searchLimit, ClipboardDao::searchLimit);
    if (!limit)
        return ExitCode::usage;
    AppDatabase database(AppDatabase::defaultPath(), AppDatabase::Use::readingCommand);
    auto &clips = database.clipboardDao();
    QList<ClipboardItem> found = clips.searchItems(command.arguments.first());
    // The store gives at most searchLimit matches; one more than asked for shows that some were left out.
    const bool cut = found.size() > *limit || found.size() == ClipboardDao::searchLimit;
    if (found.size() > *limit)
        found.resize(*limit);
    printClips(clips.withWholeTexts(found), command.has(QStringLiteral("--json")));
    // Flushing the list before writing the note to standard error puts the note after the clips on
    // a terminal.
    commandOut().flush();
    if (cut)
        commandErr() << "copyloom search: showing the newest " << found.size()
                     << " matches; there are more (--limit takes up to " << ClipboardDao::searchLimit << ")" << Qt::endl;
    return ExitCode::ok;
}

namespace {

int createBoard(const ParsedCommand &command, const QString &name)
{
    // A name made only of spaces is refused with the usage code before the database is opened.
    if (name.trimmed().isEmpty())
        return command.fail(QStringLiteral("a board needs a name that is not blank"), ExitCode::usage);
    AppDatabase database(AppDatabase::defaultPath(), AppDatabase::Use::writingCommand);
    const Board board = database.boardDao().createBoardWithAvailableName(name);
    if (command.has(QStringLiteral("--json")))
        commandOut() << QJsonDocument(boardJson(board)).toJson(QJsonDocument::Indented);
    else
        commandOut() << board.id << Qt::endl;
    // The id is flushed before the refresh request so it appears even while that request waits.
    commandOut().flush();
    tellRunningInstanceToRefresh();
    return ExitCode::ok;
}

} // namespace

int boardsCommand(const ParsedCommand &command)
{
    if (!command.arguments.isEmpty()) {
        // With operands present, only exactly "create NAME" is accepted. "create" alone, or
        // "create a b", is refused, so a name with spaces must be quoted as one operand.
        if (command.arguments.first() != u"create" || command.arguments.size() != 2)
            return command.fail(QStringLiteral("the one action is \"create NAME\", not \"%1\"").arg(command.arguments.join(u' ')),
                                ExitCode::usage);
        return createBoard(command, command.arguments[1]);
    }
    AppDatabase database(AppDatabase::defaultPath(), AppDatabase::Use::readingCommand);
    auto &dao = database.boardDao();
    const auto boardsQuery = dao.watchAllBoards();
    const auto countsQuery = dao.watchBoardCounts();
    const auto all = valueOf(boardsQuery);
    const auto counts = valueOf(countsQuery);
    if (command.has(QStringLiteral("--json"))) {
        QJsonArray array;
        for (const auto &board : all)
            array.append(boardJson(board));
        printJson(array);
        return ExitCode::ok;
    }
    for (const auto &board : all)
        commandOut() << board.id << "  " << timeText(board.createdAt) << "  " << qSetFieldWidth(6) << Qt::right
                     << counts.value(board.id) << qSetFieldWidth(0) << Qt::left << "  " << board.name << '\n';
    return ExitCode::ok;
}
