/*
 * Checks the app's single-instance socket against a second user. The tests run as root so that a
 * forked child can drop to the user "nobody". socketFile finds the socket in the runtime folder,
 * address builds its Unix address, asNobody runs a function as that user, and activateThrough
 * speaks the activation request. The first test checks that the same user is answered, that
 * another user is refused, and that SIGTERM removes the file. The second test has a nobody-owned
 * process bind the socket's name first, and expects the launch to start its own instance without
 * ever writing to that socket.
 */
#include "app_process.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::waitUntil;

namespace {

// The socket file the app made in its runtime folder, if any.
QString socketFile(const AppProcess &app)
{
    // Sockets count as system entries in QDir's terms, so QDir::System is needed to list them.
    // When several names match, the first is taken.
    const QStringList found = QDir(app.runtimeDir()).entryList({"copyloom-*.socket"}, QDir::System);
    return found.isEmpty() ? QString() : app.runtimeDir() + '/' + found.first();
}

sockaddr_un address(const QByteArray &path)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // The zeroed struct and the size minus one keep sun_path terminated; a longer path is cut
    // short rather than overflowing.
    std::strncpy(a.sun_path, path.constData(), sizeof a.sun_path - 1);
    return a;
}

// Runs the function in a child process under the user "nobody"; its result is the exit code.
int asNobody(const std::function<int()> &body)
{
    const passwd *nobody = ::getpwnam("nobody");
    // A missing "nobody" gives -1, the same result as a child that did not exit normally.
    if (!nobody)
        return -1;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Supplementary groups and the group are dropped while still root, because once setuid
        // succeeds the child can no longer change them. Exit code 90 marks a failed drop, and
        // _exit keeps the child from running the parent's exit handlers.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(90);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal also yields -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sends "activate" as a later launch would: 1 when the instance answered "ok", 0 when it closed
// the connection without an answer, 2 when the connection failed.
int activateThrough(const QByteArray &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un a = address(path);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0)
        return 2;
    // MSG_NOSIGNAL makes a send to a peer that already closed fail with an error instead of
    // raising SIGPIPE in the test process.
    [[maybe_unused]] const auto sent = ::send(fd, "activate\n", 9, MSG_NOSIGNAL);
    // With this timeout, a peer that accepts but never answers makes read return -1 after five
    // seconds instead of blocking.
    timeval wait{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char answer[16] = {};
    const ssize_t n = ::read(fd, answer, sizeof answer);
    ::close(fd);
    // A closed connection (n == 0), a timeout (n < 0) or any other reply all give 0.
    return n >= 2 && std::strncmp(answer, "ok", 2) == 0 ? 1 : 0;
}

// Needs root, because dropping to another user with setuid requires it.
void requireRoot()
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
}

} // namespace

TEST(SingleInstance, TheSocketIsPrivateRefusesOtherUsersAndGoesAwayOnSigterm)
{
    requireRoot();
    AppProcess app;
    app.start();
    // A visible window of this process means the app is up and has opened its socket.
    ASSERT_TRUE(waitUntil([&] { return visibleWindowNamed("Copyloom", app.process().processId()).has_value(); }, 20000));
    const QString path = socketFile(app);
    ASSERT_FALSE(path.isEmpty()) << "the socket lives in XDG_RUNTIME_DIR";
    // 1 means the instance read the request and replied "ok".
    EXPECT_EQ(activateThrough(QFile::encodeName(path)), 1) << "the same user is answered";

    // Even with the folders and the socket opened up, another user gets no answer.
    ::chmod(QFile::encodeName(app.home()).constData(), 0711);
    ::chmod(QFile::encodeName(app.runtimeDir()).constData(), 0711);
    ::chmod(QFile::encodeName(path).constData(), 0777);
    // 0 rather than 2: with mode 0777 the connect succeeds, so the refusal has to come from the
    // app closing the connection unanswered.
    EXPECT_EQ(asNobody([&] { return activateThrough(QFile::encodeName(path)); }), 0);
    EXPECT_TRUE(waitUntil([&] { return app.log().contains("refused a connection from another user"); }, 5000));

    app.process().terminate(); // SIGTERM
    ASSERT_TRUE(app.process().waitForFinished(10000));
    // NormalExit means the app handled SIGTERM and exited by itself rather than being killed by
    // it, which is what lets it unlink the socket.
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(QFileInfo::exists(path)) << "the socket file is removed on SIGTERM";
}

TEST(SingleInstance, ALaunchNeverHandsItselfToASocketOfAnotherUser)
{
    requireRoot();
    AppProcess app;
    // Learn the socket's name from a first run.
    app.start();
    // The socket's name is learned this way; after this run terminates, that name is free for the
    // other user to take.
    ASSERT_TRUE(waitUntil([&] { return !socketFile(app).isEmpty(); }, 20000));
    const QByteArray path = QFile::encodeName(socketFile(app));
    app.process().terminate();
    ASSERT_TRUE(app.process().waitForFinished(10000));

    // Another user takes the name first and records whether anything reaches it.
    ::chmod(QFile::encodeName(app.home()).constData(), 0711);
    ::chmod(QFile::encodeName(app.runtimeDir()).constData(), 0777);
    // "ready" tells the parent that the squatter is listening; "done" tells the squatter to stop.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t squatter = ::fork();
    if (squatter == 0) {
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            ::_exit(90);
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un a = address(path);
        // Exit code 91 means the name could not be bound or listened on.
        if (::bind(server, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0 || ::listen(server, 4) != 0)
            ::_exit(91);
        // This byte is written only after listen, so the parent's read below does not return until
        // the name is taken.
        [[maybe_unused]] const auto told = ::write(ready[1], "r", 1);
        bool received = false;
        for (;;) {
            pollfd fds[2] = {{server, POLLIN, 0}, {done[0], POLLIN, 0}};
            // The loop ends on a 30-second lull, on a poll error, or on any event on the "done"
            // pipe.
            if (::poll(fds, 2, 30000) <= 0 || fds[1].revents)
                break;
            const int peer = ::accept(server, nullptr, nullptr);
            timeval wait{2, 0};
            ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            char byte;
            // Each connection is given two seconds to send a byte; once any byte has arrived,
            // received stays true.
            received = received || ::read(peer, &byte, 1) > 0;
            ::close(peer);
        }
        ::_exit(received ? 1 : 0);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);

    ::chmod(QFile::encodeName(app.runtimeDir()).constData(), 0700); // as a session's is
    app.start();
    EXPECT_TRUE(waitUntil([&] { return visibleWindowNamed("Copyloom", app.process().processId()).has_value(); }, 20000))
        << "the launch started an instance of its own instead of activating the other user's socket";
    EXPECT_EQ(app.process().state(), QProcess::Running);
    EXPECT_TRUE(app.log().contains("belongs to another user"));
    // The same path now answers "ok", so this user's instance is the one listening there.
    EXPECT_EQ(activateThrough(path), 1) << "the socket is now this user's instance";

    // Ends the squatter's loop, so it exits with 1 if anything reached it and 0 otherwise.
    [[maybe_unused]] const auto told = ::write(done[1], "d", 1);
    int status = 0;
    ::waitpid(squatter, &status, 0);
    // Only exit code 0 passes; 1, a failed drop (90) and a failed bind (91) all fail this check.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user's socket was sent a request";
}
