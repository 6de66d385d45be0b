/*
 * Drives the quick-search overlay's view model against the panel fixture's database and two
 * recording host channels, checking search results, the kind filter, keyboard focus, the paste
 * flow and the preview map of each row. Each test adds clips through the fixture, types a query
 * and then reads the results, the focus or the calls the host channels recorded. Host answers are
 * put in the quickSearch channel's answers map before acting. Copying goes through a lambda that
 * records ids, so a test can see which clip was copied without touching a real clipboard.
 */
#include "features/shell/panel/quick_search_view_model.h"
#include "panel_fixture.h"

namespace {

class QuickSearchTest : public PanelFixture
{
protected:
    // Both host checks answer true by default, so a submit passes the accessibility check and the
    // paste succeeds; a test that needs a refusal overwrites the entry before acting.
    QuickSearchTest()
    {
        quickSearch.answers["checkAccessibility"] = true;
        quickSearch.answers["pasteText"] = true;
        // The copy service records each copied id and reports success, which the
        // missing-permission test reads back through copiedIds.
        model = std::make_unique<QuickSearchViewModel>(QuickSearchViewModel::Services{
            .database = database.get(),
            .messenger = &messenger,
            .copyItem = [this](ClipboardItem item) -> QCoro::Task<bool> {
                copiedIds.append(item.id);
                co_return true;
            },
        });
    }

    // Sets the query and flushes it, so the results are current when this returns; the Enter test
    // calls setText alone so that submitFocused has to deal with an unflushed query.
    void type(const QString &text)
    {
        model->setText(text);
        model->flush();
    }
    // Row texts of the current results, in display order.
    QStringList results() { return texts(model->results()->items()); }
    // What Quick Paste asked of the host, leaving out the surface's size.
    QStringList requests()
    {
        // Starts from every method recorded on the quick-search channel, in call order.
        QStringList methods = quickSearch.methods();
        methods.removeAll("updateOverlaySurface");
        return methods;
    }
    // Reads the clip back by id and reports whether lastPastedAt is set, the mark a successful
    // paste leaves.
    bool pastedMark(const QString &id) { return database->clipboardDao().getItemsByIds({id}).value(0).lastPastedAt.has_value(); }

    // Host ends that answer and record the calls made on the quick-search and clipboard channels.
    HostEnd quickSearch{&messenger, "com.snipwell/quicksearch"};
    HostEnd clipboard{&messenger, "com.snipwell/clipboard"};
    QStringList copiedIds;
    std::unique_ptr<QuickSearchViewModel> model;
};

// Sensitive-data and credit-card clips match "token" but are left out, so only the plain text and
// the link remain. A sensitive kind is refused as a filter and the link filter stays in place; an
// empty filter brings both rows back.
TEST_F(QuickSearchTest, TypedSearchesLeaveSensitiveKindsOutAndTheFilterKeepsOneKind)
{
    add("token list for the sprint");
    add("token sk_live_51HxYzABCDEF", ClipboardItemType::sensitiveData, std::nullopt, false, 5);
    add("token 4111 1111 1111 1111", ClipboardItemType::creditCard, std::nullopt, false, 6);
    add("https://token.example.org", ClipboardItemType::link, std::nullopt, false, 7);
    type("token");
    EXPECT_EQ(results(), QStringList({"token list for the sprint", "https://token.example.org"}));
    model->setKindFilter("link");
    EXPECT_EQ(results(), QStringList({"https://token.example.org"}));
    model->setKindFilter("password");
    EXPECT_EQ(model->kindFilter(), "link") << "a sensitive kind is never a filter";
    model->setKindFilter("");
    EXPECT_EQ(results().size(), 2);
}

// Enter comes before any flush or arrow key, so the submit itself must settle the query and take
// the first row. The model is destroyed right after the dismissal to show that the paste does not
// need the overlay's state to survive.
TEST_F(QuickSearchTest, EnterRightAfterTypingPastesTheFirstResultAndMarksIt)
{
    const QString first = add("apple pie recipe");
    add("apple tart", ClipboardItemType::plainText, std::nullopt, false, 5);
    model->setText("apple");
    model->submitFocused(); // no arrow key, no wait for the debounce
    // The host closes the overlay at once, and the overlay's state goes with it.
    ASSERT_TRUE(testing_support::waitUntil([&] { return quickSearch.methods().contains("dismissQuickSearch"); }));
    model.reset();
    ASSERT_TRUE(testing_support::waitUntil([&] { return quickSearch.methods().contains("pasteText"); }));
    // The expected order is the accessibility check, then the dismissal, then the paste, with
    // surface size updates filtered out by requests().
    EXPECT_EQ(requests(), QStringList({"checkAccessibility", "dismissQuickSearch", "pasteText"}))
        << "the overlay closes before the paste";
    EXPECT_EQ(quickSearch.calls.last().arguments, bridge::Value("apple pie recipe"));
    EXPECT_TRUE(testing_support::waitUntil([&] { return pastedMark(first); }));
    // A successful paste also plays exactly one sound on the clipboard channel.
    EXPECT_TRUE(testing_support::waitUntil([&] { return clipboard.methods() == QStringList({"playSound"}); }));
}

// First half: the host reports that the paste failed, so there is no pasted mark and no sound.
// Second half: a refused accessibility check shows the permission dialog and copies the clip
// instead of pasting, and the overlay stays open.
TEST_F(QuickSearchTest, AFailedPasteLeavesTheMarkAndAMissingPermissionPutsTheClipOnTheClipboard)
{
    const QString id = add("apple pie recipe");
    quickSearch.answers["pasteText"] = false;
    type("apple");
    model->submitFocused();
    ASSERT_TRUE(testing_support::waitUntil([&] { return quickSearch.methods().contains("pasteText"); }));
    // Gives any late write a moment to land before the negative checks below.
    QTest::qWait(100);
    EXPECT_FALSE(pastedMark(id));
    EXPECT_TRUE(clipboard.calls.isEmpty()) << "no sound for a failed paste";

    // Cleared so that requests() below sees only the second submit's calls.
    quickSearch.calls.clear();
    quickSearch.answers["checkAccessibility"] = false;
    model->submitFocused();
    ASSERT_TRUE(testing_support::waitUntil([&] { return model->permissionDialogShown(); }));
    EXPECT_EQ(requests(), QStringList({"checkAccessibility"})) << "nothing pasted, the overlay stays";
    EXPECT_EQ(copiedIds, QStringList({id}));
    EXPECT_TRUE(model->clipOnClipboard());
}

// With no clips and a 1280x800 screen the surface is just the search bar, 760x76, and the host is
// sent a height of 76 and a top of 72. Two results grow the surface to 940x500.
TEST_F(QuickSearchTest, ArrowsStopAtTheEndsAndAnEmptyHistoryIsTheBareSearchBar)
{
    model->setScreenSize({1280, 800});
    EXPECT_FALSE(model->hasContent());
    EXPECT_EQ(model->surfaceSize(), QSize(760, 76));
    ASSERT_TRUE(testing_support::waitUntil([&] { return quickSearch.methods().contains("updateOverlaySurface"); }));
    const bridge::Value sent = quickSearch.calls.last().arguments;
    EXPECT_EQ(sent["height"], bridge::Value(76.0));
    EXPECT_EQ(sent["top"], bridge::Value(72.0));

    model->focusNext();
    EXPECT_EQ(model->focusedIndex(), -1) << "nothing to move through";
    add("one");
    add("two", ClipboardItemType::plainText, std::nullopt, false, 5);
    type("o");
    ASSERT_EQ(model->resultCount(), 2);
    EXPECT_EQ(model->surfaceSize(), QSize(940, 500));
    // Focus starts at -1. Moving up from there goes to row 0, and moving down stops at the last
    // row instead of wrapping.
    model->focusPrevious();
    EXPECT_EQ(model->focusedIndex(), 0) << "up with nothing highlighted goes to the first row";
    model->focusNext();
    model->focusNext();
    EXPECT_EQ(model->focusedIndex(), 1) << "down on the last row stays";
    EXPECT_EQ(model->focusedClip().value("textContent"), "two");
    // Typing a new query resets the focus to -1.
    type("on");
    EXPECT_EQ(model->focusedIndex(), -1) << "a new query highlights nothing";
}

// The first link has page preview data and five comma-separated tags, one empty and one padded
// with spaces. Its preview trims them, drops the empty one and keeps the first three. The second
// link has only blank tags and no page preview, so its preview falls back to the clip text and an
// empty tag list.
TEST_F(QuickSearchTest, ALinkRowAndPreviewShowThePagePreviewAndThePreviewAtMostThreeTags)
{
    const QString link = add("https://docs.example.org/guide\nthe setup guide");
    database->clipboardDao().updateOgData(link, QStringLiteral("Setup Guide"), QStringLiteral("How to set it up"));
    database->clipboardDao().updateTags(link, QStringLiteral("docs, setup,, work , later"));
    const QString bare = add("https://bare.example.org", ClipboardItemType::link, std::nullopt, false, 5);
    database->clipboardDao().updateTags(bare, QStringLiteral(" , "));
    // A capture stores a link's kind; the fixture's first clip is stored as a link, too.
    database->connection().execute(QStringLiteral("UPDATE clipboard_items_table SET type = 'link'"));
    type("example");
    ASSERT_EQ(model->resultCount(), 2);

    model->focusNext();
    QVariantMap shown = model->focusedClip();
    EXPECT_EQ(shown.value("previewTitle"), "Setup Guide");
    EXPECT_EQ(shown.value("previewDescription"), "How to set it up");
    // previewText joins the title, the description and the full clip text with blank lines; lead
    // is the first line and linkRest the rest.
    EXPECT_EQ(shown.value("previewText"), "Setup Guide\n\nHow to set it up\n\nhttps://docs.example.org/guide\nthe setup guide");
    EXPECT_EQ(shown.value("previewTags"), QStringList({"docs", "setup", "work"}));
    EXPECT_EQ(shown.value("lead"), "https://docs.example.org/guide");
    EXPECT_EQ(shown.value("linkRest"), "the setup guide");

    model->focusNext();
    shown = model->focusedClip();
    EXPECT_EQ(shown.value("previewTitle"), "https://bare.example.org") << "without a page preview: the clip's title";
    EXPECT_EQ(shown.value("previewDescription"), "");
    EXPECT_EQ(shown.value("previewText"), "https://bare.example.org");
    EXPECT_EQ(shown.value("previewTags"), QStringList());
}

} // namespace

