// The app's memory while idle with 10 000 clips, with the dashboard shown and after its window was
// closed, for Qt Quick's software scene graph and for its OpenGL path (Mesa's software GL under
// Xvfb). Needs a display with a window manager: run it through tests/harness (./dev bench does).
#include "data/local/app_database.h"
#include "data/local/sqlite_connection.h"
#include "core/records/clipboard_item.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

constexpr int clipCount = 10000;
constexpr int settleMs = 4000;

// A home whose database holds clipCount clips of every text kind.
QTemporaryDir &seededHome()
{
    static QTemporaryDir home;
    static bool seeded = false;
    if (seeded)
        return home;
    seeded = true;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    AppDatabase database(AppDatabase::defaultPath());
    auto &db = database.connection();
    const char *kinds[] = {"plainText", "link", "codeSnippet", "email", "colorCode", "address", "password"};
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - qint64(clipCount) * 60000;
    SqlTransaction transaction(db);
    auto insert = db.prepare(QStringLiteral(
        "INSERT INTO clipboard_items_table (id, type, text_content, captured_at, source_app) VALUES (?, ?, ?, ?, ?)"));
    for (int i = 0; i < clipCount; ++i) {
        insert.bind({newRecordId(), QString::fromLatin1(kinds[i % 7]),
                     QStringLiteral("clip %1 %2").arg(i).arg(QString(60 + i % 200, u'x')), start + qint64(i) * 60000,
                     QStringLiteral("Editor")});
        insert.run();
        insert.reset();
    }
    transaction.commit();
    return home;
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

void BM_IdleMemory(benchmark::State &state, const char *backend)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no display: run through tests/harness");
        return;
    }
    QTemporaryDir &home = seededHome();
    for (auto _ : state) {
        QProcess app;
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
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(COPYLOOM_BINARY), {});
        if (!app.waitForStarted()) {
            state.SkipWithError("copyloom did not start");
            return;
        }
        QString window;
        for (int i = 0; i < 100 && window.isEmpty(); ++i) {
            QThread::msleep(100);
            window = run(QStringLiteral("xdotool"),
                         {"search", "--onlyvisible", "--pid", QString::number(app.processId()), "--name", "^Copyloom$"})
                         .section(QLatin1Char('\n'), 0, 0);
        }
        QThread::msleep(settleMs);
        const auto shown = memoryOf(app.processId());
        if (!window.isEmpty()) {
            run(QStringLiteral("xdotool"), {"windowactivate", "--sync", window});
            run(QStringLiteral("xdotool"), {"key", "alt+F4"});
        }
        QThread::msleep(settleMs);
        const auto closed = memoryOf(app.processId());
        app.terminate();
        app.waitForFinished(5000);
        state.counters["shown_rss_MiB"] = shown.first;
        state.counters["shown_pss_MiB"] = shown.second;
        state.counters["closed_rss_MiB"] = closed.first;
        state.counters["closed_pss_MiB"] = closed.second;
        state.counters["window_found"] = window.isEmpty() ? 0 : 1;
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_IdleMemory, software, "software")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_IdleMemory, opengl, "opengl")->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
