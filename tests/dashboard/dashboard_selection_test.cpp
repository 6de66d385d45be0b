/*
 * Exercises DashboardViewModel as built by the fixture's model(): selection mode and its sounds,
 * select-all across pages, bulk move, duplicate and delete with their toasts, the gate for
 * sensitive clips, drag and drop onto boards, the preview pane, the daily count and the first page
 * load. Tests set fixture services such as playSound, pageSize or renewTodayCount before calling
 * model(), and call settle() after actions that finish asynchronously before reading storage
 * through stored() or clips(). Free-standing tests cover externalUrl, LinkPreviews fetching, the
 * one-time tray notice and the split of a leading link into its own list.
 */
#include "dashboard_fixture.h"

#include "data/local/board_dao.h"
#include "data/local/clipboard_dao.h"

#include "test_support.h"

#include <QCoroTimer>
#include <QSignalSpy>

namespace {

// Collects the first argument of each recorded toast signal as text, in emission order, so a test
// can compare every toast of a scenario against one list.
QStringList toastTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const auto &call : spy)
        texts.append(call.at(0).toString());
    return texts;
}

} // namespace

// Fixture that records, in order, the name of every sound the model asks to play.
class DashboardSelectionTest : public DashboardTest
{
protected:
    DashboardSelectionTest()
    {
        // Sounds are appended to the list instead of played; the lambda captures this, so it only
        // works while the fixture object lives.
        services.playSound = [this](const QString &name) { sounds.append(name); };
    }
    // Reverse lookup in names: returns the key whose value is the given name, so tests refer to
    // clips by readable names rather than generated ids.
    QString id(const char *name) const { return names.key(QString::fromLatin1(name)); }

    QStringList sounds;
};

// A long press enters selection mode with that clip checked; each tap flips one clip, and
// unchecking the last one leaves the mode.
TEST_F(DashboardSelectionTest, ALongPressSelectsTapsToggleAndTheLastUncheckedClipEndsSelection)
{
    DashboardViewModel &m = model();
    m.openPreview(id("startOfDay"));
    EXPECT_EQ(m.previewClipId(), id("startOfDay"));

    m.enterSelectionMode(id("startOfDay"));
    EXPECT_TRUE(m.selectionMode());
    EXPECT_EQ(m.previewClipId(), QString()) << "selecting closes the preview";
    m.toggleSelection(id("code"));
    m.toggleSelection(id("link"));
    EXPECT_EQ(m.selectedIds(), (QStringList{id("startOfDay"), id("code"), id("link")})) << "in the order checked";
    // Three clips are checked but the counts add up to two, so one of the checked clips adds to no
    // board's entry.
    EXPECT_EQ(m.selectedPerBoard(), (QVariantMap{{work, 1}, {home, 1}}));

    m.toggleSelection(id("code"));
    m.toggleSelection(id("startOfDay"));
    EXPECT_TRUE(m.selectionMode());
    m.toggleSelection(id("link"));
    EXPECT_FALSE(m.selectionMode()) << "the last unchecked clip ends selection mode";
    // enterSelectionMode plays "select" like a tap does: one long press plus two taps gives three
    // selects, then three unchecks give three deselects.
    EXPECT_EQ(sounds, (QStringList{"select", "select", "select", "deselect", "deselect", "deselect"}));

    // A second long press outside selection mode starts afresh; the select button enters empty.
    m.enterSelectionMode(id("code"));
    m.exitSelectionMode();
    m.enterSelectionMode(id("link"));
    EXPECT_EQ(m.selectedIds(), QStringList{id("link")});
    // Turning the mode off with the button drops the checked clip, so the next entry starts from
    // zero.
    m.toggleSelectionMode();
    EXPECT_FALSE(m.selectionMode());
    EXPECT_EQ(m.selectedCount(), 0);
    // Entering through the button allows an empty selection, unlike unchecking the last clip,
    // which ends the mode.
    m.toggleSelectionMode();
    EXPECT_TRUE(m.selectionMode());
    EXPECT_EQ(m.selectedCount(), 0);
}

// With pageSize 2, only two of the work board's three clips are loaded, so a count of 3 shows
// select-all queries the whole view, not the loaded rows.
TEST_F(DashboardSelectionTest, SelectAllTakesEveryClipOfTheViewBeyondTheLoadedPage)
{
    services.pageSize = 2;
    DashboardViewModel &m = model();
    QSignalSpy toasts(&m, &DashboardViewModel::toast);
    m.selectBoard(work);
    ASSERT_EQ(m.clipCount(), 2) << "one page of the board's three clips";
    m.selectAllCurrentView();
    EXPECT_TRUE(m.selectionMode());
    EXPECT_EQ(m.selectedCount(), 3);
    EXPECT_EQ(m.selectedPerBoard(), (QVariantMap{{work, 3}}));

    // Pinned plus a search that matches nothing leaves select-all with no clip: the mode stays off
    // and exactly one toast explains why.
    m.selectNav(QStringLiteral("pinned"));
    m.setSearchQuery(QStringLiteral("no such clip"));
    m.selectAllCurrentView();
    EXPECT_FALSE(m.selectionMode());
    EXPECT_EQ(m.selectedCount(), 0);
    EXPECT_EQ(toastTexts(toasts), QStringList{"No clips match this view"});
}

TEST_F(DashboardSelectionTest, BulkMoveDuplicateAndDeleteActOnTheCheckedClipsAndSaySo)
{
    DashboardViewModel &m = model();
    QSignalSpy toasts(&m, &DashboardViewModel::toast);
    m.enterSelectionMode(id("startOfDay"));
    m.toggleSelection(id("nextDay"));
    // A finished bulk move ends selection mode and raises the fixture's panelNotices counter by
    // one.
    m.bulkMoveToBoard(home);
    EXPECT_EQ(stored(id("startOfDay")).boardId, home);
    EXPECT_EQ(stored(id("nextDay")).boardId, home);
    EXPECT_FALSE(m.selectionMode());
    EXPECT_EQ(panelNotices, 1);

    m.enterSelectionMode(id("nextDay"));
    // An empty board id moves the clip out of every board: storage holds no board id, and the
    // toast names "All Clips".
    m.bulkMoveToBoard(QString());
    EXPECT_EQ(stored(id("nextDay")).boardId, std::nullopt);

    // Baseline of three work clips, so the later five means exactly two copies were made.
    ASSERT_EQ(clips().getItemsForBulkSelection({.boardId = work}).size(), 3);
    m.enterSelectionMode(id("beforeStart"));
    m.toggleSelection(id("code"));
    // Duplicates go to the given board while the originals keep their own board, here none for
    // beforeStart.
    m.bulkDuplicate(work);
    settle();
    EXPECT_EQ(clips().getItemsForBulkSelection({.boardId = work}).size(), 5);
    EXPECT_EQ(stored(id("beforeStart")).boardId, std::nullopt) << "the originals stay";

    m.enterSelectionMode(id("beforeStart"));
    m.toggleSelection(id("lastMillisecond"));
    // Sounds are cleared so that only the delete's own sound is checked: one "delete" for two
    // clips.
    sounds.clear();
    m.bulkDelete();
    settle();
    // Outside Trash a delete only stamps deletedAt; the record stays readable through stored().
    EXPECT_TRUE(stored(id("beforeStart")).deletedAt.has_value());
    EXPECT_TRUE(stored(id("lastMillisecond")).deletedAt.has_value());
    EXPECT_EQ(sounds, QStringList{"delete"});

    // In the trash view the same call removes the rows, so a lookup by id returns nothing.
    m.selectNav(QStringLiteral("trash"));
    m.enterSelectionMode(id("trashedText"));
    m.bulkDelete();
    settle();
    EXPECT_TRUE(clips().getItemsByIds({id("trashedText")}).isEmpty()) << "in Trash, delete is for good";

    // Counts take "clip" or "clips" by number, and the duplicate toast says "items"; five toasts
    // in call order.
    EXPECT_EQ(toastTexts(toasts), (QStringList{"Moved 2 clips to Home", "Moved 1 clip to All Clips", "Duplicated 2 items",
                                               "Deleted 2 clips", "Permanently deleted 1 clip"}));
}

TEST_F(DashboardSelectionTest, BulkActionsOnSensitiveClipsWaitForTheGate)
{
    DashboardViewModel &m = model();
    m.enterSelectionMode(id("password"));
    m.toggleSelection(id("startOfDay"));
    // With no gate set, the whole batch is refused, including the non-sensitive startOfDay, and
    // selection mode stays on.
    m.bulkDelete();
    settle();
    EXPECT_FALSE(stored(id("password")).deletedAt.has_value()) << "no gate: nothing is deleted";
    EXPECT_FALSE(stored(id("startOfDay")).deletedAt.has_value());
    EXPECT_TRUE(m.selectionMode());
    EXPECT_EQ(m.bulkAction(), QString()) << "the refused action is over";

    QList<ClipboardItem> asked;
    // The gate is a coroutine that receives the clips needing approval; returning true lets the
    // whole bulk action go ahead.
    m.setSensitiveActionGate([&](QList<ClipboardItem> items) -> QCoro::Task<bool> {
        asked = items;
        co_return true;
    });
    m.bulkDelete();
    settle();
    ASSERT_EQ(asked.size(), 1) << "only the sensitive clip is put to the gate";
    EXPECT_EQ(asked.first().id, id("password"));
    EXPECT_TRUE(stored(id("password")).deletedAt.has_value());
    EXPECT_TRUE(stored(id("startOfDay")).deletedAt.has_value());
}

TEST_F(DashboardSelectionTest, ADroppedClipMovesAloneOrWithTheSelectionItBelongsTo)
{
    DashboardViewModel &m = model();
    QSignalSpy toasts(&m, &DashboardViewModel::toast);
    // Outside selection mode a drop moves just the dragged clip.
    m.dropOnBoard(id("startOfDay"), work);
    EXPECT_EQ(stored(id("startOfDay")).boardId, work);

    m.enterSelectionMode(id("nextDay"));
    m.toggleSelection(id("beforeStart"));
    // While two other clips are checked, dropping an unchecked clip moves it alone and leaves the
    // checked ones where they were.
    m.dropOnBoard(id("lastMillisecond"), home);
    EXPECT_EQ(stored(id("lastMillisecond")).boardId, home) << "an unchecked clip goes alone";
    EXPECT_EQ(stored(id("nextDay")).boardId, std::nullopt);
    m.enterSelectionMode(id("nextDay"));
    m.toggleSelection(id("beforeStart"));
    // Dropping a checked clip carries every checked clip with it and ends selection mode.
    m.dropOnBoard(id("beforeStart"), home);
    EXPECT_EQ(stored(id("nextDay")).boardId, home);
    EXPECT_EQ(stored(id("beforeStart")).boardId, home);
    EXPECT_FALSE(m.selectionMode());
    // An unknown id moves nothing and adds no toast: the list below still has three entries.
    m.dropOnBoard(QStringLiteral("no-such-clip"), home);

    EXPECT_EQ(toastTexts(toasts),
              (QStringList{"Moved 1 clip to Work", "Moved 1 clip to Home", "Moved 2 clips to Home"}));
}

TEST_F(DashboardSelectionTest, ThePreviewFollowsItsClipAndClosesWhenItLeaves)
{
    // 20000 characters plus "end", 20003 in all, so any shortened copy kept for the list would
    // differ from the full text.
    const QString longText = QString(20000, QLatin1Char('x')) + QStringLiteral("end");
    add("long", longText, ClipboardItemType::plainText, {}, now);
    DashboardViewModel &m = model();
    m.openPreview(id("long"));
    EXPECT_EQ(m.previewClip().value(QStringLiteral("textContent")).toString(), longText) << "whole, not the list's start";

    m.openPreview(id("startOfDay"));
    // Pinning the previewed clip shows up in previewClip once settle() has let the change come
    // back.
    m.pin(id("startOfDay"));
    settle();
    EXPECT_TRUE(m.previewClip().value(QStringLiteral("isPinned")).toBool());
    // Trashing the previewed clip takes it out of the view, which closes the preview.
    m.trash(id("startOfDay"));
    settle();
    EXPECT_EQ(m.previewClipId(), QString());

    m.openPreview(id("nextDay"));
    m.setSearchQuery(QStringLiteral("alpha"));
    EXPECT_EQ(m.previewClipId(), QString()) << "a new search closes the preview";
    m.openPreview(id("password"));
    EXPECT_EQ(m.previewClipId(), QString()) << "only a listed clip opens";
}

TEST_F(DashboardSelectionTest, TodaysCountStartsAgainAtMidnight)
{
    add("today", QStringLiteral("today's clip"), ClipboardItemType::plainText, {}, now);
    // Resets the lists' counter and reports the fresh value, so the model reads the count for the
    // new day.
    services.renewTodayCount = [this] {
        lists->resetTodayCount();
        return lists->todayCount();
    };
    DashboardViewModel &m = model();
    EXPECT_EQ(m.todayCount(), 1);
    // The clock moves to 00:00:01 on the next day before the rollover, so the one clip added
    // earlier no longer counts as today's.
    now = QDateTime(now.date().addDays(1), QTime(0, 0, 1));
    m.rollOverDay();
    settle();
    EXPECT_EQ(m.todayCount(), 0);
    EXPECT_EQ(m.subtitle(), QStringLiteral("0 new clips today"));
    // A clip added after the rollover raises the count to 1, so the model keeps following the
    // renewed counter.
    add("tomorrow", QStringLiteral("a new day"), ClipboardItemType::plainText, {}, now);
    settle();
    EXPECT_EQ(m.todayCount(), 1) << "the new count is followed";
}

TEST_F(DashboardSelectionTest, TheFirstPageIsReadAfterTheFirstTurnOfTheEventLoop)
{
    // The fixture model is built first; the second model, made directly, shows its state before
    // any event loop turn.
    model();
    DashboardViewModel early(services);
    EXPECT_EQ(early.listState(), QStringLiteral("loading"));
    settle();
    EXPECT_EQ(early.listState(), QStringLiteral("ready"));
}

// Table of types and texts: links are trimmed and open only over http or https, an email becomes a
// mailto URL, and plain text never opens.
TEST(DashboardLinks, OnlyWebLinksAndPlainAddressesOpen)
{
    const struct
    {
        ClipboardItemType type;
        const char *text;
        const char *expected;
    } cases[] = {
        {ClipboardItemType::link, " https://example.com/a?b=1 ", "https://example.com/a?b=1"},
        {ClipboardItemType::link, "http://example.com", "http://example.com"},
        {ClipboardItemType::link, "file:///etc/passwd", ""}, // not a web address
        {ClipboardItemType::link, "javascript:alert(1)", ""},
        {ClipboardItemType::email, "me@example.com", "mailto:me@example.com"},
        // Query parameters in a mailto address can make mail clients attach local files.
        {ClipboardItemType::email, "me@example.com?attach=/etc/passwd", ""},
        {ClipboardItemType::plainText, "https://example.com", ""},
    };
    // An empty expected string stands for a QUrl whose string form is empty, meaning the text does
    // not open.
    for (const auto &c : cases)
        EXPECT_EQ(DashboardViewModel::externalUrl(c.type, QString::fromLatin1(c.text)).toString(),
                  QString::fromLatin1(c.expected))
            << c.text;
}

TEST(DashboardLinkPreviews, ALinkLoadsOnceThenShowsItsPreviewWithWebImagesOnly)
{
    QStringList fetched;
    // The fetcher records each link it is asked for and sleeps 1 ms so results arrive later; a
    // link containing "fails" throws, "bare" yields no data, and "local" returns a file image URL.
    LinkPreviews previews([&](QString link) -> QCoro::Task<std::optional<OgData>> {
        fetched.append(link);
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (link.contains(QLatin1String("fails")))
            throw std::runtime_error("offline");
        if (link.contains(QLatin1String("bare")))
            co_return std::nullopt;
        const bool local = link.contains(QLatin1String("local"));
        co_return OgData{.title = QStringLiteral("Title"),
                         .description = QStringLiteral("About"),
                         .imageUrl = local ? QStringLiteral("file:///home/me/secret.png")
                                           : QStringLiteral("https://img.example/a.png")};
    });
    const QString web = QStringLiteral("https://web.example");
    EXPECT_EQ(previews.preview(web).value(QStringLiteral("state")), QStringLiteral("loading"));
    // The padded link counts as the same link: it is still loading and starts no second fetch, so
    // five calls lead to four fetches.
    EXPECT_EQ(previews.preview(QStringLiteral(" https://web.example ")).value(QStringLiteral("state")),
              QStringLiteral("loading"));
    previews.preview(QStringLiteral("https://local.example"));
    previews.preview(QStringLiteral("https://fails.example"));
    previews.preview(QStringLiteral("https://bare.example"));
    // Waits until revision reaches four, one for each distinct link, whether its fetch succeeded,
    // returned nothing or threw.
    ASSERT_TRUE(testing_support::waitUntil([&] { return previews.revision() == 4; }));

    const QVariantMap ready = previews.preview(web);
    EXPECT_EQ(ready.value(QStringLiteral("state")), QStringLiteral("ready"));
    EXPECT_EQ(ready.value(QStringLiteral("title")), QStringLiteral("Title"));
    EXPECT_EQ(ready.value(QStringLiteral("imageUrl")), QStringLiteral("https://img.example/a.png"));
    // The local image URL is dropped while the title and state are kept.
    EXPECT_EQ(previews.preview(QStringLiteral("https://local.example")).value(QStringLiteral("imageUrl")), QString())
        << "a page may not make the app show a local file";
    // A fetch that throws and one that returns no data both end in state "none".
    EXPECT_EQ(previews.preview(QStringLiteral("https://fails.example")).value(QStringLiteral("state")),
              QStringLiteral("none"));
    EXPECT_EQ(previews.preview(QStringLiteral("https://bare.example")).value(QStringLiteral("state")),
              QStringLiteral("none"));
    EXPECT_EQ(fetched.size(), 4) << "each link is fetched once";
    // An empty link reports "none".
    EXPECT_EQ(previews.preview(QString()).value(QStringLiteral("state")), QStringLiteral("none"));
}

TEST_F(DashboardTest, TheMissingTrayIsToldOnce)
{
    bool available = false;
    bool told = false;
    int asked = 0;
    // Counts how often the host is asked whether a tray exists.
    services.trayAvailable = [&]() -> QCoro::Task<bool> {
        ++asked;
        co_return available;
    };
    services.trayNoticeWasShown = [&] { return told; };
    services.markTrayNoticeShown = [&] { told = true; };
    DashboardViewModel &m = model();
    // The first model finds no tray and no earlier notice, so it shows the notice and marks it
    // shown at once.
    EXPECT_TRUE(m.trayNoticeShown());
    EXPECT_TRUE(told);
    m.dismissTrayNotice();
    EXPECT_FALSE(m.trayNoticeShown());

    // Because the notice was already marked, the second model neither shows it nor asks about the
    // tray, so asked stays at 1.
    DashboardViewModel again(services);
    settle();
    EXPECT_FALSE(again.trayNoticeShown()) << "once told, never again";
    EXPECT_EQ(asked, 1) << "the host is not even asked";

    // With the flag cleared and a tray present, no notice appears and nothing is marked.
    told = false;
    available = true;
    DashboardViewModel withTray(services);
    settle();
    EXPECT_FALSE(withTray.trayNoticeShown());
    EXPECT_FALSE(told);
}

TEST_F(DashboardTest, AFirstLinkIsSplitOffForTheGridAndFollowsTheList)
{
    DashboardViewModel &m = model();
    auto *wide = qobject_cast<QAbstractItemModel *>(m.wideLinkClips());
    auto *rest = qobject_cast<QAbstractItemModel *>(m.gridClips());
    ASSERT_TRUE(wide && rest);
    // The newest clip is text, so the wide list is empty and the grid holds every clip.
    EXPECT_EQ(wide->rowCount(), 0) << "the newest clip is text";
    EXPECT_EQ(rest->rowCount(), m.clipCount());

    // A link that becomes the newest clip moves from the grid to the wide list: one row there, one
    // fewer in the grid.
    add("newLink", QStringLiteral("https://new.example"), ClipboardItemType::link, {}, now);
    settle();
    ASSERT_EQ(wide->rowCount(), 1);
    // The role number is looked up by its name, clipId, through the list model's roleNames().
    EXPECT_EQ(wide->index(0, 0).data(m.clips()->roleNames().key("clipId")).toString(), names.key("newLink"));
    EXPECT_EQ(rest->rowCount(), m.clipCount() - 1);

    // A newer text clip pushes the link out of first place, and the link goes back into the grid.
    add("newText", QStringLiteral("newest text"), ClipboardItemType::plainText, {}, now.addSecs(1));
    settle();
    EXPECT_EQ(wide->rowCount(), 0) << "a link that is no longer first joins the grid";
    EXPECT_EQ(rest->rowCount(), m.clipCount());
}
