#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace bridge {

// The local socket over which a second launch, or a command, talks to the running instance of
// this user session. One request line, one answer line ("ok", "ok DETAIL" or "error MESSAGE"):
//   "activate"   bring the main window to the front
//   "refresh"    reload the lists of both engines
//   "copy ID"    put a stored clip back on the clipboard
//   "syncChanged"  the sync settings changed: read them afresh
// Both ends check that the other runs under the same user id.

// $XDG_RUNTIME_DIR/copyloom-<digest of HOME>.socket, or in a 0700 folder of the user's own
// when the session has no runtime folder; nothing (with the reason) when no safe folder exists.
std::optional<QString> instanceSocketPath(QString *reason = nullptr);

// True when the process at the other end of a connected local socket has this process's user id.
bool peerIsSameUser(qintptr socketDescriptor);

struct InstanceAnswer
{
    enum class Status {
        answered,     // the instance answered: see line
        noInstance,   // nothing listens (or only a stale socket file)
        foreignOwner, // the socket is held by another user: never talked to
        noAnswer,     // an instance of this user took the request and did not answer in time
    };
    Status status = Status::noInstance;
    QByteArray line; // the answer, without the line feed

    bool ok() const { return status == Status::answered && (line == "ok" || line.startsWith("ok ")); }
    // The message of an "error MESSAGE" answer, or a description of the status.
    QString problem() const;
};

// Sends one request to the running instance and waits for its answer.
InstanceAnswer askRunningInstance(const QByteArray &request, int timeoutMs = 10000);

} // namespace bridge
