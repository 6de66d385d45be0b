#include "main/command_line.h"

#include "cli/capture_commands.h"
#include "cli/classify_command.h"
#include "cli/host_session.h"
#include "cli/storage_commands.h"
#include "cli/sync_command.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Command
{
    const char *name;
    const char *synopsis;
    const char *summary;
    std::function<int(const QStringList &)> run; // arguments from the command name on
};

const std::vector<Command> &commands()
{
    static const std::vector<Command> all = {
        {"classify", "classify [TEXT] | classify --batch", "the kind of a text, or of standard input", runClassifyCommand},
        {"list", "list [--limit N] [--board ID | --pinned | --trash] [--json]", "the newest clips", runStorageCommand},
        {"search", "search QUERY [--json]", "clips whose text matches", runStorageCommand},
        {"boards", "boards [--json]", "the boards", runStorageCommand},
        {"add", "add [--board ID] [TEXT]", "capture a text (or standard input) as a copy would", runCaptureCommand},
        {"config", "config get KEY | config set KEY VALUE | config list", "read and change the preferences", runCaptureCommand},
        {"sync", "sync setup URL | sync status [--json] | sync now | sync off", "sync through your PostgreSQL database", runSyncCommand},
    };
    return all;
}

void print(const QString &text, FILE *to = stdout)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

QString helpText()
{
    QString text = QStringLiteral("Usage: copyloom [COMMAND] [OPTIONS]\n\n"
                                  "Copyloom keeps a history of what you copy. Without a command it starts the app.\n\n"
                                  "Commands:\n");
    for (const auto &c : commands())
        text += QStringLiteral("  %1  %2\n").arg(QString::fromUtf8(c.synopsis), -64).arg(QString::fromUtf8(c.summary));
    text += QStringLiteral("\nOptions:\n  --help      show this help\n  --version   show the version\n");
    return text;
}

} // namespace

int runCommandLine(int argc, char **argv, const copyloom::entries::CommandHost &host)
{
    if (argc < 2)
        return -1;
    const QString first = QString::fromLocal8Bit(argv[1]);
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        print(helpText());
        return 0;
    }
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        print(QStringLiteral("copyloom %1\n").arg(QStringLiteral(COPYLOOM_VERSION)));
        return 0;
    }
    for (const auto &c : commands()) {
        if (first == QLatin1String(c.name)) {
            QCoreApplication app(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("copyloom"));
            HostSession session(host);
            QStringList args;
            for (int i = 1; i < argc; ++i)
                args << QString::fromLocal8Bit(argv[i]);
            return c.run(args);
        }
    }
    if (first.startsWith(u'-'))
        return -1; // options such as Qt's own (-platform ...) belong to the app
    print(QStringLiteral("copyloom: unknown command \"%1\"\n\n").arg(first) + helpText(), stderr);
    return 2;
}
