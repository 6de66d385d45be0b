/*
 * Works out the per-user, per-home socket path that instances meet at, and reads a socket peer's
 * user id through SO_PEERCRED. It also runs the client side of the one-line request and answer.
 * askRunningInstance resolves the path, connects, refuses a peer of another user before writing
 * anything, and then waits for one line. Each way it can fail maps to an InstanceAnswer status,
 * and problem() turns that status into text.
 */
#include "bridge/instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bridge {

namespace {

// Without XDG_RUNTIME_DIR: /tmp/copyloom-<uid>, made 0700 and used only while it is a real
// folder of this user that nobody else can enter.
std::optional<QString> privateFallbackFolder()
{
    const QString folder = QDir::tempPath() + QStringLiteral("/copyloom-%1").arg(::getuid());
    const QByteArray native = QFile::encodeName(folder);
    ::mkdir(native.constData(), 0700);
    // The result of mkdir is ignored because the folder may already exist; these checks decide
    // instead. lstat does not follow links, so a symbolic link at the path fails S_ISDIR, and any
    // group or other permission bit (077) fails the last test.
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()
        || (info.st_mode & 077) != 0)
        return std::nullopt;
    return folder;
}

} // namespace

std::optional<QString> instanceSocketPath(QString *reason)
{
    // QStandardPaths checks that the session's runtime folder belongs to the user and is 0700.
    const bool hasRuntimeFolder = !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR");
    const std::optional<QString> folder = hasRuntimeFolder
        ? std::optional<QString>(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        : privateFallbackFolder();
    // A writable location that comes back empty also counts as having no folder.
    if (!folder || folder->isEmpty()) {
        if (reason)
            *reason = QStringLiteral("no private runtime folder for this user");
        return std::nullopt;
    }
    // Per home folder too, so that test sessions with their own HOME never meet the user's instance.
    const QByteArray home = QProcessEnvironment::systemEnvironment().value(QStringLiteral("HOME")).toUtf8();
    // Twelve hex digits are the first six bytes of the SHA-256 of HOME taken as UTF-8.
    const QByteArray digest = QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(12);
    return *folder + QStringLiteral("/copyloom-%1.socket").arg(QString::fromLatin1(digest));
}

bool peerIsSameUser(qintptr socketDescriptor)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    // When the peer's credentials cannot be read, the peer is treated as another user.
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::getuid();
}

QString InstanceAnswer::problem() const
{
    switch (status) {
    case Status::answered:
        // Example: "error disk full" gives "disk full". Any other answered line, "ok" included, is
        // returned whole.
        return line.startsWith("error ") ? QString::fromUtf8(line.mid(6)) : QString::fromUtf8(line);
    case Status::noInstance: return QStringLiteral("Copyloom is not running");
    case Status::foreignOwner: return QStringLiteral("the instance socket belongs to another user");
    case Status::noAnswer: return QStringLiteral("the running Copyloom did not answer");
    }
    return {};
}

InstanceAnswer askRunningInstance(const QByteArray &request, int timeoutMs)
{
    const auto path = instanceSocketPath();
    if (!path)
        return {};
    QLocalSocket socket;
    socket.connectToServer(*path);
    // Having no path and finding no listener within one second both return the default noInstance
    // answer.
    if (!socket.waitForConnected(1000))
        return {};
    if (!peerIsSameUser(socket.socketDescriptor()))
        return {InstanceAnswer::Status::foreignOwner, {}};
    socket.write(request + '\n');
    QDeadlineTimer deadline(timeoutMs);
    // Waits in slices until a whole line arrives, the deadline passes or the peer disconnects.
    // Each wait gets at least 1 ms, so a nearly spent deadline never passes 0 or a negative
    // timeout.
    while (!socket.canReadLine() && !deadline.hasExpired() && socket.state() == QLocalSocket::ConnectedState)
        socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    if (!socket.canReadLine())
        return {InstanceAnswer::Status::noAnswer, {}};
    // trimmed() strips the line feed and any other whitespace around the answer.
    return {InstanceAnswer::Status::answered, socket.readLine().trimmed()};
}

} // namespace bridge
