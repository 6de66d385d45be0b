#include "core/highlight/highlight_job.h"
#include "core/highlight/highlight_js_runtime.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

// Highlighting time for code clips of 1 KiB, 64 KiB and 1 MiB in three grammars, parsed as the
// code view's worker does: a part at a time in highlight.js under Qt's JavaScript engine.

namespace {

QString codeOfSize(const char *grammar, qsizetype size)
{
    const QString unit = QString::fromUtf8(
        qstrcmp(grammar, "javascript") == 0
            ? "function add(a, b) {\n  return a + b; // sum\n}\nconst s = `x ${add(1, 2)}`;\n/* note\n   two lines */\n"
        : qstrcmp(grammar, "json") == 0
            ? "  {\"name\": \"value\", \"list\": [1, 2.5, true, null], \"nested\": {\"k\": \"v\"}},\n"
            : "def area(r: float) -> float:\n    \"\"\"Circle.\"\"\"\n    return 3.14159 * r ** 2  # pi r squared\n\n");
    QString code;
    code.reserve(size + unit.size());
    while (code.size() < size)
        code += unit;
    code.truncate(code.lastIndexOf(u'\n', size - 1) + 1);
    return code;
}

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
