/*
 * Turns launch at login on and off by writing or removing an XDG autostart desktop entry, and
 * answers the launchAtLogin channel. isEnabled reads the entry anew on each call. enable and
 * disable first ask isEnabled, so each only acts when the state would change, and both report
 * failure as a message rather than a flag.
 */
#include "LaunchAtLoginChannel.h"

#include "bridge/wire_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>

namespace {

// The program the entry starts: this executable when it is Copyloom itself, else the installed one.
QString program()
{
    const QString self = QCoreApplication::applicationFilePath();
    // Any other executable name gets the bare name, which the desktop entry's launcher looks up on
    // PATH.
    return QFileInfo(self).fileName() == QLatin1String("copyloom") ? self : QStringLiteral("copyloom");
}

} // namespace

LaunchAtLoginChannel::LaunchAtLoginChannel(bridge::Messenger *mainMessenger)
    : channel_(mainMessenger, bridge::Messenger::Side::Host, bridge::Channels::launchAtLogin)
{
    channel_.setMethodCallHandler([](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
        if (call.method == bridge::Methods::LaunchAtLogin::isEnabled) {
            respond(bridge::MethodResult::success(isEnabled()));
        } else if (call.method == bridge::Methods::LaunchAtLogin::enable) {
            // An empty message means success; any other text goes back as the REGISTER_FAILED
            // error's message.
            const QString error = enable();
            respond(error.isEmpty() ? bridge::MethodResult::success(true)
                                    : bridge::MethodResult::error(QStringLiteral("REGISTER_FAILED"), error));
        } else if (call.method == bridge::Methods::LaunchAtLogin::disable) {
            const QString error = disable();
            respond(error.isEmpty() ? bridge::MethodResult::success(true)
                                    : bridge::MethodResult::error(QStringLiteral("UNREGISTER_FAILED"), error));
        } else {
            respond(bridge::MethodResult::notImplemented());
        }
    });
}

QString LaunchAtLoginChannel::autostartEntryPath()
{
    // GenericConfigLocation is the user's XDG config folder, normally ~/.config.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/copyloom.desktop");
}

bool LaunchAtLoginChannel::isEnabled()
{
    QFile file(autostartEntryPath());
    // A missing or unreadable entry counts as off.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    bool inMainGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Each group header switches reading on or off, so keys in groups such as desktop
            // actions are never looked at.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Lines without '=' are skipped, and so are blank lines and most comment lines.
        if (!inMainGroup || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            return false;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            return false;
    }
    // An entry that exists and switches nothing off counts as on, even an empty file.
    return true;
}

QString LaunchAtLoginChannel::execValue(const QString &program)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString value = program;
    // A literal percent sign is doubled because Exec treats % as the start of a field code.
    value.replace(QLatin1Char('%'), QLatin1String("%%"));
    // Without a reserved character the value goes out as it stands; for example, /usr/bin/copyloom
    // stays unquoted.
    if (std::none_of(value.begin(), value.end(), [](QChar c) { return reserved.contains(c); }))
        return value;
    // Inside quotes, these four are escaped with a backslash; every backslash of the result is
    // then doubled by the string escaping of the entry's values.
    QString quoted;
    for (const QChar c : std::as_const(value)) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // Traced for /a$b: the quoting step gives /a\$b, doubling gives /a\\$b, and the result is
    // "/a\\$b" in quotes. A path with a blank, such as /opt/My App/copyloom, only gets the quotes.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString LaunchAtLoginChannel::enable()
{
    // An entry that exists but is switched off is not enabled, so it is written over with a fresh
    // one.
    if (isEnabled())
        return {};
    const QString path = autostartEntryPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Cannot create the folder %1").arg(folder);
    // QSaveFile writes to a temporary file and only replaces the entry on commit, so a failed
    // write leaves the old entry as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return file.errorString();
    QTextStream out(&file);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=Copyloom\n"
        << "Comment=Clipboard history\n"
        << "Exec=" << execValue(program()) << "\n"
        << "Icon=copyloom\n"
        << "Terminal=false\n"
        << "X-GNOME-Autostart-enabled=true\n";
    // The stream buffers its text, so it must be flushed into the file before commit.
    out.flush();
    if (!file.commit())
        return file.errorString();
    return {};
}

QString LaunchAtLoginChannel::disable()
{
    // When the entry is already off, even by Hidden=true, it is left in place and disable reports
    // success.
    if (!isEnabled())
        return {};
    QFile file(autostartEntryPath());
    if (!file.remove())
        return file.errorString();
    return {};
}
