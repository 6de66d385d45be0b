#include "LaunchAtLoginChannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// The program the entry starts: this executable when it is Copyloom itself, else the installed one.
QString program()
{
    const QString self = QCoreApplication::applicationFilePath();
    return QFileInfo(self).fileName() == QLatin1String("copyloom") ? self : QStringLiteral("copyloom");
}

} // namespace

LaunchAtLoginChannel::LaunchAtLoginChannel(bridge::Messenger *mainMessenger)
    : channel_(mainMessenger, bridge::Messenger::Side::Host, QStringLiteral("com.snipwell/launchAtLogin"))
{
    channel_.setMethodCallHandler([](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
        if (call.method == QLatin1String("isEnabled")) {
            respond(bridge::MethodResult::success(isEnabled()));
        } else if (call.method == QLatin1String("enable")) {
            const QString error = enable();
            respond(error.isEmpty() ? bridge::MethodResult::success(true)
                                    : bridge::MethodResult::error(QStringLiteral("REGISTER_FAILED"), error));
        } else if (call.method == QLatin1String("disable")) {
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
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/copyloom.desktop");
}

bool LaunchAtLoginChannel::isEnabled()
{
    QFile file(autostartEntryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        QString line = in.readLine();
        line.remove(QLatin1Char(' '));
        if (line.compare(QLatin1String("Hidden=true"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

QString LaunchAtLoginChannel::enable()
{
    if (isEnabled())
        return {};
    const QString path = autostartEntryPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Cannot create the folder %1").arg(folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return file.errorString();
    QTextStream out(&file);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=Copyloom\n"
        << "Comment=Clipboard history\n"
        << "Exec=" << program() << "\n"
        << "Icon=copyloom\n"
        << "Terminal=false\n"
        << "X-GNOME-Autostart-enabled=true\n";
    out.flush();
    if (!file.commit())
        return file.errorString();
    return {};
}

QString LaunchAtLoginChannel::disable()
{
    if (!isEnabled())
        return {};
    QFile file(autostartEntryPath());
    if (!file.remove())
        return file.errorString();
    return {};
}
