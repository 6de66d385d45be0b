// Sync merge speed: one download of 10 000 records that are all new to this computer, decoded
// from the channel and stored. The host's answer is made once and sent through the real
// messenger and codec; each run merges into an empty database.
#include "bridge/method_channel.h"
#include "data/local/app_database.h"
#include "data/local/clipboard_dao.h"
#include "features/sync/icloud_sync_service.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

bridge::ValueList remoteRecords(int n)
{
    bridge::ValueList records;
    records.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        records.emplace_back(bridge::ValueMap{
            {QStringLiteral("id"), QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'))},
            {QStringLiteral("type"), i % 7 == 0 ? "codeSnippet" : "plainText"},
            {QStringLiteral("textContent"), QStringLiteral("remote clip %1 %2").arg(i).arg(QString(60, u'x'))},
            {QStringLiteral("capturedAt"), qint64(1765800000000LL) + i},
            {QStringLiteral("isPinned"), qint64(i % 50 == 0)},
            {QStringLiteral("isDeleted"), 0},
            {QStringLiteral("sourceApp"), "org.example.Editor"},
            {QStringLiteral("modifiedAt"), qint64(1765800000000LL) + i}});
    return records;
}

void BM_MergeNewRecords(benchmark::State &state)
{
    const int n = int(state.range(0));
    const bridge::Value answer = remoteRecords(n);
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh engine each run: its first download asks for everything.
        bridge::Messenger messenger;
        bridge::MethodChannel host(&messenger, bridge::Messenger::Side::Host, QStringLiteral("com.snipwell/icloudSync"));
        host.setMethodCallHandler([&answer](const bridge::MethodCall &, bridge::MethodChannel::Responder respond) {
            respond(bridge::MethodResult::success(answer));
        });
        QTemporaryDir dir;
        auto database = std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("clips.sqlite")));
        database->clipboardDao().getAllIds(); // opened and migrated before the clock runs
        state.ResumeTiming();
        const int imported = QCoro::waitFor(ICloudSyncService(&messenger).downloadAndMerge(database->clipboardDao()));
        if (imported != n)
            state.SkipWithError("not every record was imported");
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MergeNewRecords)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
