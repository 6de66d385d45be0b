#include "core/highlight/highlight_cache.h"

#include <gtest/gtest.h>

namespace {

HighlightCache::Key key(int i)
{
    return {QStringLiteral("json"), QString::number(i)};
}

HighlightedCodePtr value(const QString &code)
{
    return std::make_shared<const HighlightedCode>(HighlightedCode::plain(code));
}

TEST(HighlightCache, AFullCacheDropsTheOldestInsertedEntry)
{
    HighlightCache cache;
    for (int i = 0; i < 128; ++i)
        cache.insert(key(i), value(QString::number(i)));
    ASSERT_EQ(cache.size(), 128);
    // Reading an entry does not make it younger: the order is by insertion.
    ASSERT_TRUE(cache.find(key(0)));

    cache.insert(key(128), value("128"));
    EXPECT_EQ(cache.size(), 128);
    EXPECT_FALSE(cache.find(key(0)));
    EXPECT_TRUE(cache.find(key(1)));
    EXPECT_TRUE(cache.find(key(128)));

    cache.insert(key(129), value("129"));
    EXPECT_FALSE(cache.find(key(1)));
    EXPECT_TRUE(cache.find(key(2)));
}

TEST(HighlightCache, KeysTellGrammarsApartAndReplacingAnEntryKeepsOneCopy)
{
    HighlightCache cache(2);
    cache.insert({"json", "1"}, value("json"));
    cache.insert({"yaml", "1"}, value("yaml"));
    EXPECT_EQ(cache.find({"json", "1"})->code, "json");
    EXPECT_EQ(cache.find({"yaml", "1"})->code, "yaml");

    cache.insert({"json", "1"}, value("again")); // now the youngest
    EXPECT_EQ(cache.size(), 2);
    cache.insert({"css", "1"}, value("css"));
    EXPECT_FALSE(cache.find({"yaml", "1"}));
    EXPECT_EQ(cache.find({"json", "1"})->code, "again");
}

TEST(HighlightCache, HeavyEntriesAreDroppedOldestFirstToStayWithinTheBudget)
{
    const QString big(1000, u'x'); // weighs 2000 bytes of text and one run
    const qsizetype weight = value(big)->weight();
    HighlightCache cache(128, 3 * weight);
    for (int i = 0; i < 5; ++i)
        cache.insert(key(i), value(big));
    EXPECT_EQ(cache.size(), 3);
    EXPECT_LE(cache.weight(), 3 * weight);
    EXPECT_FALSE(cache.find(key(1)));
    EXPECT_TRUE(cache.find(key(2)));

    // An entry heavier than the whole budget is still kept, alone, until the next insert.
    HighlightCache small(128, 10);
    small.insert(key(0), value(big));
    EXPECT_EQ(small.size(), 1);
}

} // namespace
