#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <optional>

// The copyloom executable run as a user would, with a home folder of its own.
class AppProcess
{
public:
    AppProcess();
    ~AppProcess();

    QString home() const { return home_.path(); }
    // The session's private runtime folder (0700), where the single-instance socket lives.
    QString runtimeDir() const { return home_.path() + "/runtime"; }
    QProcessEnvironment environment() const;

    void start(const QStringList &args = {});
    QProcess &process() { return process_; }
    // Everything the started app has written to standard error so far.
    QByteArray log();
    // Waits until the started app's dashboard shows and has the keyboard. The window manager maps
    // it and hands it the keyboard some time after the app has started up: a test that moves the
    // keyboard to a window of its own waits for this first, or the dashboard takes it back later.
    bool waitForDashboardFocus(int timeoutMs = 20000);

    // Runs copyloom with the arguments to completion in the same home; returns exit code and output.
    struct Result
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    Result run(const QStringList &args, const QByteArray &input = {}, int timeoutMs = 20000) const;

private:
    QTemporaryDir home_;
    QProcess process_;
    QByteArray log_;
};

// X11 window look-ups through xdotool; with a process id, only that process's windows count.
std::optional<QString> visibleWindowNamed(const QString &name, qint64 pid = 0);
QString activeWindowName();
// Runs a program to completion (at most 5 s) and returns its standard output, trimmed.
QString toolOutput(const QString &program, const QStringList &args);
