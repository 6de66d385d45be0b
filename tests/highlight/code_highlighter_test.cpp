/*
 * Tests CodeHighlighter, which parses code on a worker thread. highlight returns null while a
 * parse is pending, emits ready(language, code) when it finishes, and after that answers from its
 * cache. Language names are matched without regard to case and are reported in lower case. Unknown
 * languages come back at once as a single plain run, and nothing is cached for them.
 */
#include "core/highlight/code_highlighter.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Appends whole units until the size is reached, so the result can exceed size by less than one
// unit.
QString repeatedTo(const QString &unit, qsizetype size)
{
    QString code;
    code.reserve(size + unit.size());
    while (code.size() < size)
        code += unit;
    return code;
}

TEST(CodeHighlighter, ParsesOffTheCallersThreadAndThenAnswersFromTheCache)
{
    CodeHighlighter highlighter;
    QSignalSpy ready(&highlighter, &CodeHighlighter::ready);
    const QString code = "x = [1, 2]";
    EXPECT_FALSE(highlighter.highlight("Python", code));
    // The same code under another spelling of the language does not start a second parse; the 50
    // ms wait below confirms that only one ready was sent.
    EXPECT_FALSE(highlighter.highlight("python", code)); // asked once, announced once
    ASSERT_TRUE(ready.wait(60000));
    // The signal carries the lower-cased language name and the code as given.
    EXPECT_EQ(ready.first(), (QVariantList{"python", code}));

    const HighlightedCodePtr result = highlighter.highlight("PYTHON", code);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->code, code);
    EXPECT_EQ(result->scopes, QStringList{"number"});
    // All three spellings share a single cache entry.
    EXPECT_EQ(highlighter.cache().size(), 1);
    QTest::qWait(50);
    EXPECT_EQ(ready.size(), 1);
}

TEST(CodeHighlighter, UnknownLanguagesComeBackPlainAtOnce)
{
    CodeHighlighter highlighter;
    // An empty language name counts as unknown, too.
    for (const char *language : {"Unknown", "", "Kotlin"}) {
        const HighlightedCodePtr result = highlighter.highlight(language, "fun main() = 1");
        ASSERT_TRUE(result) << language;
        ASSERT_EQ(result->runs.size(), 1);
        // Scope -1 marks the run as having no scope, so it is drawn plain.
        EXPECT_EQ(result->runs.first().scope, -1);
    }
    EXPECT_EQ(highlighter.cache().size(), 0);
}

TEST(CodeHighlighter, AShortClipIsNotHeldUpBehindALongOne)
{
    CodeHighlighter highlighter(nullptr, 128, 4096);
    QStringList order;
    QObject::connect(&highlighter, &CodeHighlighter::ready, [&](const QString &, const QString &code) {
        order << (code.size() > 1000 ? "long" : "short");
    });
    // Roughly 64 KiB of JSON is queued first, and the 20 ms wait lets its parse start before the
    // short clip arrives.
    EXPECT_FALSE(highlighter.highlight("JSON", repeatedTo("{\"key\": [1, 2, true]},\n", 64 * 1024)));
    QTest::qWait(20);
    EXPECT_FALSE(highlighter.highlight("JSON", "[1, 2]"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 2; }, 240000));
    EXPECT_EQ(order, (QStringList{"short", "long"}));
}

TEST(CodeHighlighter, AMebibyteOfCodeLeavesTheCallersThreadResponsive)
{
    CodeHighlighter highlighter;
    const QString code = repeatedTo("def area(r: float) -> float:\n    \"\"\"Circle.\"\"\"\n    return 3.14159 * r ** 2  # pi\n\n", 1024 * 1024);

    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    // Every 10 ms tick records the longest gap since the previous tick, which shows whether this
    // thread's event loop ever stalled.
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    });
    QSignalSpy ready(&highlighter, &CodeHighlighter::ready);
    clock.start();
    ticker.start();
    EXPECT_FALSE(highlighter.highlight("Python", code));
    ASSERT_TRUE(ready.wait(280000));
    ticker.stop();

    // Parsing runs on the worker: the event loop here kept turning the whole time. A parse on
    // this thread would stop it for the many seconds the parse takes.
    EXPECT_LT(longestGap, 1000) << "the event loop stood still for " << longestGap << " ms";
    const HighlightedCodePtr result = highlighter.highlight("Python", code);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->code.size(), code.size());
    // The whole mebibyte was parsed into more than ten thousand runs.
    EXPECT_GT(result->runs.size(), 10000);
}

} // namespace
