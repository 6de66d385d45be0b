#include "core/highlight/highlight_job.h"
#include "core/highlight/highlight_js_runtime.h"

#include "../support/sample_code.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

// Highlighting time for code clips of 1 KiB, 64 KiB and 1 MiB in three grammars, parsed as the
// code view's worker does: a part at a time in highlight.js under Qt's JavaScript engine.

namespace {

HighlightJsRuntime &runtime()
{
    static HighlightJsRuntime instance;
    return instance;
}

void BM_Highlight(benchmark::State &state, const char *grammar, int partLength)
{
    const QString code = codeOfSize(grammar, state.range(0));
    qsizetype runs = 0;
    for (auto _ : state) {
        HighlightJob job(QString::fromLatin1(grammar), code, partLength);
        while (!job.step(runtime())) {
        }
        runs = job.result().runs.size();
    }
    state.SetBytesProcessed(state.iterations() * code.size() * 2);
    state.counters["runs"] = double(runs);
}

} // namespace

#define HIGHLIGHT_SIZES ->Arg(1024)->Arg(64 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond)->Iterations(1)
BENCHMARK_CAPTURE(BM_Highlight, javascript, "javascript", HighlightJob::defaultPartLength) HIGHLIGHT_SIZES;
BENCHMARK_CAPTURE(BM_Highlight, json, "json", HighlightJob::defaultPartLength) HIGHLIGHT_SIZES;
BENCHMARK_CAPTURE(BM_Highlight, python, "python", HighlightJob::defaultPartLength) HIGHLIGHT_SIZES;
// The part length: longer parts copy more of the code at each end of a mode.
BENCHMARK_CAPTURE(BM_Highlight, javascript_parts8k, "javascript", 8192)->Arg(64 * 1024)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
