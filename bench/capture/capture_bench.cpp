// Capture latency: from starting xclip with a new text to the clip being stored, for Copyloom
// and, when it is installed, CopyQ, under the same display. METHOD.md beside this file explains
// the measurement. Needs an X display: run it as `tests/harness build/release/bench/bench_capture`.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>
#include <memory>

namespace {

QProcessEnvironment isolatedEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    return env;
}

// Starts xclip with the text; the clock starts before this call.
void copyWithXclip(const QByteArray &text)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
    xclip.write(text);
    xclip.closeWriteChannel();
    xclip.waitForFinished(5000); // the foreground process exits once its child owns the copy
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::usleep(200);
    }
    return true;
}

// One clipboard manager under test: started in a home of its own, asked whether a text is stored.
class Manager
{
public:
    virtual ~Manager()
    {
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(3000);
    }
    virtual bool stored(const QByteArray &text) = 0;

protected:
    QTemporaryDir home_;
    QProcess process_;
};

class Copyloom : public Manager
{
public:
    Copyloom()
    {
        process_.setProcessEnvironment(isolatedEnvironment(home_.path()));
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral(COPYLOOM_BINARY), {});
        QByteArray log;
        ready_ = waitUntil([&] {
            process_.waitForReadyRead(5);
            log += process_.readAll();
            return log.contains("Monitoring started");
        }, 30000);
        const QString path = home_.path() + QStringLiteral("/.local/share/copyloom/snipwell_db/snipwell.sqlite");
        if (ready_ && sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
            sqlite3_prepare_v2(db_, "SELECT 1 FROM clipboard_items_table WHERE text_content = ?", -1, &query_, nullptr);
    }
    ~Copyloom() override
    {
        sqlite3_finalize(query_);
        sqlite3_close(db_);
    }
    bool ready() const { return query_ != nullptr; }
    bool stored(const QByteArray &text) override
    {
        sqlite3_reset(query_);
        sqlite3_bind_text(query_, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return sqlite3_step(query_) == SQLITE_ROW;
    }

private:
    bool ready_ = false;
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *query_ = nullptr;
};

// CopyQ is watched by one script running for the whole benchmark: it reads CopyQ's first item
// every millisecond and prints it on a line of its own whenever it changes. A copy counts as
// stored when its line arrives. (A script started per copy would add the client's own start and
// exit to every sample.)
class CopyQ : public Manager
{
public:
    static bool installed() { return !QStandardPaths::findExecutable(QStringLiteral("copyq")).isEmpty(); }

    CopyQ()
    {
        env_ = isolatedEnvironment(home_.path());
        process_.setProcessEnvironment(env_);
        process_.start(QStringLiteral("copyq"), {});
        if (!waitUntil([&] { return client({QStringLiteral("eval"), QStringLiteral("1")}) == 0; }, 30000))
            return;
        // The command line turns a backslash-n in an argument into a line break, which would end
        // the script's string literal: the line break is built at run time instead.
        watcher_.setProcessEnvironment(env_);
        watcher_.start(QStringLiteral("copyq"),
                       {QStringLiteral("eval"),
                        QStringLiteral("var nl = String.fromCharCode(10); var last = str(read(0)); print(nl);"
                                       "while (true) { var t = str(read(0));"
                                       "  if (t != last) { print(t + nl); last = t; } sleep(1); }")});
        // The first (empty) line says the script has read the current item: a copy made before
        // that would never count as a change.
        ready_ = watcher_.waitForStarted(5000) && waitUntil([&] {
            watcher_.waitForReadyRead(1);
            return watcher_.canReadLine() && watcher_.readLine() == "\n";
        }, 30000);
        // CopyQ answers scripts before its clipboard monitor (a process of its own) runs: copies
        // made until then are never stored. Warm-up copies, not timed, until one is seen.
        QElapsedTimer warmUp;
        warmUp.start();
        bool capturing = false;
        while (ready_ && !capturing && warmUp.elapsed() < 30000) {
            const QByteArray text = "capture bench warm-up " + QByteArray::number(warmUp.elapsed());
            copyWithXclip(text);
            capturing = waitUntil([&] { return stored(text); }, 2000);
        }
        ready_ = capturing;
    }
    ~CopyQ() override
    {
        watcher_.kill();
        watcher_.waitForFinished(3000);
    }
    bool ready() const { return ready_; }

    bool stored(const QByteArray &text) override
    {
        watcher_.waitForReadyRead(1);
        while (watcher_.canReadLine())
            seen_.insert(watcher_.readLine().chopped(1));
        return seen_.contains(text);
    }

private:
    int client(const QStringList &args)
    {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(QStringLiteral("copyq"), args);
        return p.waitForFinished(5000) ? p.exitCode() : -1;
    }
    QProcessEnvironment env_;
    QProcess watcher_;
    QSet<QByteArray> seen_;
    bool ready_ = false;
};

QByteArray uniqueText()
{
    return "capture bench " + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
}

// Every copy's latency in milliseconds, per manager, for the summary.
std::map<std::string, std::vector<double>> &samples()
{
    static std::map<std::string, std::vector<double>> all;
    return all;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each iteration: one copy, timed until the manager has it.
void measure(benchmark::State &state, Manager &manager, const std::string &name)
{
    for (auto _ : state) {
        const QByteArray text = uniqueText();
        QElapsedTimer clock;
        clock.start();
        copyWithXclip(text);
        if (!waitUntil([&] { return manager.stored(text); }, 5000)) {
            state.SkipWithError("the copy was not stored within 5 s");
            return;
        }
        const qint64 nanoseconds = clock.nsecsElapsed();
        state.SetIterationTime(double(nanoseconds) / 1e9);
        samples()[name].push_back(double(nanoseconds) / 1e6);
        QThread::msleep(100); // the next copy is a separate one, not part of a burst
    }
    state.counters["p50_ms"] = median(samples()[name]);
}

constexpr int copies = 40;

void BM_CaptureCopyloom(benchmark::State &state)
{
    if (!qEnvironmentVariableIsSet("DISPLAY")) {
        state.SkipWithError("no X display: run under tests/harness");
        return;
    }
    Copyloom copyloom;
    if (!copyloom.ready()) {
        state.SkipWithError("copyloom did not start capturing");
        return;
    }
    measure(state, copyloom, "copyloom");
}

void BM_CaptureCopyQ(benchmark::State &state)
{
    if (!qEnvironmentVariableIsSet("DISPLAY") || !CopyQ::installed()) {
        state.SkipWithError("copyq is not installed or no X display");
        return;
    }
    CopyQ copyq;
    if (!copyq.ready()) {
        state.SkipWithError("copyq did not start");
        return;
    }
    measure(state, copyq, "copyq");
}

} // namespace

BENCHMARK(BM_CaptureCopyloom)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(copies);
BENCHMARK(BM_CaptureCopyQ)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(copies);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ours = median(samples()["copyloom"]);
    const double peer = median(samples()["copyq"]);
    std::printf("capture p50: copyloom %.1f ms", ours);
    if (peer > 0 && ours > 0)
        std::printf(", copyq %.1f ms, copyq/copyloom %.2f", peer, peer / ours);
    std::printf("\n");
    return 0;
}
