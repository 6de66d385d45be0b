#include "cli/storage_commands.h"

#include "cli/record_json.h"

#include "data/local/app_database.h"
#include "data/local/board_dao.h"
#include "data/local/clipboard_dao.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

struct Output
{
    QTextStream out{stdout};
    QTextStream err{stderr};
};

QString oneLine(const QString &text, int width)
{
    QString line = text.simplified();
    if (line.size() > width)
        line = line.left(width - 1) + QChar(0x2026);
    return line;
}

QString timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

void printClips(Output &o, const QList<ClipboardItem> &items, bool asJson)
{
    if (asJson) {
        QJsonArray array;
        for (const auto &item : items)
            array.append(clipJson(item));
        o.out << QJsonDocument(array).toJson(QJsonDocument::Indented);
        return;
    }
    for (const auto &i : items) {
        const QString flags = QString(i.isPinned ? u'P' : u'-') + (i.isVaultItem ? u'V' : u'-');
        const QString content = i.customTitle.value_or(i.textContent.value_or(i.imageFileName.value_or(i.imagePath.value_or(QString()))));
        o.out << i.id << "  " << qSetFieldWidth(13) << Qt::left << ClipboardItemTypes::name(i.type) << qSetFieldWidth(0)
              << "  " << timeText(i.capturedAt) << "  " << flags << "  " << oneLine(content, 60) << '\n';
    }
}

// Reads the value after an option; false (with a message) when it is missing.
bool optionValue(Output &o, const QStringList &args, qsizetype &i, QString &value)
{
    if (i + 1 >= args.size()) {
        o.err << "copyloom " << args[0] << ": " << args[i] << " needs a value\n";
        return false;
    }
    value = args[++i];
    return true;
}

int list(Output &o, const QStringList &args)
{
    int limit = 500;
    std::optional<QString> board;
    bool pinned = false, trash = false, asJson = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        QString value;
        if (arg == u"--json") {
            asJson = true;
        } else if (arg == u"--pinned") {
            pinned = true;
        } else if (arg == u"--trash") {
            trash = true;
        } else if (arg == u"--board") {
            if (!optionValue(o, args, i, value))
                return 2;
            board = value;
        } else if (arg == u"--limit") {
            if (!optionValue(o, args, i, value))
                return 2;
            bool ok = false;
            limit = value.toInt(&ok);
            if (!ok || limit < 1) {
                o.err << "copyloom list: --limit needs a positive number, not \"" << value << "\"\n";
                return 2;
            }
        } else {
            o.err << "copyloom list: unknown option " << arg << "\n"
                  << "usage: copyloom list [--limit N] [--board ID | --pinned | --trash] [--json]\n";
            return 2;
        }
    }
    if (int(board.has_value()) + int(pinned) + int(trash) > 1) {
        o.err << "copyloom list: choose one of --board, --pinned and --trash\n";
        return 2;
    }
    AppDatabase database(AppDatabase::defaultPath(), AppDatabase::Use::readingCommand);
    auto &clips = database.clipboardDao();
    const auto query = board ? database.boardDao().watchItemsByBoard(*board, limit)
                       : pinned ? clips.watchPinnedItems(limit)
                       : trash  ? clips.watchTrashedItems(limit)
                                : clips.watchAllItems(limit);
    if (query->error())
        throw DatabaseError(query->error()->toStdString());
    printClips(o, clips.withWholeTexts(query->value()), asJson);
    return 0;
}

int search(Output &o, const QStringList &args)
{
    bool asJson = false;
    std::optional<QString> text;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--json")
            asJson = true;
        else if (!text)
            text = args[i];
        else {
            o.err << "copyloom search: give one query (quote it when it has spaces)\n";
            return 2;
        }
    }
    if (!text) {
        o.err << "usage: copyloom search QUERY [--json]\n";
        return 2;
    }
    AppDatabase database(AppDatabase::defaultPath(), AppDatabase::Use::readingCommand);
    auto &clips = database.clipboardDao();
    printClips(o, clips.withWholeTexts(clips.searchItems(*text)), asJson);
    return 0;
}

int boards(Output &o, const QStringList &args)
{
    bool asJson = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] != u"--json") {
            o.err << "usage: copyloom boards [--json]\n";
            return 2;
        }
        asJson = true;
    }
    AppDatabase database(AppDatabase::defaultPath(), AppDatabase::Use::readingCommand);
    auto &dao = database.boardDao();
    const auto all = dao.watchAllBoards();
    const auto counts = dao.watchBoardCounts();
    for (const auto *query : {static_cast<LiveQueryBase *>(all.get()), static_cast<LiveQueryBase *>(counts.get())}) {
        if (query->error())
            throw DatabaseError(query->error()->toStdString());
    }
    if (asJson) {
        QJsonArray array;
        for (const auto &board : all->value())
            array.append(boardJson(board));
        o.out << QJsonDocument(array).toJson(QJsonDocument::Indented);
        return 0;
    }
    for (const auto &board : all->value())
        o.out << board.id << "  " << timeText(board.createdAt) << "  " << qSetFieldWidth(6) << Qt::right
              << counts->value().value(board.id) << qSetFieldWidth(0) << Qt::left << "  " << board.name << '\n';
    return 0;
}

} // namespace

int runStorageCommand(const QStringList &args)
{
    if (args.isEmpty())
        return -1;
    const QString &command = args[0];
    if (command != u"list" && command != u"search" && command != u"boards")
        return -1;
    Output o;
    try {
        if (command == u"list")
            return list(o, args);
        if (command == u"search")
            return search(o, args);
        return boards(o, args);
    } catch (const std::exception &e) {
        o.err << "copyloom " << command << ": " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
}
