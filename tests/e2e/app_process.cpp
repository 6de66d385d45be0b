/*
 * Starts the copyloom binary under test inside a temporary home, either as a long-running app kept
 * in process_ or as one-shot runs through run(). environment() points HOME and the XDG folders at
 * that directory, so every process started from one AppProcess shares a profile and runtime
 * folder, and a one-shot run can reach the running instance. log() gathers the running app's
 * standard error, and the free functions look up X11 windows by running xdotool.
 */
#include "app_process.h"

#include "test_support.h"

#include <QDir>
#include <QFile>

AppProcess::AppProcess()
{
    // Set before any start(). Standard output goes straight to the test's own output, while
    // standard error stays in the pipe for log() to read.
    process_.setProcessEnvironment(environment());
    process_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
}

AppProcess::~AppProcess()
{
    // Terminating first lets the app shut down on its own; only after 5 s does it get killed.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
}

QProcessEnvironment AppProcess::environment() const
{
    auto env = QProcessEnvironment::systemEnvironment();
    const QString home = home_.path();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    env.insert("XDG_RUNTIME_DIR", runtimeDir());
    QDir(home).mkpath(".config");
    QDir(home).mkpath(".local/share");
    // mkpath also returns true when the folder already exists, so the owner-only mode is reapplied
    // on every call.
    if (QDir(home).mkpath("runtime"))
        QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return env;
}

QByteArray AppProcess::log()
{
    // readAllStandardError returns only bytes not read before, so log_ keeps the full history and
    // also echoes each new part to the test's stderr.
    const QByteArray more = process_.readAllStandardError();
    fwrite(more.constData(), 1, size_t(more.size()), stderr);
    log_ += more;
    return log_;
}

bool AppProcess::waitForDashboardFocus(int timeoutMs)
{
    // The two waits run one after the other, each up to timeoutMs. The second checks only the
    // active window's title, not which process owns it.
    return testing_support::waitUntil([&] { return visibleWindowNamed("Copyloom", process_.processId()).has_value(); }, timeoutMs)
           && testing_support::waitUntil([] { return activeWindowName() == "Copyloom"; }, timeoutMs);
}

void AppProcess::start(const QStringList &args)
{
    process_.start(QStringLiteral(COPYLOOM_BINARY), args);
    process_.waitForStarted(5000);
}

// A fresh QProcess keeps stdout and stderr apart. A timeout and an abnormal exit both give
// exitCode -1.
AppProcess::Result AppProcess::run(const QStringList &args, const QByteArray &input, int timeoutMs) const
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(QStringLiteral(COPYLOOM_BINARY), args);
    p.waitForStarted(5000);
    if (!input.isEmpty())
        p.write(input);
    // Closed even when input is empty, so a command reading standard input sees end of file
    // instead of waiting until timeoutMs.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        return {-1, p.readAllStandardOutput(), p.readAllStandardError()};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

std::optional<QString> visibleWindowNamed(const QString &name, qint64 pid)
{
    QStringList args{"search", "--onlyvisible"};
    // xdotool matches any one of its conditions unless told to require all of them.
    if (pid)
        args << "--all" << "--pid" << QString::number(pid);
    // With pid 4321 this runs "search --onlyvisible --all --pid 4321 --name ^Copyloom$". The
    // anchors keep "Copyloom" from matching "Copyloom Panel".
    const QString ids = toolOutput("xdotool", args << "--name" << "^" + name + "$");
    if (ids.isEmpty())
        return std::nullopt;
    // Several matches come one id per line; only the first is returned.
    return ids.split('\n').first();
}

QString activeWindowName()
{
    return toolOutput("xdotool", {"getactivewindow", "getwindowname"});
}

QString toolOutput(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(5000);
    // trimmed drops the trailing newline, so results compare directly with names and ids.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
