/*
 * Reads one command line against a command's table of options and operands, then hands the result
 * to that command's run function. runParsedCommand walks the arguments once and sorts each into an
 * operand or an option value held in ParsedCommand. It checks the operand count only after the
 * walk, and a help request or usage error stops the walk early. commandOut and commandErr are
 * single streams that every command shares, and fail flushes standard output first so the two
 * streams stay in order.
 */
#include "cli/command_syntax.h"

#include <cstdio>

QTextStream &commandOut()
{
    // A function-local static is built on the first call and reused afterwards, so every writer
    // shares one buffer. Text stays in that buffer until it is flushed or the program ends.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &commandErr()
{
    static QTextStream stream(stderr);
    return stream;
}

std::optional<QString> ParsedCommand::value(const QString &option) const
{
    const auto found = values.constFind(option);
    return found == values.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

int ParsedCommand::fail(const QString &message, int code) const
{
    // Flushing first puts output that was already printed ahead of the error message when both
    // streams go to one terminal.
    commandOut().flush();
    commandErr() << "copyloom " << syntax->name << ": " << message << Qt::endl;
    return code;
}

QString CommandSyntax::synopsis() const
{
    QString text = name;
    for (const auto &option : options)
        text += QStringLiteral(" [%1%2]").arg(option.name, option.valueName.isEmpty() ? QString() : u' ' + option.valueName);
    if (!arguments.isEmpty())
        text += QStringLiteral(" [--] ") + arguments;
    return text;
}

QString CommandSyntax::help() const
{
    QString text = QStringLiteral("Usage: copyloom %1\n\n%2\n").arg(synopsis(), summary);
    if (!details.isEmpty())
        text += u'\n' + details + u'\n';
    text += QStringLiteral("\nOptions:\n");
    QList<OptionSyntax> all = options;
    // --help is added here only for display. runParsedCommand handles it before looking up
    // options, so no command's table has to list it.
    all.append({QStringLiteral("--help"), QString(), QStringLiteral("show this help")});
    for (const auto &option : all) {
        const QString left = option.name + (option.valueName.isEmpty() ? QString() : u' ' + option.valueName);
        // A negative field width left-aligns the option in 14 columns. A longer option pushes its
        // help to the right rather than being cut.
        text += QStringLiteral("  %1  %2\n").arg(left, -14).arg(option.help);
    }
    text += QStringLiteral("  --              end of options: what follows is taken as it stands\n"
                           "\nExit status: 0 done, 1 failed (the data could not be read or changed, or nothing\n"
                           "answered), 2 wrong arguments or an invalid value.\n");
    return text;
}

namespace {

int usageError(const CommandSyntax &syntax, const QString &message)
{
    commandErr() << "copyloom " << syntax.name << ": " << message << "\nusage: copyloom " << syntax.synopsis()
                 << "\n(copyloom " << syntax.name << " --help tells more)" << Qt::endl;
    return ExitCode::usage;
}

const OptionSyntax *findOption(const CommandSyntax &syntax, const QString &name)
{
    for (const auto &option : syntax.options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

} // namespace

int runParsedCommand(const CommandSyntax &syntax, const QStringList &args)
{
    ParsedCommand parsed{&syntax, {}, {}};
    bool optionsEnded = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        // The size check makes arg[1] valid. Text such as "-5" counts as an operand, so a negative
        // number needs no "--" in front of it.
        const bool negativeNumber = arg.size() > 1 && arg[1].isDigit();
        if (optionsEnded || !arg.startsWith(u'-') || arg == u"-" || negativeNumber) {
            parsed.arguments << arg;
            continue;
        }
        if (arg == u"--") {
            optionsEnded = true;
            continue;
        }
        if (arg == u"--help" || arg == u"-h") {
            commandOut() << syntax.help();
            commandOut().flush();
            return ExitCode::ok;
        }
        const qsizetype equals = arg.indexOf(u'=');
        // Only an "=" after the first character splits off a value. For example, "--limit=5" gives
        // name "--limit" and value "5".
        const QString name = equals > 0 ? arg.left(equals) : arg;
        const OptionSyntax *option = findOption(syntax, name);
        if (!option)
            return usageError(syntax, QStringLiteral("unknown option %1").arg(name));
        if (option->valueName.isEmpty()) {
            if (equals > 0)
                return usageError(syntax, QStringLiteral("%1 takes no value").arg(name));
            parsed.values.insert(name, QString());
        } else if (equals > 0) {
            parsed.values.insert(name, arg.mid(equals + 1));
        } else if (i + 1 < args.size()) {
            parsed.values.insert(name, args[++i]);
        } else {
            return usageError(syntax, QStringLiteral("%1 needs a value (%2)").arg(name, option->valueName));
        }
    }
    const int count = int(parsed.arguments.size());
    // Counting happens after the whole walk, so operands placed before and after options count
    // alike.
    if (count < syntax.minArguments)
        return usageError(syntax, QStringLiteral("missing %1").arg(syntax.arguments));
    if (syntax.maxArguments >= 0 && count > syntax.maxArguments)
        return usageError(syntax, QStringLiteral("too many arguments, from \"%1\" on (quote a text that has spaces)")
                                    .arg(parsed.arguments.value(syntax.maxArguments)));
    return syntax.run(parsed);
}
