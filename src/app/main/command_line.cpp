/*
 * Runs the headless command line. One static table of command syntaxes drives both the help text
 * and dispatch. runCommandLine answers help and version before any Qt application exists;
 * otherwise it creates a QCoreApplication and a host session and passes the arguments to
 * runCommand. runCommand matches the first argument against the table and runs the entry through
 * runParsedCommand, turning an exception into a message on standard error with the failure exit
 * code. runCommandLine returns -1 only when there are no arguments or the first one starts with a
 * dash, leaving them to the app.
 */
#include "main/command_line.h"

#include "cli/capture_commands.h"
#include "cli/classify_command.h"
#include "cli/command_syntax.h"
#include "cli/host_session.h"
#include "cli/instance_commands.h"
#include "cli/storage_commands.h"
#include "cli/sync_command.h"

#include <QCoreApplication>

#include <exception>
#include <vector>

namespace {

// The option takes no value. The given words complete its description, so jsonOption("the clips")
// reads "print the clips as JSON".
OptionSyntax jsonOption(const QString &what)
{
    return {QStringLiteral("--json"), QString(), QStringLiteral("print ") + what + QStringLiteral(" as JSON")};
}

const OptionSyntax limitOption{QStringLiteral("--limit"), QStringLiteral("N"), QStringLiteral("at most N clips")};

const std::vector<CommandSyntax> &commands()
{
    // Built once, on the first call, and its order is the order of the help listing. The two
    // numbers follow each argument synopsis, for example 0 and 2 for boards ([create NAME]) and 1
    // and 3 for config (list, or set KEY VALUE).
    static const std::vector<CommandSyntax> all = {
        {"classify", "[TEXT]", "Print the kind of a text (standard input when TEXT is absent) as JSON.",
         "--batch reads one JSON string per line and prints one result per line.",
         {{"--batch", {}, "classify each line of standard input"}, {"--json", {}, "accepted; the output is always JSON"}},
         0, 1, classifyCommand},
        {"list", {}, "Print the newest clips (500 unless --limit says otherwise).", {},
         {limitOption, {"--board", "ID", "only the clips of this board"}, {"--pinned", {}, "only pinned clips"},
          {"--trash", {}, "only clips in the trash"}, jsonOption("the clips")},
         0, 0, listCommand},
        {"search", "QUERY", "Print the clips whose text matches QUERY, newest first.",
         "At most 200 clips are printed; a note on standard error says when more matched.",
         {{"--limit", "N", "at most N clips (1 to 200)"}, jsonOption("the clips")}, 1, 1, searchCommand},
        {"boards", "[create NAME]", "Print the boards, or create one.",
         "\"create NAME\" makes a board (a taken name gets a number) and prints its id.",
         {jsonOption("the boards (or the new board)")}, 0, 2, boardsCommand},
        {"add", "[TEXT]", "Store a text (standard input when TEXT is absent) as a copy would, and print its id.",
         "A text of more than 10 MiB is refused, as the clipboard watcher refuses it.",
         {{"--board", "ID", "file the clip into this board"}, jsonOption("the stored clip")}, 0, 1, addCommand},
        {"config", "get KEY | set KEY VALUE | list", "Read and change the preferences.",
         "set checks the value against the key's type and allowed values and writes nothing when it is invalid;\n"
         "get and list show the value in force and say when a stored value is invalid.",
         {jsonOption("the list")}, 1, 3, configCommand},
        {"copy", "ID", "Put a stored clip back on the clipboard, through the running app.", {}, {}, 1, 1, copyCommand},
        {"delete", "ID", "Move a clip to the trash.", {}, {{"--forever", {}, "delete it for good instead"}}, 1, 1, deleteCommand},
        {"pin", "ID", "Pin a clip.", {}, {}, 1, 1, pinCommand},
        {"unpin", "ID", "Unpin a clip.", {}, {}, 1, 1, unpinCommand},
        {"sync", "setup URL | status | now | off", "Sync the clips through your own PostgreSQL database.",
         "setup reads the database password and then the sync passphrase from standard input, one per\n"
         "line (on a terminal it asks for them without showing them); the passphrase encrypts every clip\n"
         "before it leaves this computer, and set-up refuses one that does not match the database's.\n"
         "status says off, unreachable (and why) or on, with the number of records on the server.\n"
         "now downloads and merges once and prints how many clips were imported.\n"
         "off forgets the address and both secrets.",
         {jsonOption("the status")}, 1, 2, syncCommand},
        {"panel", {}, "Open the clip drawer of the running app, or close it.", {}, {}, 0, 0, panelCommand},
        {"quick-paste", {}, "Open Quick Paste in the running app; the chosen clip goes to the window active now.",
         "For desktops whose shortcuts cannot reach the app's own hotkey: bind this command to a key.", {}, 0, 0,
         quickPasteCommand},
        {"quick-share", {}, "Open quick share in the running app.", {}, {}, 0, 0, quickShareCommand},
    };
    return all;
}

QString helpText()
{
    QString text = QStringLiteral("Usage: copyloom [COMMAND [OPTIONS] [--] [ARGUMENTS]]\n\n"
                                  "Copyloom keeps a history of what you copy. Without a command it starts the app;\n"
                                  "the commands work without it and without a display (copy, panel, quick-paste and\n"
                                  "quick-share need the running app).\n\n"
                                  "Commands:\n");
    // The negative field width left-aligns "name arguments" in 28 characters so the summaries line
    // up. For example "pin ID" is padded with 22 spaces, while a longer synopsis pushes its
    // summary further right.
    for (const auto &c : commands())
        text += QStringLiteral("  %1  %2\n").arg(c.name + u' ' + c.arguments, -28).arg(c.summary);
    text += QStringLiteral("\nOptions:\n  --help      show this help (copyloom COMMAND --help for a command's)\n"
                           "  --version   show the version\n"
                           "\nExit status: 0 done, 1 failed, 2 wrong arguments or an invalid value.\n");
    return text;
}

void print(const QString &text, FILE *to)
{
    // Writes the UTF-8 bytes straight to the stream and flushes them, so help and version work
    // before any Qt application or command stream exists.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fflush(to);
}

} // namespace

int runCommand(const QStringList &args)
{
    // A linear scan in table order. An empty argument list matches no entry and gives -1.
    for (const auto &c : commands()) {
        if (args.value(0) != c.name)
            continue;
        // Starts as failure, so a command that throws exits with failure.
        int code = ExitCode::failure;
        try {
            code = runParsedCommand(c, args);
        } catch (const std::exception &e) {
            // Standard output is flushed first so that anything the command already printed comes
            // before the error line.
            commandOut().flush();
            commandErr() << "copyloom " << c.name << ": " << QString::fromUtf8(e.what()) << Qt::endl;
        }
        commandOut().flush();
        commandErr().flush();
        return code;
    }
    return -1;
}

int runCommandLine(int argc, char **argv, const copyloom::entries::CommandHost &host)
{
    // With no command given, -1 lets the app start.
    if (argc < 2)
        return -1;
    const QString first = QString::fromLocal8Bit(argv[1]);
    if (first == u"--help" || first == u"-h" || first == u"help") {
        print(helpText(), stdout);
        return ExitCode::ok;
    }
    if (first == u"--version" || first == u"-v") {
        print(QStringLiteral("copyloom %1\n").arg(QStringLiteral(COPYLOOM_VERSION)), stdout);
        return ExitCode::ok;
    }
    if (first.startsWith(u'-'))
        return -1; // options such as Qt's own (-platform ...) belong to the app
    // The application and host session exist only from here to the return, spanning the whole
    // command.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("copyloom"));
    HostSession session(host);
    QStringList args;
    // argv[0] is skipped, so args[0] is the command name that runCommand matches.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const int code = runCommand(args);
    if (code >= 0)
        return code;
    // An unknown word is reported together with the full help on standard error, with the usage
    // exit code.
    print(QStringLiteral("copyloom: unknown command \"%1\"\n\n").arg(first) + helpText(), stderr);
    return ExitCode::usage;
}
