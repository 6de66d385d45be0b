/*
 * Tests which clips each dashboard view lists, how lists are ordered and paged, how boards are
 * made, shown, deleted and renamed, and how the vault and sensitive-action gates hold back locked
 * and sensitive clips. Each test drives the DashboardViewModel returned by model() and reads clips
 * back by readable name through listed(). names maps clip ids to those readable names, so
 * names.key(name) gives the id an action needs. Writes finish asynchronously, so tests call
 * settle() before checking their effect. Switching views is checked straight away.
 */
#include "dashboard_fixture.h"

#include <QSignalSpy>

#include <algorithm>

using VaultOpening = SensitiveGates::VaultOpening;

namespace {

// Builds a vault gate whose coroutine yields the fixed answer without prompting, so vault tests
// can choose unlocked or pinRequired.
DashboardViewModel::VaultGate gateAnswering(VaultOpening answer)
{
    return [answer]() -> QCoro::Task<VaultOpening> { co_return answer; };
}

// Takes the list by value and sorts the copy, so the table test compares membership only. Order is
// checked separately, in ListsAreNewestFirstAndFollowWrites.
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// Range bounds for the date cases: clips named beforeStart and nextDay fall outside 11 to 12
// December, while startOfDay through lastMillisecond fall inside.
const QDate dec11(2025, 12, 11);
const QDate dec12(2025, 12, 12);

// One table row: why is printed when the row fails, apply puts the model into the view under test,
// and expected holds the readable names that view must list, in any order.
struct ListCase
{
    const char *why;
    std::function<void(DashboardViewModel &)> apply;
    QStringList expected;
};

} // namespace

TEST_F(DashboardTest, EachViewListsTheClipsOfItsRule)
{
    const QStringList allActive{"beforeStart", "startOfDay", "apiKey",   "card",     "locked",          "pinnedText",
                                "code",        "link",       "password", "endOfDay", "lastMillisecond", "nextDay"};
    // Each helper returns an action rather than acting now, so a table row can hold it and the
    // loop can run it on a fresh model. then composes two actions in order, and nesting it chains
    // three.
    auto board = [](const QString &id) { return [id](DashboardViewModel &m) { m.selectBoard(id); }; };
    auto nav = [](const char *name) { return [name](DashboardViewModel &m) { m.selectNav(QString::fromLatin1(name)); }; };
    auto then = [](auto first, auto second) {
        return [first, second](DashboardViewModel &m) {
            first(m);
            second(m);
        };
    };
    auto tab = [](const char *name) { return [name](DashboardViewModel &m) { m.selectTab(QString::fromLatin1(name)); }; };
    auto search = [](const char *q) { return [q](DashboardViewModel &m) { m.setSearchQuery(QString::fromLatin1(q)); }; };
    auto days = [](QDate start, QDate end) { return [start, end](DashboardViewModel &m) { m.setDateRange(start, end); }; };
    auto hidden = [](const char *f) { return [f](DashboardViewModel &m) { m.setHiddenFilter(QString::fromLatin1(f)); }; };

    // Order inside a row matters. A range set before entering the vault does not narrow it ("the
    // vault has no date filter"). A range set after entering narrows a later query to the 11
    // December clips. Any query drops sensitive clips unless the view is a sensitive kind, a
    // board's kind tab, or the vault.
    const std::vector<ListCase> cases{
        {"All lists every active clip, sensitive ones too", nav("all"), allActive},
        {"Pinned lists the pinned clips", nav("pinned"), {"password", "pinnedText"}},
        {"a tab inside Pinned filters it by kind", then(nav("pinned"), tab("text")), {"pinnedText"}},
        {"a kind view lists that kind", nav("code"), {"code"}},
        {"a sensitive kind view lists that kind", nav("passwords"), {"password"}},
        {"a board lists its clips", board(work), {"endOfDay", "code", "password"}},
        {"a kind tab filters the viewed board", then(board(work), tab("code")), {"code"}},
        {"Trash lists the trashed clips", nav("trash"), {"trashedText", "trashedCode", "trashedKey"}},
        {"a tab inside Trash filters it", then(nav("trash"), tab("code")), {"trashedCode"}},
        {"the unlocked vault lists locked and sensitive clips", nav("vault"), {"apiKey", "card", "locked", "password"}},
        {"the vault's chip: locked clips", then(nav("vault"), hidden("vaulted")), {"locked"}},
        {"the vault's chip: API keys", then(nav("vault"), hidden("apiKeys")), {"apiKey"}},
        {"the vault's chip: payment", then(nav("vault"), hidden("payment")), {"card"}},
        {"the vault's chip: password", then(nav("vault"), hidden("password")), {"password"}},
        {"Settings lists nothing", nav("settings"), {}},
        {"a date range keeps whole local days, up to the last millisecond of the end day", days(dec11, dec12),
         {"startOfDay", "apiKey", "card", "locked", "pinnedText", "code", "link", "password", "endOfDay",
          "lastMillisecond"}},
        {"a range picked backwards is the same range", days(dec12, dec11),
         {"startOfDay", "apiKey", "card", "locked", "pinnedText", "code", "link", "password", "endOfDay",
          "lastMillisecond"}},
        {"a one-day range on a board", then(board(work), days(dec12, dec12)), {"endOfDay", "code", "password"}},
        {"the vault has no date filter", then(days(dec12, dec12), nav("vault")), {"apiKey", "card", "locked", "password"}},
        {"a query leaves sensitive clips out of All",
         search("alpha"),
         {"beforeStart", "startOfDay", "endOfDay", "nextDay", "code", "link", "pinnedText"}},
        {"a query in a sensitive kind view keeps that kind", then(nav("passwords"), search("alpha")), {"password"}},
        {"a query on a board leaves its sensitive clips out", then(board(work), search("alpha")), {"endOfDay", "code"}},
        {"a query on a board's kind tab keeps that kind", then(then(board(work), tab("passwords")), search("alpha")),
         {"password"}},
        {"a query in Pinned", then(nav("pinned"), search("alpha")), {"pinnedText"}},
        {"a query in the unlocked vault lists sensitive matches", then(nav("vault"), search("alpha")),
         {"apiKey", "locked", "password"}},
        {"a query in Trash searches the trash without sensitive clips", then(nav("trash"), search("alpha")),
         {"trashedText", "trashedCode"}},
        {"a query and a date range together, in either letter case", then(search("ALPHA"), days(dec12, dec12)),
         {"endOfDay", "code", "link"}},
        {"a query in the vault keeps the date range", then(then(nav("vault"), days(dec11, dec11)), search("alpha")),
         {"apiKey", "locked"}},
        {"a query that matches nothing", search("zzz-no-such-text"), {}},
    };
    for (const auto &c : cases) {
        // Resetting the view model before each row keeps the previous row's view, tab, query,
        // range and chip from leaking in. The unlocked gate is installed again so the vault rows
        // can open.
        viewModel.reset();
        model().setVaultGate(gateAnswering(VaultOpening::unlocked));
        c.apply(model());
        // Lets the row's asynchronous loads finish before the listing is read.
        settle();
        EXPECT_EQ(sorted(listed()), sorted(c.expected)) << c.why;
    }
}

TEST_F(DashboardTest, ListsAreNewestFirstAndFollowWrites)
{
    // The newest three come first. Trashing one must drop it from All at once after settle, and
    // restoring must take it out of Trash.
    EXPECT_EQ(listed().mid(0, 3), (QStringList{"nextDay", "lastMillisecond", "endOfDay"}));
    const QString newest = names.key(QStringLiteral("nextDay"));
    model().trash(newest);
    settle();
    EXPECT_FALSE(listed().contains(QStringLiteral("nextDay")));
    EXPECT_EQ(panelNotices, 1);
    model().selectNav(QStringLiteral("trash"));
    // No settle is needed here: switching to Trash lists the clip trashed above straight away.
    EXPECT_TRUE(listed().contains(QStringLiteral("nextDay")));
    model().restore(newest);
    settle();
    EXPECT_FALSE(listed().contains(QStringLiteral("nextDay")));
}

TEST_F(DashboardTest, PagesGrowOnDemand)
{
    // Set before the first listed() so the first page already holds 5. With the 12 active clips,
    // pages grow 5, 10, then 12, where the last page is short.
    services.pageSize = 5;
    EXPECT_EQ(listed().size(), 5);
    model().loadMore();
    EXPECT_EQ(listed().size(), 10);
    model().loadMore();
    EXPECT_EQ(listed().size(), 12);
    model().loadMore(); // everything is shown: the limit stays
    // Switching to Pinned lists its 2 clips and no empty rows left over from the larger All limit.
    model().selectNav(QStringLiteral("pinned"));
    EXPECT_EQ(listed().size(), 2);
}

TEST_F(DashboardTest, OpeningTrashClearsTheDateRange)
{
    model().setDateRange(dec11, dec12);
    model().selectNav(QStringLiteral("pinned"));
    EXPECT_TRUE(model().hasDateRange()) << "only Trash clears it";
    // The label is month/day/two-digit year, start then end. Once the range is cleared it falls
    // back to "Date".
    EXPECT_EQ(model().dateLabel(), QStringLiteral("12/11/25 - 12/12/25"));
    model().selectNav(QStringLiteral("trash"));
    EXPECT_FALSE(model().hasDateRange());
    EXPECT_EQ(model().dateLabel(), QStringLiteral("Date"));
}

TEST_F(DashboardTest, LeavingLockedClipsLocksItAgain)
{
    // The fixture starts with no vault gate, so asking for the vault leaves the view on All.
    model().selectNav(QStringLiteral("vault"));
    EXPECT_EQ(model().view(), QStringLiteral("all")) << "no gate: the vault stays shut";

    model().setVaultGate(gateAnswering(VaultOpening::unlocked));
    // Each way out of the vault must lock it again and reset the chip filter to "all". Every
    // iteration reopens the vault and picks the payment chip first, so each exit starts from the
    // same unlocked state.
    const std::vector<std::pair<const char *, std::function<void()>>> exits{
        {"a sidebar row", [&] { model().selectNav(QStringLiteral("pinned")); }},
        {"a board", [&] { model().selectBoard(home); }},
        {"the active board", [&] { model().makeActive({}); }},
    };
    for (const auto &[why, leave] : exits) {
        model().selectNav(QStringLiteral("vault"));
        model().setHiddenFilter(QStringLiteral("payment"));
        ASSERT_TRUE(model().vaultUnlocked());
        ASSERT_EQ(listed(), QStringList{"card"});
        leave();
        EXPECT_FALSE(model().vaultUnlocked()) << why;
        EXPECT_EQ(model().hiddenFilter(), QStringLiteral("all")) << why;
    }

    // A gate answering pinRequired must raise pinRequired exactly once and not switch to the vault
    // view.
    model().setVaultGate(gateAnswering(VaultOpening::pinRequired));
    QSignalSpy pinRequired(&model(), &DashboardViewModel::pinRequired);
    model().selectNav(QStringLiteral("vault"));
    EXPECT_EQ(pinRequired.count(), 1);
    EXPECT_NE(model().view(), QStringLiteral("vault"));
}

TEST_F(DashboardTest, ANewBoardBecomesActiveAndIsShown)
{
    model().selectNav(QStringLiteral("pinned"));
    // Leading and trailing spaces are trimmed from the title. Creating a board from Pinned
    // switches the view back to All, makes the board both active and viewed, and raises one panel
    // notice.
    model().createBoard(QStringLiteral("  Ideas "));
    settle();
    const QString id = model().activeBoardId();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(model().viewedBoardId(), id);
    EXPECT_EQ(model().view(), QStringLiteral("all"));
    EXPECT_EQ(model().title(), QStringLiteral("Ideas"));
    EXPECT_EQ(model().subtitleKind(), QStringLiteral("active"));
    EXPECT_EQ(model().statusBadge(), QStringLiteral("Ideas"));
    EXPECT_EQ(model().emptyAction(), QStringLiteral("quickPaste"));
    EXPECT_EQ(panelNotices, 1);

    // The name "work" collides with an existing board, so the new one is titled "work (2)". A
    // blank name creates nothing, and the title check needs no settle.
    model().createBoard(QStringLiteral("work"));
    settle();
    EXPECT_EQ(model().title(), QStringLiteral("work (2)"));
    model().createBoard(QStringLiteral("   "));
    EXPECT_EQ(model().title(), QStringLiteral("work (2)")) << "a blank name makes no board";
}

TEST_F(DashboardTest, DeletingTheActiveOrViewedBoard)
{
    model().makeActive(work);
    settle();
    ASSERT_EQ(model().viewedBoardId(), work);
    ASSERT_EQ(model().activeBoardId(), work);

    // Deleting a board that is neither viewed nor active leaves both ids alone. Deleting work,
    // which is both, empties both and falls back to the All Clips title and badge.
    model().deleteBoard(home); // neither shown nor active: nothing moves
    settle();
    EXPECT_EQ(model().viewedBoardId(), work);
    EXPECT_EQ(model().activeBoardId(), work);

    model().deleteBoard(work);
    settle();
    EXPECT_TRUE(model().activeBoardId().isEmpty()) << "captures go to All Clips";
    EXPECT_TRUE(model().viewedBoardId().isEmpty());
    EXPECT_EQ(model().title(), QStringLiteral("All Clips"));
    EXPECT_EQ(model().statusBadge(), QStringLiteral("All Clips"));
    EXPECT_EQ(panelNotices, 2);

    model().selectNav(QStringLiteral("trash"));
    // Both deleted boards wait in Trash. Restoring work brings exactly one board back.
    EXPECT_EQ(model().trashedBoards()->count(), 2);
    EXPECT_EQ(model().listState(), QStringLiteral("ready"));
    model().restoreBoard(work);
    settle();
    EXPECT_EQ(model().boards()->count(), 1);
}

TEST_F(DashboardTest, ViewingABoardThatIsNotActive)
{
    model().selectBoard(home);
    // Viewing home while another board is active offers to make it active. The subtitle,
    // empty-state action and button text all name it.
    EXPECT_EQ(model().subtitleKind(), QStringLiteral("makeActive"));
    EXPECT_EQ(model().subtitle(), QStringLiteral("Make Home the active board"));
    model().selectTab(QStringLiteral("images"));
    EXPECT_EQ(model().viewedBoardId(), home) << "a kind tab keeps the board";
    EXPECT_EQ(model().emptyTitle(), QStringLiteral("Nothing in Home yet"));
    EXPECT_EQ(model().emptyAction(), QStringLiteral("makeActive"));
    EXPECT_EQ(model().emptyActionText(), QStringLiteral("Make Home the active board"));
    model().selectNav(QStringLiteral("all"));
    EXPECT_TRUE(model().viewedBoardId().isEmpty()) << "a sidebar row clears the board";
    // Back on All with no board, the subtitle counts today's new clips. Pausing capture then takes
    // over both the subtitle kind and the status badge.
    EXPECT_EQ(model().subtitle(), QStringLiteral("0 new clips today"));
    state.setCapturePaused(true);
    EXPECT_EQ(model().subtitleKind(), QStringLiteral("paused"));
    EXPECT_EQ(model().statusBadge(), QStringLiteral("Paused"));
}

TEST_F(DashboardTest, SensitiveClipsWaitForTheGate)
{
    int copies = 0;
    // Counts copies instead of touching the system clipboard, so each expectation can tell whether
    // the view model reached copyItem.
    services.copyItem = [&](ClipboardItem) -> QCoro::Task<bool> {
        ++copies;
        co_return true;
    };
    QSignalSpy toasts(&model(), &DashboardViewModel::toast);
    const QString password = names.key(QStringLiteral("password"));
    const QString text = names.key(QStringLiteral("startOfDay"));

    model().copy(text);
    settle();
    EXPECT_EQ(copies, 1) << "a plain clip needs no gate";
    ASSERT_EQ(toasts.count(), 1);
    EXPECT_EQ(toasts.at(0).at(0).toString(), QStringLiteral("Copied to clipboard"));

    // canActOn(true) reports false while no sensitive-action gate is installed. Both copy and
    // trash on the password clip are then dropped: copies stays 1 and deletedAt stays empty.
    EXPECT_FALSE(model().canActOn(true));
    model().copy(password);
    model().trash(password);
    settle();
    EXPECT_EQ(copies, 1) << "no gate installed: sensitive clips are not acted on";
    EXPECT_FALSE(stored(password).deletedAt.has_value());

    bool answer = false;
    // answer is captured by reference, so flipping it to true makes the next trash pass the gate.
    // Each call must hand the gate exactly the one clip acted on.
    model().setSensitiveActionGate([&](QList<ClipboardItem> items) -> QCoro::Task<bool> {
        EXPECT_EQ(items.size(), 1);
        co_return answer;
    });
    model().trash(password);
    settle();
    EXPECT_FALSE(stored(password).deletedAt.has_value()) << "the gate said no";
    answer = true;
    model().trash(password);
    settle();
    EXPECT_TRUE(stored(password).deletedAt.has_value());
}

TEST_F(DashboardTest, RenameNeedsANewName)
{
    // Compared after trimming: "Work", " Work " and blanks are refused, while a case change such
    // as "work", or a new word, is allowed.
    const struct
    {
        const char *current;
        const char *edited;
        bool allowed;
    } cases[] = {
        {"Work", "Work", false}, {"Work", " Work ", false}, {"Work", "   ", false},
        {"Work", "work", true},  {"Work", "Work 2", true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(model().canRename(QString::fromLatin1(c.current), QString::fromLatin1(c.edited)), c.allowed)
            << c.current << " -> '" << c.edited << "'";
    }
    // The stored name is trimmed: " Office " is saved as "Office".
    model().renameBoard(work, QStringLiteral(" Office "));
    settle();
    EXPECT_EQ(model().boardName(work), QStringLiteral("Office"));
}
