// Clip store speed at 10 000, 100 000 and 1 000 000 clips: insert with the duplicate check,
// search (through the index and by reading every row), the first page of the dashboard list and
// the board counts; and what a list of very large clips holds.
#include "data/local/app_database.h"
#include "data/local/board_dao.h"
#include "data/local/clipboard_dao.h"
#include "data/local/sqlite_connection.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

#include <unistd.h>

namespace {

QTemporaryDir &fixtureDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A database of n clips spread over 20 boards, built once per size with raw inserts in one
// transaction. About one clip in a hundred is trashed.
AppDatabase &fixture(int n)
{
    static std::map<int, std::unique_ptr<AppDatabase>> databases;
    auto &database = databases[n];
    if (database)
        return *database;
    database = std::make_unique<AppDatabase>(fixtureDir().filePath(QStringLiteral("clips-%1.sqlite").arg(n)));
    auto &db = database->connection();
    const QStringList words = {"alpha", "lorem", "ipsum", "kernel", "invoice", "meeting", "https://example.org/page",
                               "function", "address", "colour", "password", "notes"};
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - qint64(n) * 60000;
    SqlTransaction transaction(db);
    auto insert = db.prepare(QStringLiteral(
        "INSERT INTO clipboard_items_table (id, type, text_content, captured_at, board_id, source_app, deleted_at, tags) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < n; ++i) {
        const QString text = QStringLiteral("clip %1 %2 %3 %4").arg(i).arg(words[i % words.size()], words[(i / 7) % words.size()],
                                                                        QString(40, u'x'));
        insert.bind({newRecordId(), i % 9 == 0 ? "link" : "plainText", text, start + qint64(i) * 60000,
                     i % 3 == 0 ? SqlValue(QStringLiteral("board-%1").arg(i % 20)) : SqlValue(),
                     QStringLiteral("Editor"), i % 100 == 0 ? SqlValue(start) : SqlValue(),
                     i % 5 == 0 ? SqlValue(QStringLiteral("work,notes")) : SqlValue()});
        insert.run();
        insert.reset();
    }
    transaction.commit();
    return *database;
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

void BM_InsertWithDuplicateCheck(benchmark::State &state)
{
    auto &database = fixture(int(state.range(0)));
    auto &clips = database.clipboardDao();
    // Every text is new, across the runs the library makes, so each one is really inserted.
    static int next = 0;
    for (auto _ : state) {
        auto item = ClipboardItem::create(ClipboardItemType::plainText,
                                          {.textContent = QStringLiteral("benchmark text %1").arg(next++)});
        benchmark::DoNotOptimize(clips.insertItem(item));
    }
    // Untimed once the loop ends: the other benchmarks read the fixture at its own size.
    database.connection().execute(
        QStringLiteral("DELETE FROM clipboard_items_table WHERE text_content LIKE 'benchmark text %'"));
}
BENCHMARK(BM_InsertWithDuplicateCheck)->Apply(sizes);

void BM_SearchItems(benchmark::State &state, const char *query)
{
    auto &clips = fixture(int(state.range(0))).clipboardDao();
    for (auto _ : state) {
        auto found = clips.searchItems(QString::fromUtf8(query));
        benchmark::DoNotOptimize(found);
    }
}
// Few hits: the trigram index gives a handful of candidates. Many hits (one clip in six): the
// newest clips are walked by capture time until 200 are found.
BENCHMARK_CAPTURE(BM_SearchItems, few_hits, "clip 12345 ")->Apply(sizes);
BENCHMARK_CAPTURE(BM_SearchItems, many_hits, "invoice")->Apply(sizes);

// The rule itself, reading every row: what the search took before the index.
void BM_SearchItemsByScan(benchmark::State &state, const char *query)
{
    auto &clips = fixture(int(state.range(0))).clipboardDao();
    for (auto _ : state) {
        auto found = clips.searchItemsByScan(QString::fromUtf8(query));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK_CAPTURE(BM_SearchItemsByScan, few_hits, "clip 12345 ")->Apply(sizes);
BENCHMARK_CAPTURE(BM_SearchItemsByScan, many_hits, "invoice")->Apply(sizes);

// A list over five clips of 9 MB each: the list holds only the start of each text. Reports the
// bytes of text the list holds and the process's resident memory after the first read.
void BM_ListOfLargeClips(benchmark::State &state)
{
    static std::unique_ptr<AppDatabase> database;
    if (!database) {
        database = std::make_unique<AppDatabase>(fixtureDir().filePath(QStringLiteral("large.sqlite")));
        for (int i = 0; i < 5; ++i) {
            database->clipboardDao().insertItem(ClipboardItem::create(
                ClipboardItemType::plainText, {.textContent = QString(9 * 1024 * 1024, QChar(u'a' + i))}));
        }
    }
    qint64 held = 0;
    for (auto _ : state) {
        const auto list = database->clipboardDao().watchAllItems(500)->value();
        held = 0;
        for (const auto &item : list)
            held += item.textContent->size() * qint64(sizeof(QChar));
        benchmark::DoNotOptimize(held);
    }
    state.counters["held_text_bytes"] = double(held);
    state.counters["resident_mib"] = double(residentBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ListOfLargeClips)->Unit(benchmark::kMillisecond);

void BM_WatchAllItems500(benchmark::State &state)
{
    auto &clips = fixture(int(state.range(0))).clipboardDao();
    for (auto _ : state) {
        auto page = clips.watchAllItems(500);
        benchmark::DoNotOptimize(page->value());
    }
}
BENCHMARK(BM_WatchAllItems500)->Apply(sizes);

void BM_WatchBoardCounts(benchmark::State &state)
{
    auto &boards = fixture(int(state.range(0))).boardDao();
    for (auto _ : state) {
        auto counts = boards.watchBoardCounts();
        benchmark::DoNotOptimize(counts->value());
    }
}
BENCHMARK(BM_WatchBoardCounts)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
