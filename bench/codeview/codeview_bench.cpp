#include "core/controls/code_lines.h"
#include "core/controls/theme.h"
#include "core/highlight/code_highlighter.h"
#include "core/qml/engine_singletons.h"
#include "main/engine_ui.h"

#include "../support/sample_code.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <memory>

// The code view in a shown window, from the moment its code is set: when the plain text is first
// on screen, when it is first drawn in colour, and the longest the event loop stood still
// meanwhile. Each run has a new QML engine, so its highlighter
// starts cold (worker thread, highlight.js and the grammar loaded on first use). Run without
// --backend, the benchmark runs itself once per scene graph backend: software and OpenGL.

namespace {

struct Timings
{
    double plainMs = -1;
    double colouredMs = -1;
    double longestStallMs = 0;
    bool software = false; // the scene graph the window really drew with
};

Timings showOnce(const QString &language, const QString &code)
{
    Theme theme(nullptr);
    CodeHighlighter highlighter;
    QQmlEngine engine;
    prepareQmlEngine(engine);
    EngineSingletons::provide(&engine, &theme);
    EngineSingletons::provide(&engine, &highlighter);
    QQuickWindow window;
    window.resize(900, 700);
    window.show();
    QElapsedTimer wait;
    wait.start();
    while (!window.isExposed() && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    Timings timings;
    timings.software = window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    QElapsedTimer clock;
    qint64 lastTurn = 0;
    QTimer ticker;
    ticker.setInterval(2);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        timings.longestStallMs = std::max(timings.longestStallMs, double(clock.elapsed() - lastTurn));
        lastTurn = clock.elapsed();
    });

    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Copyloom/Controls/SyntaxHighlightedCode.qml")));
    if (!component.isReady())
        qFatal("%s", qPrintable(component.errorString()));
    clock.start();
    ticker.start();
    std::unique_ptr<QObject> view(component.createWithInitialProperties(
        {{QStringLiteral("code"), code}, {QStringLiteral("language"), language}, {QStringLiteral("selectable"), true}}));
    auto *item = qobject_cast<QQuickItem *>(view.get());
    item->setParentItem(window.contentItem());
    item->setSize(window.size());
    auto *lines = view->findChild<CodeLines *>();
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, view.get(),
        [&] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            if (timings.plainMs < 0)
                timings.plainMs = now;
            if (timings.colouredMs < 0 && lines->highlighted())
                timings.colouredMs = now;
        },
        Qt::QueuedConnection);
    // A coloured view draws again only when its colours came.
    QObject::connect(lines, &CodeLines::highlightedChanged, &window, &QQuickWindow::update);
    while (timings.colouredMs < 0 && clock.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ticker.stop();
    return timings;
}

void BM_CodeView(benchmark::State &state, const char *language)
{
    const QString code = codeOfSize(language, state.range(0));
    Timings timings;
    for (auto _ : state)
        timings = showOnce(QString::fromLatin1(language), code);
    state.counters["plain_ms"] = timings.plainMs;
    state.counters["coloured_ms"] = timings.colouredMs;
    state.counters["longest_stall_ms"] = timings.longestStallMs;
    state.SetLabel(timings.software ? "software" : "opengl");
}

#define VIEW_SIZES ->Arg(1024)->Arg(64 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond)->Iterations(1)
BENCHMARK_CAPTURE(BM_CodeView, json, "json") VIEW_SIZES;
BENCHMARK_CAPTURE(BM_CodeView, python, "python") VIEW_SIZES;

// Runs this program once per backend, passing the other arguments on.
int runPerBackend(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    int status = 0;
    for (const char *backend : {"software", "opengl"}) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(app.applicationFilePath(), QStringList{QStringLiteral("--backend=") + QLatin1String(backend)} + arguments);
        run.waitForFinished(-1);
        status = std::max(status, run.exitCode());
    }
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QString backend;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (qstrncmp(argv[i], "--backend=", 10) == 0)
            backend = QString::fromLatin1(argv[i] + 10);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (backend.isEmpty())
        return runPerBackend(argc, argv);
    QQuickWindow::setGraphicsApi(backend == QLatin1String("software") ? QSGRendererInterface::Software
                                                                       : QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
