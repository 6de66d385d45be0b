#include "platform/x11/X11Session.h"

#include "platform/x11/X11Connection.h"

#include <QFileInfo>

#include <cstdlib>
#include <cstring>

namespace {

QString executableOfWindow(xcb_window_t window)
{
    const auto pid = X11Connection::property(window, X11Connection::atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (!pid || pid->size() < 4)
        return {};
    quint32 value;
    std::memcpy(&value, pid->constData(), sizeof value);
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(value))).fileName();
}

} // namespace

WindowApplication X11Session::applicationOfWindow(xcb_window_t window, const QList<DesktopApplication> &installed)
{
    const auto wmClass = X11Connection::property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    QString instance, className;
    if (wmClass) {
        // Two NUL-terminated strings: instance, then class.
        const QList<QByteArray> parts = wmClass->split('\0');
        instance = parts.value(0).isEmpty() ? QString() : QString::fromLocal8Bit(parts.value(0));
        className = parts.size() > 1 ? QString::fromLocal8Bit(parts.value(1)) : QString();
    }
    if (auto app = DesktopApplications::match(installed, instance, className, executableOfWindow(window)))
        return {app->id, app->name};
    const QString fallback = className.isEmpty() ? instance : className;
    return {fallback, fallback};
}

WindowApplication X11Session::activeApplication()
{
    const auto active = X11Connection::windowProperty(X11Connection::rootWindow(), "_NET_ACTIVE_WINDOW");
    if (!active || *active == XCB_NONE)
        return {};
    return applicationOfWindow(*active, DesktopApplications::all());
}

QStringList X11Session::runningApplications()
{
    QStringList names;
    const auto list = X11Connection::property(X11Connection::rootWindow(), X11Connection::atom("_NET_CLIENT_LIST"),
                                              XCB_ATOM_WINDOW);
    if (!list)
        return names;
    const QList<DesktopApplication> installed = DesktopApplications::all();
    const auto *windows = reinterpret_cast<const xcb_window_t *>(list->constData());
    for (qsizetype i = 0; i < list->size() / qsizetype(sizeof(xcb_window_t)); ++i) {
        const WindowApplication app = applicationOfWindow(windows[i], installed);
        names << app.desktopId << app.name;
    }
    return names;
}

bool X11Session::clipboardHasOwner()
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return true;
    auto cookie = xcb_get_selection_owner(c, X11Connection::atom("CLIPBOARD"));
    xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(c, cookie, nullptr);
    if (!reply)
        return true;
    const bool owned = reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}
