#include "features/clipboard/services/type_detector.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <array>

// Classification of everyday copies, and of 10 MiB texts built to make patterns backtrack.

namespace {

const QStringList &everydayCopies()
{
    static const QStringList copies = {
        "Meeting moved to Thursday at 3pm, see you there.",
        "https://www.example.com/articles/2024/05/some-long-article-title?ref=newsletter",
        "someone@example.com",
        "+1 (415) 555-2671",
        "1600 Amphitheatre Parkway, Mountain View, CA 94043",
        "#1E90FF",
        "rgb(30, 144, 255)",
        "4111 1111 1111 1111",
        "ghp_aZ3kP9qL2mX7vB1nR8tY4wC6hJ0dF5gS2eU7",
        "password: correct horse battery staple",
        "git commit -m \"Fix the build\" && git push",
        "const add = (a, b) => {\n  return a + b;\n};\n\nmodule.exports = { add };\n",
        "def greet(name):\n    print(f\"Hello {name}\")\n    return name\n",
        "SELECT id, name\n    FROM users\n    WHERE active = 1\n    ORDER BY name;",
        "{\n    \"name\": \"copyloom\",\n    \"version\": \"1.0.0\"\n}",
        "The quick brown fox jumps over the lazy dog. It is the one that is on the hill, and it is not "
        "the fox from the story with the bear, which was by far the more famous of the two.",
        "localhost:8080/api/v1/items",
        "report-final-v3.pdf",
        "Thanks!",
        "DATABASE_URL=postgres://user@localhost/app",
    };
    return copies;
}

void BM_EverydayCopies(benchmark::State &state)
{
    const QStringList &copies = everydayCopies();
    for (auto _ : state) {
        for (const QString &text : copies)
            benchmark::DoNotOptimize(TypeDetector::detect(text));
    }
    state.SetItemsProcessed(state.iterations() * copies.size());
}
BENCHMARK(BM_EverydayCopies);

constexpr qsizetype tenMiB = 10 * 1024 * 1024;

QString fill(const QString &piece, const QString &tail = {})
{
    QString text;
    text.reserve(tenMiB);
    while (text.size() + piece.size() + tail.size() <= tenMiB)
        text += piece;
    return text + tail;
}

// Each text is built only when its benchmark runs: together they take hundreds of megabytes.
struct Adversarial
{
    const char *name;
    QString (*make)();
};

const std::array adversarialTexts = {
    Adversarial{"digits", [] { return fill("7"); }},
    Adversarial{"digits_and_blanks", [] { return fill("1 2 3 4 5 6 7 8 9 0 "); }},
    Adversarial{"zero_card_groups", [] { return fill("0000 "); }},
    Adversarial{"words_before_street_suffix", [] { return "1 " + fill("abc ", "Street"); }},
    Adversarial{"words_without_suffix", [] { return "1 " + fill("abc ", "7"); }},
    Adversarial{"hashes", [] { return fill("#"); }},
    Adversarial{"hash_comments", [] { return fill("x # "); }},
    Adversarial{"braces", [] { return fill("{"); }},
    Adversarial{"one_huge_line", [] { return fill("class a function b let c := "); }},
    Adversarial{"many_short_lines", [] { return fill("ab:\n"); }},
    Adversarial{"blank_lines", [] { return "x\n" + fill(" \n", "@x"); }},
    Adversarial{"labelled_lines", [] { return fill("street:\n"); }},
    Adversarial{"host_labels", [] { return fill("a.", "com"); }},
    Adversarial{"letters", [] { return fill("a"); }},
    Adversarial{"password_keys", [] { return fill("password="); }},
    Adversarial{"word_hyphen_run", [] { return "{" + fill("a-", "};"); }},
};

void BM_Adversarial(benchmark::State &state)
{
    const Adversarial &entry = adversarialTexts[size_t(state.range(0))];
    const QString text = entry.make();
    state.SetLabel(entry.name);
    for (auto _ : state)
        benchmark::DoNotOptimize(TypeDetector::detect(text));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_Adversarial)->DenseRange(0, int(adversarialTexts.size()) - 1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
