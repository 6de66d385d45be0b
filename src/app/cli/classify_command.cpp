/*
 * Implements the classify command: text goes through TypeDetector::detect and comes out as one
 * JSON line with type, detected language and colour, keys in a fixed order. Without --batch the
 * text is the argument or all of standard input. With --batch each input line is a JSON string and
 * gets its own output line, in order, with an error object standing in for any line that fails.
 */
#include "cli/classify_command.h"

#include "features/clipboard/services/type_detector.h"

#include <QByteArrayList>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace {

// Gets an escaped JSON string literal by serializing a one-element array and cutting off its
// brackets: a"b becomes ["a\"b"], then "a\"b" with the quotes kept.
QByteArray jsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2); // drop the brackets
}

QByteArray jsonOrNull(const std::optional<QString> &value)
{
    return value ? jsonString(*value) : QByteArrayLiteral("null");
}

// The keys in their documented order, which QJsonObject would not keep.
QByteArray resultLine(const TypeDetection &found)
{
    return "{\"type\":" + jsonString(ClipboardItemTypes::name(found.type))
        + ",\"detectedLanguage\":" + jsonOrNull(found.detectedLanguage)
        + ",\"colorHex\":" + jsonOrNull(found.colorHex) + "}\n";
}

void write(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

QByteArray readStandardInput()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return {};
    return input.readAll();
}

// One JSON string per line; a line that is not one gets an error object in its place, so the output
// stays line for line with the input.
int classifyBatch()
{
    // Empty input gives no lines and exits ok. A blank line in the middle is still a line and
    // fails, since [] holds no string.
    QByteArrayList lines = readStandardInput().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line feed ends the last line
    int failures = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // Dropping the carriage return lets CRLF input parse like LF input.
        if (line.endsWith('\r'))
            line.chop(1);
        QJsonParseError error{};
        // The brackets let fromJson accept a bare string, as it only takes an array or object. "x"
        // becomes a one-element array; "x","y" gives two elements and is rejected.
        const QJsonDocument document = QJsonDocument::fromJson("[" + line + "]", &error);
        const QJsonArray values = document.array();
        if (error.error != QJsonParseError::NoError || values.size() != 1 || !values.first().isString()) {
            const QString message = QStringLiteral("line %1: expected one JSON string").arg(i + 1);
            write(stdout, "{\"error\":" + jsonString(message) + "}\n");
            write(stderr, "copyloom classify: " + message.toUtf8() + "\n");
            ++failures;
            continue;
        }
        write(stdout, resultLine(TypeDetector::detect(values.first().toString())));
    }
    std::fflush(stdout);
    // Every line is handled before the exit code is chosen; any bad line makes it failure.
    return failures ? ExitCode::failure : ExitCode::ok;
}

} // namespace

int classifyCommand(const ParsedCommand &command)
{
    if (command.has(QStringLiteral("--batch"))) {
        if (!command.arguments.isEmpty())
            return command.fail(QStringLiteral("--batch reads standard input: give no TEXT"), ExitCode::usage);
        return classifyBatch();
    }
    // If standard input cannot be opened, the empty text is classified.
    const QString text = command.arguments.isEmpty() ? QString::fromUtf8(readStandardInput()) : command.arguments.first();
    write(stdout, resultLine(TypeDetector::detect(text)));
    std::fflush(stdout);
    return ExitCode::ok;
}
