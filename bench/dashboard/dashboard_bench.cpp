// The dashboard over 100 000 clips, in process: the time from making the page to its first frame
// and to the first frame that shows clips, the memory then, and the frames while the grid and the
// list scroll through the first 25 000 pixels. Needs a display: run it through tests/harness
// (./dev bench does). Uses Qt Quick's software scene graph, as under Xvfb without GL.
#include "core/controls/theme.h"
#include "core/qml/engine_singletons.h"
#include "core/records/clipboard_item.h"
#include "core/state/engine_state.h"
#include "data/local/app_database.h"
#include "data/local/clip_lists.h"
#include "data/local/sqlite_connection.h"
#include "features/shell/dashboard/dashboard_view_model.h"
#include "main/engine_ui.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int clipCount = 100000;
constexpr qreal scrollDistance = 25000;
constexpr qreal scrollStep = 250;

QString databasePath()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("bench.sqlite"));
}

// 100 000 clips of every text kind, a minute apart, written once.
void seedOnce()
{
    static bool seeded = false;
    if (seeded)
        return;
    seeded = true;
    AppDatabase database(databasePath());
    auto &db = database.connection();
    const char *kinds[] = {"plainText", "link", "codeSnippet", "email", "colorCode", "address", "plainText"};
    const char *languages[] = {"python", "javascript", "sql"};
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - qint64(clipCount) * 60000;
    SqlTransaction transaction(db);
    auto insert = db.prepare(QStringLiteral("INSERT INTO clipboard_items_table (id, type, text_content, captured_at, "
                                            "source_app, detected_language, color_hex) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < clipCount; ++i) {
        const QString kind = QString::fromLatin1(kinds[i % 7]);
        QString text;
        std::optional<QString> language;
        std::optional<QString> colour;
        if (kind == QLatin1String("link")) {
            text = QStringLiteral("https://example.com/articles/%1").arg(i);
        } else if (kind == QLatin1String("codeSnippet")) {
            text = QStringLiteral("def handler_%1(event):\n    total = sum(x * 2 for x in event.items)\n    return total\n").arg(i);
            language = QString::fromLatin1(languages[i % 3]);
        } else if (kind == QLatin1String("colorCode")) {
            text = QStringLiteral("#%1").arg(i % 0xFFFFFF, 6, 16, QLatin1Char('0'));
            colour = text;
        } else if (kind == QLatin1String("email")) {
            text = QStringLiteral("person%1@example.com").arg(i);
        } else {
            text = QStringLiteral("clip %1 %2").arg(i).arg(QString(60 + i % 200, u'x'));
        }
        insert.bind({newRecordId(), kind, text, start + qint64(i) * 60000, QStringLiteral("Editor"), language, colour});
        insert.run();
        insert.reset();
    }
    transaction.commit();
}

double residentMiB()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression line(QStringLiteral("^VmRSS:\\s+(\\d+) kB"), QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(file.readAll())).captured(1).toDouble() / 1024.0;
}

// The page over the seeded database in a 1280×800 window; link previews are never fetched.
class Page
{
public:
    Page()
    {
        prepareQmlEngine(engine);
        EngineSingletons::provide(&engine, &theme);
        lists = std::make_unique<ClipLists>(database);
        DashboardViewModel::Services services;
        services.database = &database;
        services.boards = lists->boards();
        services.trashedBoards = lists->trashedBoards();
        services.boardCounts = lists->boardCounts();
        services.todayCount = lists->todayCount();
        services.state = &state;
        services.theme = &theme;
        services.pageSize = lists->pageLimit();
        viewModel = std::make_unique<DashboardViewModel>(services);
        window.resize(1280, 800);
    }
    ~Page() { delete root; }

    // Makes the page and shows it; the times (ms) to its first frame and to the first with clips.
    std::pair<double, double> open()
    {
        QElapsedTimer clock;
        clock.start();
        double firstFrame = -1;
        double firstClips = -1;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
            if (firstFrame < 0)
                firstFrame = clock.nsecsElapsed() / 1e6;
            if (firstClips < 0 && viewModel->listState() == QLatin1String("ready"))
                firstClips = clock.nsecsElapsed() / 1e6;
        });
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Copyloom/Dashboard/CopyloomApp.qml")));
        root = component.createWithInitialProperties({{"viewModel", QVariant::fromValue(viewModel.get())}});
        if (auto *item = qobject_cast<QQuickItem *>(root)) {
            item->setParentItem(window.contentItem());
            item->setSize(window.size());
        }
        window.show();
        while (firstClips < 0 && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QObject::disconnect(&window, &QQuickWindow::frameSwapped, &window, nullptr);
        return {firstFrame, firstClips};
    }

    // Scrolls the grid or the list down, one frame per step; the slowest and the mean frame (ms).
    std::pair<double, double> scroll(const char *viewName, bool fromTop = false)
    {
        auto *view = root->findChild<QQuickItem *>(QString::fromLatin1(viewName));
        if (!view)
            return {-1, -1};
        if (fromTop)
            view->setProperty("contentY", 0);
        double slowest = 0;
        double total = 0;
        int frames = 0;
        for (qreal y = scrollStep; y <= scrollDistance; y += scrollStep) {
            QElapsedTimer frame;
            frame.start();
            bool swapped = false;
            auto c = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { swapped = true; });
            view->setProperty("contentY", y);
            while (!swapped && frame.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            // Delegates scrolled out are deleted later; an application's event loop does that
            // between frames, processEvents() called from outside any loop never does.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QObject::disconnect(c);
            const double ms = frame.nsecsElapsed() / 1e6;
            slowest = std::max(slowest, ms);
            total += ms;
            ++frames;
        }
        return {slowest, total / frames};
    }

    AppDatabase database{databasePath()};
    Theme theme{nullptr};
    EngineState state;
    std::unique_ptr<ClipLists> lists;
    std::unique_ptr<DashboardViewModel> viewModel;
    QQmlEngine engine;
    QQuickWindow window;
    QObject *root = nullptr;
};

void BM_DashboardOpens(benchmark::State &state)
{
    seedOnce();
    for (auto _ : state) {
        Page page;
        const double before = residentMiB();
        const auto [firstFrame, firstClips] = page.open();
        state.SetIterationTime(firstClips / 1000.0);
        state.counters["first_frame_ms"] = firstFrame;
        state.counters["first_clips_ms"] = firstClips;
        state.counters["page_rss_growth_MiB"] = residentMiB() - before;
        state.counters["process_rss_MiB"] = residentMiB();
    }
}
BENCHMARK(BM_DashboardOpens)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DashboardScrolls(benchmark::State &state, bool grid)
{
    seedOnce();
    for (auto _ : state) {
        Page page;
        page.viewModel->setGridMode(grid);
        page.open();
        const auto [slowest, mean] = page.scroll(grid ? "clipGrid" : "clipList");
        state.SetIterationTime(mean / 1000.0);
        state.counters["slowest_frame_ms"] = slowest;
        state.counters["mean_frame_ms"] = mean;
        state.counters["clips_loaded"] = page.viewModel->clipCount();
        state.counters["process_rss_MiB"] = residentMiB();
        // What of that the page still holds (JavaScript garbage collected, freed heap handed back),
        // and again after the same way scrolled once more: a page that keeps what scrolled by grows.
        const auto held = [&] {
            page.engine.collectGarbage();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            malloc_trim(0);
            return residentMiB();
        };
        state.counters["held_rss_MiB"] = held();
        page.scroll(grid ? "clipGrid" : "clipList", true);
        state.counters["held_after_second_pass_MiB"] = held();
    }
}
BENCHMARK_CAPTURE(BM_DashboardScrolls, grid, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_DashboardScrolls, list, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
