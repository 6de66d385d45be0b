/*
 * Table-driven checks of the PanelText helpers, which are pure functions of strings, sizes and
 * list state and need no engine or database. They cover relative time labels, search snippets, the
 * quick-paste surface size, which source a panel list reads from, and how link cards split their
 * text. Each test walks a list of cases and prints the case's reason or input on failure.
 */
#include "features/shell/panel/panel_text.h"

#include <gtest/gtest.h>

using PanelText::ListPlan;
using PanelText::ListState;
using PanelText::Snippet;

namespace {

TEST(PanelText, RelativeTimeCountsUpToAWeekThenShowsTheDay)
{
    // A fixed now keeps the labels independent of the clock: seven days before 20 March is 13
    // March, shown as "3/13".
    const QDateTime now(QDate(2026, 3, 20), QTime(12, 0));
    struct Case
    {
        qint64 secondsAgo;
        const char *label;
    };
    // The boundaries: 59 s is still "Just now" and 60 turns to minutes, 86400 turns to days, and a
    // week turns to the date. A time 30 s in the future also reads "Just now".
    for (const Case &c : {Case{0, "Just now"}, Case{59, "Just now"}, Case{60, "1m ago"}, Case{3599, "59m ago"},
                          Case{3600, "1h ago"}, Case{86399, "23h ago"}, Case{86400, "1d ago"}, Case{6 * 86400 + 86399, "6d ago"},
                          Case{7 * 86400, "3/13"}, Case{-30, "Just now"}}) {
        EXPECT_EQ(PanelText::relativeTime(now.addSecs(-c.secondsAgo), now), c.label) << c.secondsAgo;
    }
}

TEST(PanelText, SnippetsShowThirtyFiveCharactersAroundTheFirstMatch)
{
    const QString long40 = QString(40, u'a');
    struct Case
    {
        QString text, query;
        std::optional<Snippet> snippet;
        const char *reason;
    };
    // A Snippet is the text before the match, the match and the text after. Empty text, a blank
    // query and no match all give nullopt.
    const QList<Case> cases = {
        {"", "x", std::nullopt, "no text"},
        {"some text", "  ", std::nullopt, "a blank query"},
        {"some text", "zzz", std::nullopt, "no match"},
        {"Hello World", "world", Snippet{"Hello ", "World", ""}, "case does not count; the text keeps its own"},
        {"line one\r\nline two\rline three\nend", "two line", Snippet{"line one line ", "two line", " three end"},
         "every line break is a space"},
        {"a    b  match", " match ", Snippet{"a b ", "match", ""}, "runs of spaces are one; the query is trimmed"},
        {long40 + "X" + long40, "x", Snippet{"…" + QString(35, u'a'), "X", QString(35, u'a') + "…"}, "cut on both sides"},
        {QString(35, u'b') + "X", "x", Snippet{QString(35, u'b'), "X", ""}, "exactly 35 before: nothing cut"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PanelText::extractSnippet(c.text, c.query), c.snippet) << c.reason;

    EXPECT_EQ(PanelText::oneLine("  a\n\nb   c  "), "a b c");
    // 400 characters come back as the first 350 plus an ellipsis, so the ellipsis is one extra
    // character.
    EXPECT_EQ(PanelText::oneLine(QString(400, u'x')), QString(350, u'x') + "…");
}

TEST(PanelText, QuickPasteSurfaceFollowsTheScreenAndTheContent)
{
    struct Case
    {
        QSize screen;
        bool content;
        QSize surface;
    };
    // With results, a 1280x800 screen gives 940x500, and without them only a 760x76 bar. The
    // 300x100 screen still gets 320x76, with or without results.
    for (const Case &c : {Case{{1280, 800}, true, {940, 500}}, Case{{1280, 800}, false, {760, 76}},
                          Case{{800, 480}, true, {768, 392}}, Case{{300, 100}, true, {320, 76}}, Case{{300, 100}, false, {320, 76}}}) {
        EXPECT_EQ(PanelText::quickSearchSurfaceSize(c.screen, c.content), c.surface)
            << c.screen.width() << "x" << c.screen.height() << (c.content ? " with results" : " bare");
    }
}

TEST(PanelText, ListPlanFollowsSearchThenPinnedThenBoardThenTab)
{
    using S = ListPlan::Source;
    const std::optional<QString> board = QStringLiteral("b1");
    struct Case
    {
        ListState state;
        ListPlan plan;
        const char *reason;
    };
    // A ListState is the tab label, pinned only, the query and the viewed board. A query beats
    // pinned only, pinned only beats a board, and a board beats the tab. In the search case the
    // two flags carry pinned only and the board along.
    const QList<Case> cases = {
        {{}, {S::all, std::nullopt, false, false}, "nothing chosen: every clip"},
        {{"Link", false, "", std::nullopt}, {S::kind, ClipboardItemType::link, false, false}, "a kind tab"},
        {{"API Key", false, "", std::nullopt}, {S::kind, ClipboardItemType::sensitiveData, false, false}, "labels differ from kind names"},
        {{"Link", false, "", board}, {S::board, std::nullopt, false, false}, "with a board viewed the tabs do nothing"},
        {{"Link", true, "", board}, {S::pinned, std::nullopt, true, false}, "pinned clips of the viewed board"},
        {{"Link", true, "apple", board}, {S::search, std::nullopt, true, true}, "a query searches, then board and pin"},
        {{"Link", false, "apple", std::nullopt}, {S::search, std::nullopt, false, false}, "a query ignores the tab"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PanelText::planList(c.state), c.plan) << c.reason;

    // The notice needs pinned only and a query that is not blank; "   " counts as blank.
    EXPECT_TRUE(PanelText::showsPinnedNotice({"All", true, "apple", std::nullopt}));
    EXPECT_FALSE(PanelText::showsPinnedNotice({"All", true, "   ", std::nullopt}));
    EXPECT_FALSE(PanelText::showsPinnedNotice({"All", false, "apple", std::nullopt}));
    EXPECT_EQ(PanelText::filterTabs().size(), 13);
    // Every kind the quick-paste filter menu offers is checked against isSensitive.
    for (ClipboardItemType kind : PanelText::quickSearchFilterKinds())
        EXPECT_FALSE(ClipboardItemTypes::isSensitive(kind)) << "the filter menu offers no sensitive kind";
}

TEST(PanelText, ALinkCardShowsItsFirstLineThenTheOtherLinesTrimmed)
{
    struct Case
    {
        QString text, lead, rest;
        const char *reason;
    };
    // The lead is the first line. The rest is every later line, with blank lines trimmed off both
    // ends, blank lines inside kept, and \r\n or a lone \r read as a line end and written back as
    // \n.
    const QList<Case> cases = {
        {"https://example.org", "https://example.org", "", "one line: nothing more"},
        {"https://example.org\r\nRelease notes\r\nfor 2.0", "https://example.org", "Release notes\nfor 2.0",
         "Windows line ends are line ends and become plain ones"},
        {"https://example.org\rsee below", "https://example.org", "see below", "a lone carriage return ends a line"},
        {"https://example.org\n\n  notes  \n\n", "https://example.org", "notes", "blank lines around the rest go"},
        {"https://example.org\none\n\ntwo", "https://example.org", "one\n\ntwo", "blank lines inside stay"},
        {"https://example.org\n   \n", "https://example.org", "", "only blanks after the address: nothing more"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PanelText::linkLead(c.text), c.lead) << c.reason;
        EXPECT_EQ(PanelText::linkRest(c.text), c.rest) << c.reason;
    }

    // The title, the trimmed description and the address are joined with blank lines, and blank or
    // missing parts are left out together with their separator.
    EXPECT_EQ(PanelText::linkPreviewText(QStringLiteral("Title"), QStringLiteral(" About it "), "https://a.example"),
              "Title\n\nAbout it\n\nhttps://a.example");
    EXPECT_EQ(PanelText::linkPreviewText(QStringLiteral("  "), std::nullopt, "https://a.example"), "https://a.example")
        << "blank and missing parts leave no blank lines behind";
}

} // namespace

