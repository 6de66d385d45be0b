// The app's memory while idle with 10 000 clips, with the dashboard shown and after its window was
// closed, for Qt Quick's software scene graph and for its OpenGL path (Mesa's software GL under
// Xvfb); and its memory with the dashboard shown over five clips of 9 MB each against five small
// clips, which must stay within 50 MB of each other. Needs a display with a window manager: run it
// through tests/harness (./dev bench does).
#include "data/local/app_database.h"
#include "data/local/sqlite_connection.h"
#include "core/records/clipboard_item.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include <unistd.h>

namespace {

constexpr int clipCount = 10000;
constexpr int settleMs = 4000;

using Seed = std::function<void(SqliteConnection &)>;

// A home of its own whose database the seed fills; a home is seeded once per name.
QTemporaryDir &seededHome(const QString &name, const Seed &seed)
{
    static std::map<QString, std::unique_ptr<QTemporaryDir>> homes;
    auto &home = homes[name];
    if (home)
        return *home;
    home = std::make_unique<QTemporaryDir>();
    QDir().mkpath(home->filePath(QStringLiteral("data/copyloom/snipwell_db")));
    AppDatabase database(home->filePath(QStringLiteral("data/copyloom/snipwell_db/snipwell.sqlite")));
    auto &db = database.connection();
    SqlTransaction transaction(db);
    seed(db);
    transaction.commit();
    return *home;
}

// clipCount clips of every text kind.
void manyClips(SqliteConnection &db)
{
    const char *kinds[] = {"plainText", "link", "codeSnippet", "email", "colorCode", "address", "password"};
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - qint64(clipCount) * 60000;
    auto insert = db.prepare(QStringLiteral(
        "INSERT INTO clipboard_items_table (id, type, text_content, captured_at, source_app) VALUES (?, ?, ?, ?, ?)"));
    for (int i = 0; i < clipCount; ++i) {
        insert.bind({newRecordId(), QString::fromLatin1(kinds[i % 7]),
                     QStringLiteral("clip %1 %2").arg(i).arg(QString(60 + i % 200, u'x')), start + qint64(i) * 60000,
                     QStringLiteral("Editor")});
        insert.run();
        insert.reset();
    }
}

// Five plain-text clips of the given length, each of its own letter.
Seed fiveClips(qsizetype length)
{
    return [length](SqliteConnection &db) {
        const qint64 start = QDateTime::currentMSecsSinceEpoch() - 5 * 60000;
        auto insert = db.prepare(QStringLiteral(
            "INSERT INTO clipboard_items_table (id, type, text_content, captured_at, source_app) VALUES (?, ?, ?, ?, ?)"));
        for (int i = 0; i < 5; ++i) {
            QString text = QStringLiteral("clip %1 ").arg(i);
            text += QString(length - text.size(), QChar(u'a' + i));
            insert.bind({newRecordId(), QStringLiteral("plainText"), text, start + i * 60000, QStringLiteral("Editor")});
            insert.run();
            insert.reset();
        }
    };
}

// Resident and proportional set size of a process, in MiB.
std::pair<double, double> memoryOf(qint64 pid)
{
    auto field = [](const QString &path, const QString &name) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 0.0;
        const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(name), QRegularExpression::MultilineOption);
        return line.match(QString::fromLatin1(file.readAll())).captured(1).toDouble() / 1024.0;
    };
    return {field(QStringLiteral("/proc/%1/status").arg(pid), QStringLiteral("VmRSS")),
            field(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), QStringLiteral("Pss"))};
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The app started over a home, with its dashboard shown; stopped when this goes.
class RunningApp
{
public:
    RunningApp(const QTemporaryDir &home, const char *backend)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        if (QByteArray(backend) == "opengl") {
            env.insert(QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
            env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        } else {
            env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        }
        app_.setProcessEnvironment(env);
        app_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app_.start(QStringLiteral(COPYLOOM_BINARY), {});
        if (!app_.waitForStarted())
            return;
        for (int i = 0; i < 300 && window_.isEmpty(); ++i) {
            QThread::msleep(100);
            window_ = run(QStringLiteral("xdotool"),
                          {"search", "--onlyvisible", "--all", "--pid", QString::number(app_.processId()), "--name", "^Copyloom$"})
                          .section(QLatin1Char('\n'), 0, 0);
        }
        QThread::msleep(settleMs);
    }
    ~RunningApp()
    {
        app_.terminate();
        if (!app_.waitForFinished(5000))
            app_.kill();
        app_.waitForFinished(5000);
    }
    bool started() const { return app_.state() == QProcess::Running; }
    const QString &window() const { return window_; }
    qint64 pid() const { return app_.processId(); }

    // Seconds of processor time the process has used so far.
    double cpuSeconds() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        // Fields after the command name, which is in parentheses and may hold blanks.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 12 ? double(fields[11].toLongLong() + fields[12].toLongLong()) / sysconf(_SC_CLK_TCK) : 0;
    }

private:
    QProcess app_;
    QString window_;
};

void BM_IdleMemory(benchmark::State &state, const char *backend)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no display: run through tests/harness");
        return;
    }
    const QTemporaryDir &home = seededHome(QStringLiteral("many"), manyClips);
    for (auto _ : state) {
        RunningApp app(home, backend);
        if (!app.started()) {
            state.SkipWithError("copyloom did not start");
            return;
        }
        const auto shown = memoryOf(app.pid());
        if (!app.window().isEmpty()) {
            run(QStringLiteral("xdotool"), {"windowactivate", "--sync", app.window()});
            run(QStringLiteral("xdotool"), {"key", "alt+F4"});
        }
        QThread::msleep(settleMs);
        const auto closed = memoryOf(app.pid());
        state.counters["shown_rss_MiB"] = shown.first;
        state.counters["shown_pss_MiB"] = shown.second;
        state.counters["closed_rss_MiB"] = closed.first;
        state.counters["closed_pss_MiB"] = closed.second;
        state.counters["window_found"] = app.window().isEmpty() ? 0 : 1;
    }
}

// Resident memory with the dashboard shown, per clip size, for the summary line.
std::map<qsizetype, double> &shownByLength()
{
    static std::map<qsizetype, double> shown;
    return shown;
}

// The app with its dashboard shown over five clips of the given length.
void BM_FiveClipsMemory(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no display: run through tests/harness");
        return;
    }
    const qsizetype length = state.range(0);
    const QTemporaryDir &home = seededHome(QStringLiteral("five-%1").arg(length), fiveClips(length));
    for (auto _ : state) {
        RunningApp app(home, "software");
        if (!app.started() || app.window().isEmpty()) {
            state.SkipWithError("copyloom did not show its window");
            return;
        }
        const auto shown = memoryOf(app.pid());
        shownByLength()[length] = shown.first;
        state.counters["shown_rss_MiB"] = shown.first;
        state.counters["shown_pss_MiB"] = shown.second;
        state.counters["cpu_s"] = app.cpuSeconds();
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_IdleMemory, software, "software")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_IdleMemory, opengl, "opengl")->Iterations(1)->Unit(benchmark::kSecond);
// Small clips of 100 characters against clips of 9 MB (one byte per character in the database).
BENCHMARK(BM_FiveClipsMemory)->Arg(100)->Arg(9 * 1000 * 1000)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto &shown = shownByLength();
    if (shown.size() == 2)
        std::printf("five 9 MB clips use %.1f MiB more than five small ones (limit 50 MB = 47.7 MiB)\n",
                    shown.rbegin()->second - shown.begin()->second);
    return 0;
}
