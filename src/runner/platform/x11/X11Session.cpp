/*
 * Works out which application a window or a clipboard owner belongs to. It reads WM_CLASS and
 * _NET_WM_PID from the window and the process's executable and name from /proc, then matches these
 * against the installed desktop entries. When the clipboard owner's process has already exited, it
 * looks for the child left holding the selection. Active-window lookups and client-list lookups
 * use the shared X11Connection, while clipboard lookups take a caller-supplied connection.
 */
#include "platform/x11/X11Session.h"

#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

QString executableOfProcess(quint32 pid)
{
    // The file name of the /proc/<pid>/exe link target, so 1234 running /usr/bin/xclip gives
    // "xclip". This is empty when the link cannot be read.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
}

QString processName(quint32 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    // comm holds the kernel's short process name with a trailing newline, which trimmed() drops;
    // an unreadable file gives a null string.
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
}

// Programs that keep a copy from the command line (xclip, xsel) fork and leave the clipboard to
// the child: the process that connected to the display has exited, and its child was handed to
// init or the session's reaper. That child is the nearest later process with such a parent.
std::optional<quint32> survivingChildOf(quint32 exited)
{
    // Only the 64 process ids after the exited one are tried, so exited 4000 checks 4001 through
    // 4064; ids that have no /proc entry are skipped.
    constexpr quint32 searched = 64;
    for (quint32 candidate = exited + 1; candidate <= exited + searched; ++candidate) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(candidate));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        // Cutting two characters past the last ')' leaves "state ppid ...", so fields[0] is the
        // state and fields[1] the parent id, whatever blanks or parentheses the name holds. For
        // "4001 (xclip) S 1 ..." this gives parent 1.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        const quint32 parent = fields.value(1).toUInt();
        // The first candidate whose parent is init or a process named systemd is returned, without
        // further checking how it relates to the exited process.
        if (parent == 1 || processName(parent) == QLatin1String("systemd"))
            return candidate;
    }
    return std::nullopt;
}

} // namespace

std::optional<quint32> X11Session::windowPid(xcb_window_t window, xcb_connection_t *c)
{
    const auto pid = X11Connection::property(window, X11Connection::atom("_NET_WM_PID", c), XCB_ATOM_CARDINAL, c);
    // A missing property or fewer than four bytes gives no pid; only the first four bytes are
    // read, in host byte order.
    if (!pid || pid->size() < 4)
        return std::nullopt;
    quint32 value;
    std::memcpy(&value, pid->constData(), sizeof value);
    return value;
}

WindowApplication X11Session::applicationOfWindow(xcb_window_t window, const QList<DesktopApplication> &installed,
                                                  xcb_connection_t *c)
{
    const auto wmClass = X11Connection::property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, c);
    QString instance, className;
    if (wmClass) {
        // Two NUL-terminated strings: instance, then class.
        const QList<QByteArray> parts = wmClass->split('\0');
        // An empty instance becomes a null QString, and the class is set only when the property
        // had a second part.
        instance = parts.value(0).isEmpty() ? QString() : QString::fromLocal8Bit(parts.value(0));
        className = parts.size() > 1 ? QString::fromLocal8Bit(parts.value(1)) : QString();
    }
    const auto pid = windowPid(window, c);
    if (auto app = DesktopApplications::match(installed, instance, className, pid ? executableOfProcess(*pid) : QString()))
        return {app->id, app->name};
    // Without a desktop entry, both id and name become the class, or else the instance; if neither
    // was set, both are empty.
    const QString fallback = className.isEmpty() ? instance : className;
    return {fallback, fallback};
}

WindowApplication X11Session::activeApplication()
{
    const xcb_window_t active = X11Connection::activeWindow();
    // With no active window the result is a default WindowApplication.
    if (active == XCB_NONE)
        return {};
    return applicationOfWindow(active, DesktopApplications::all(), X11Connection::connection());
}

QStringList X11Session::runningApplications()
{
    QStringList names;
    const auto list = X11Connection::property(X11Connection::rootWindow(), X11Connection::atom("_NET_CLIENT_LIST"),
                                              XCB_ATOM_WINDOW);
    if (!list)
        return names;
    // The installed entries are loaded once and reused for every window in the list.
    const QList<DesktopApplication> installed = DesktopApplications::all();
    const auto *windows = reinterpret_cast<const xcb_window_t *>(list->constData());
    // The property is a packed array of window ids; any trailing bytes short of one whole id are
    // ignored.
    for (qsizetype i = 0; i < list->size() / qsizetype(sizeof(xcb_window_t)); ++i) {
        const WindowApplication app = applicationOfWindow(windows[i], installed, X11Connection::connection());
        // Each window adds two entries, id then name, so the list holds flattened pairs (two
        // windows give four strings).
        names << app.desktopId << app.name;
    }
    return names;
}

WindowApplication X11Session::applicationOfClipboardOwner(xcb_window_t owner, xcb_connection_t *c)
{
    const QList<DesktopApplication> installed = DesktopApplications::all();
    const xcb_window_t active = X11Connection::activeWindow(c);
    const bool hasActive = active != XCB_NONE;
    const auto activePid = hasActive ? windowPid(active, c) : std::nullopt;
    auto ownerPid = X11Connection::clientPid(owner, c);
    // A pid whose /proc entry is gone belongs to a process that has exited, so the search moves on
    // to the child it may have left behind.
    if (ownerPid && !QFile::exists(QStringLiteral("/proc/%1").arg(*ownerPid)))
        ownerPid = survivingChildOf(*ownerPid);
    if (!ownerPid) {
        // Comparing the optional activePid with this process's pid is false when the active window
        // has no pid, so such a window can still stand in.
        if (!hasActive || activePid == quint32(QCoreApplication::applicationPid()))
            return {};
        return applicationOfWindow(active, installed, c);
    }
    // Both sides are optionals, and ownerPid is set here, so this only matches when the active
    // window reported the same pid.
    if (hasActive && activePid == ownerPid)
        return applicationOfWindow(active, installed, c);
    if (X11Connection::property(owner, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, c))
        return applicationOfWindow(owner, installed, c);
    const QString executable = executableOfProcess(*ownerPid);
    if (auto app = DesktopApplications::match(installed, {}, {}, executable))
        return {app->id, app->name};
    QString name = processName(*ownerPid);
    // When comm cannot be read, the executable's file name is used instead; both may be empty.
    if (name.isEmpty())
        name = executable;
    return {name, name};
}
