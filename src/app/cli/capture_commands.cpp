#include "cli/capture_commands.h"

#include "cli/record_json.h"

#include "bridge/instance.h"
#include "data/local/app_database.h"
#include "data/local/clipboard_dao.h"
#include "features/clipboard/services/clipboard_pipeline.h"
#include "features/clipboard/services/og_service.h"
#include "features/clipboard/services/type_detector.h"
#include "bridge/preferences_location.h"
#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"

#include <QDateTime>
#include <QCoroTask>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTextStream>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usage(const QString &text)
{
    err() << text << Qt::endl;
    return 2;
}

// Asks a running instance to reload its lists; no instance is fine.
void tellRunningInstance()
{
    QLocalSocket socket;
    socket.connectToServer(bridge::instanceSocketName());
    if (!socket.waitForConnected(500))
        return;
    socket.write("refresh\n");
    socket.waitForBytesWritten(500);
    socket.disconnectFromServer();
}

std::optional<OgData> awaitPreview(const QString &link)
{
    OgService service;
    return QCoro::waitFor(service.fetch(link));
}

int add(const QStringList &args)
{
    std::optional<QString> board;
    std::optional<QString> text;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--board")) {
            if (++i >= args.size())
                return usage(QStringLiteral("copyloom add: --board needs a board id"));
            board = args[i];
        } else if (!text) {
            text = args[i];
        } else {
            return usage(QStringLiteral("usage: copyloom add [--board ID] [TEXT]"));
        }
    }
    if (!text) {
        QFile input;
        input.open(stdin, QIODevice::ReadOnly);
        text = QString::fromUtf8(input.readAll());
    }
    const ClipboardEvent event = ClipboardEvent::text({*text, QDateTime::currentDateTime(), {}, {}, {}});
    if (!ClipboardPipeline::shouldPersist(event)) {
        out() << "skipped: shorter than 4 characters" << Qt::endl;
        return 0;
    }
    try {
        AppDatabase database(AppDatabase::defaultPath(), AppDatabase::Use::writingCommand);
        ClipboardDao &dao = database.clipboardDao();
        const ClipboardItem item = TypeDetector::createItem(event).copyWith({.boardId = std::optional<std::optional<QString>>(board)});
        if (!dao.insertItem(item)) {
            out() << "duplicate: " << ClipboardItemTypes::name(item.type) << Qt::endl;
            tellRunningInstance();
            return 0;
        }
        if (item.type == ClipboardItemType::link && item.textContent) {
            const auto og = awaitPreview(*item.textContent);
            if (og && (og->title || og->description))
                dao.updateOgData(item.id, og->title, og->description);
        }
        const auto stored = dao.getItemsByIds({item.id});
        out() << QJsonDocument(clipJson(stored.value(0, item))).toJson(QJsonDocument::Indented);
        out().flush();
        tellRunningInstance();
        return 0;
    } catch (const std::exception &e) {
        err() << "copyloom add: " << e.what() << Qt::endl;
        return 1;
    }
}

QString displayValue(const PreferenceKeyInfo &info, const std::optional<QString> &stored)
{
    if (info.key == PrefKeys::analyticsApiSecret && stored.value_or(info.defaultValue->toString()).size() > 0)
        return QStringLiteral("(set)");
    if (stored)
        return *stored;
    if (!info.defaultValue)
        return QStringLiteral("(none)");
    if (info.type == PreferenceKeyInfo::Type::Bool)
        return info.defaultValue->toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return info.defaultValue->toString() + QStringLiteral(" (default)");
}

int config(const QStringList &args)
{
    const QString action = args.value(1);
    PreferencesStore store(bridge::preferencesFilePath());
    if (action == QLatin1String("list") && args.size() == 2) {
        for (const auto &info : PreferenceCatalog::all())
            out() << info.key << " (" << PreferenceCatalog::typeName(info.type) << ") = "
                  << displayValue(info, store.getString(info.key)) << Qt::endl;
        return 0;
    }
    if (action == QLatin1String("get") && args.size() == 3) {
        const QString key = args[2];
        const auto *info = PreferenceCatalog::find(key);
        if (const auto stored = store.getString(key)) {
            out() << *stored << Qt::endl;
            return 0;
        }
        if (!info)
            return usage(QStringLiteral("copyloom config: unknown key \"%1\"").arg(key));
        if (!info->defaultValue)
            return 1; // known key, nothing stored and no default
        out() << (info->type == PreferenceKeyInfo::Type::Bool ? (info->defaultValue->toBool() ? "true" : "false")
                                                               : info->defaultValue->toString())
              << Qt::endl;
        return 0;
    }
    if (action == QLatin1String("set") && args.size() == 4) {
        const QString key = args[2];
        const QString value = args[3];
        const auto *info = PreferenceCatalog::find(key);
        if (!info)
            return usage(QStringLiteral("copyloom config: unknown key \"%1\"").arg(key));
        try {
            switch (info->type) {
            case PreferenceKeyInfo::Type::Bool:
                if (const auto b = PreferencesStore::parseBool(value))
                    store.setBool(key, *b);
                else
                    return usage(QStringLiteral("copyloom config: %1 takes true or false").arg(key));
                break;
            case PreferenceKeyInfo::Type::Int:
                if (const auto n = PreferencesStore::parseInt(value))
                    store.setInt(key, *n);
                else
                    return usage(QStringLiteral("copyloom config: %1 takes a whole number").arg(key));
                break;
            case PreferenceKeyInfo::Type::Double:
                if (const auto d = PreferencesStore::parseDouble(value))
                    store.setDouble(key, *d);
                else
                    return usage(QStringLiteral("copyloom config: %1 takes a number").arg(key));
                break;
            case PreferenceKeyInfo::Type::String:
                store.setString(key, value);
                break;
            }
        } catch (const std::exception &e) {
            err() << "copyloom config: " << e.what() << Qt::endl;
            return 1;
        }
        return 0;
    }
    return usage(QStringLiteral("usage: copyloom config get KEY | config set KEY VALUE | config list"));
}

} // namespace

int runCaptureCommand(const QStringList &args)
{
    const QString command = args.value(0);
    if (command == QLatin1String("add"))
        return add(args);
    if (command == QLatin1String("config"))
        return config(args);
    return -1;
}
