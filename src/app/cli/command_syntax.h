#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>

// Exit codes of every command, as each command's --help states them.
namespace ExitCode {
inline constexpr int ok = 0;
inline constexpr int failure = 1; // the data could not be read or changed, or nothing answered
inline constexpr int usage = 2;   // wrong arguments or an invalid value
} // namespace ExitCode

// One option of a command: a flag ("--json"), or one that takes a value ("--limit N").
struct OptionSyntax
{
    QString name;      // with the dashes
    QString valueName; // empty for a flag
    QString help;
};

struct ParsedCommand;

// One command of the command line: what it takes and what runs it.
struct CommandSyntax
{
    QString name;
    QString arguments; // the synopsis after the name and options: "QUERY", "[TEXT]", "create NAME"
    QString summary;   // one line, for the overview
    QString details;   // more help, or empty
    QList<OptionSyntax> options;
    int minArguments = 0;
    int maxArguments = 0; // -1: any number
    std::function<int(const ParsedCommand &)> run;

    QString synopsis() const; // "search [--limit N] [--json] [--] QUERY"
    QString help() const;     // the full text of "copyloom NAME --help"
};

// The arguments of one run, as the command's table read them.
struct ParsedCommand
{
    const CommandSyntax *syntax = nullptr;
    QStringList arguments;        // operands, in order
    QMap<QString, QString> values; // the options given: a flag maps to an empty text

    bool has(const QString &option) const { return values.contains(option); }
    std::optional<QString> value(const QString &option) const;
    // "copyloom NAME: message" on standard error; returns the code.
    int fail(const QString &message, int code = ExitCode::failure) const;
};

// Reads args (the command name, then what follows it) against the syntax and runs the command.
// "--help" (or "-h") before "--" prints the help; "--" ends the options; "--name=value" is
// "--name value". Unknown options and wrong operand counts print the synopsis and give 2.
int runParsedCommand(const CommandSyntax &syntax, const QStringList &args);

// The command line's standard streams, UTF-8.
QTextStream &commandOut();
QTextStream &commandErr();
