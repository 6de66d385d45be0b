/*
 * Loads the dashboard's QML over a real DashboardViewModel, backed by a temporary SQLite database,
 * and checks what the screen shows as its width, keys, clicks and drags change. Each test seeds
 * clips through the database before loadScreen, so the first list load already holds them. Later
 * DAO writes also show up in the live screen. The helpers find items by objectName or accessible
 * name and read their properties. Two DateRangePicker tests at the end use the picker alone, with
 * a fixed today, and need no QML or database.
 */
#include "dashboard_fixture.h"
#include "qml_fixture.h"
#include "test_support.h"

#include "data/local/app_database.h"
#include "data/local/board_dao.h"
#include "core/state/engine_state.h"
#include "data/local/clip_lists.h"
#include "data/local/clipboard_dao.h"
#include "features/shell/dashboard/dashboard_view_model.h"
#include "features/shell/dashboard/date_range_picker.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>

using testing_support::waitUntil;

// The dashboard's QML over a real view model and a temporary database.
class DashboardScreenTest : public QmlFixture
{
protected:
    // XDG_DATA_HOME is pointed at the temporary directory for the test's lifetime, so anything
    // resolved from the data home lands there. The old value is kept for the destructor to put
    // back.
    DashboardScreenTest()
    {
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        database = std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("test.sqlite")));
    }
    ~DashboardScreenTest() override
    {
        // The QML root is deleted before the view model it was given at load, so no item outlives
        // the object it reads from. The environment is restored last.
        delete root;
        root = nullptr;
        viewModel.reset();
        qputenv("XDG_DATA_HOME", savedDataHome_);
    }

    QString addClip(const QString &text, ClipboardItemType type = ClipboardItemType::plainText)
    {
        // Inserts straight through the DAO and fails the test if the insert is refused. The
        // returned id lets tests find or change the clip later.
        ClipboardItem item = ClipboardItem::create(type, {.textContent = text});
        EXPECT_TRUE(database->clipboardDao().insertItem(item));
        return item.id;
    }

    QQuickItem *loadScreen(QSize size = {1200, 800})
    {
        // A fresh ClipLists and view model are built over the shared database on each call. The
        // view model is passed to the QML as its initial viewModel property.
        lists = std::make_unique<ClipLists>(*database);
        DashboardViewModel::Services services;
        useStores(services, *database, *lists, state);
        services.theme = theme();
        viewModel = std::make_unique<DashboardViewModel>(services);
        window.resize(size);
        auto *item = qobject_cast<QQuickItem *>(
            load(QStringLiteral("Dashboard/CopyloomApp.qml"), {{"viewModel", QVariant::fromValue(viewModel.get())}}));
        // Only a successful load is sized, so callers can ASSERT on a null result instead of
        // crashing here.
        if (item)
            item->setSize(size);
        return item;
    }

    QVariant rootProperty(const char *name) { return root->property(name); }

    QString textOf(const char *objectName)
    {
        QQuickItem *item = byObjectName(QString::fromLatin1(objectName));
        // A missing item yields a readable "<missing name>" string, so the comparison fails with a
        // clear message instead of dereferencing null.
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(QLatin1String(objectName));
    }

    // Declaration order sets destruction order in reverse. viewModel goes before lists, lists
    // before state and database, and the database before the directory holding its file is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> database;
    EngineState state;
    std::unique_ptr<ClipLists> lists;
    std::unique_ptr<DashboardViewModel> viewModel;

private:
    QByteArray savedDataHome_;
};

TEST_F(DashboardScreenTest, BreakpointsFollowTheWidth)
{
    auto *screen = loadScreen();
    ASSERT_TRUE(screen);
    // Each row pairs a threshold width with the width one below it. Worked example: at 860 the
    // sidebar takes 236, leaving 624 for a 2-column grid. At 1136, 900 remain and the grid gets 3
    // columns. At 1135, 899 is one short of that and the grid stays at 2.
    const struct
    {
        int width;
        bool sidebar;
        int columns;
        bool compactSearch;
        bool pauseLabel;
    } cases[] = {
        // The sidebar takes 236 from 860 on; the grid counts the width the content has.
        {859, false, 2, false, true},  {860, true, 2, false, true},   {1136, true, 3, false, true},
        {1135, true, 2, false, true},  {519, false, 1, false, false}, {520, false, 2, false, false},
        {420, false, 1, false, false}, {419, false, 1, true, false},   {600, false, 2, false, true},
        {599, false, 2, false, false},
    };
    for (const auto &c : cases) {
        screen->setWidth(c.width);
        // Lets the width change propagate through the QML bindings before the properties are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(rootProperty("sidebarShown").toBool(), c.sidebar) << c.width;
        EXPECT_EQ(rootProperty("gridColumns").toInt(), c.columns) << c.width;
        QQuickItem *topBar = byObjectName(QStringLiteral("topBar"));
        ASSERT_TRUE(topBar);
        EXPECT_EQ(topBar->property("compactSearch").toBool(), c.compactSearch) << c.width;
        EXPECT_EQ(topBar->property("pauseLabelShown").toBool(), c.pauseLabel) << c.width;
        EXPECT_EQ(byObjectName(QStringLiteral("sidebar")) != nullptr, c.sidebar) << c.width;
    }
}

TEST_F(DashboardScreenTest, CtrlFFocusesSearchOutsideSettingsAndEscapeIsLeftAlone)
{
    addClip(QStringLiteral("hello world"));
    auto *screen = loadScreen();
    ASSERT_TRUE(screen);
    // Key clicks reach only the active window, so the test waits for activation before sending
    // Ctrl+F.
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QQuickItem *field = byObjectName(QStringLiteral("searchField"));
    ASSERT_TRUE(field);
    EXPECT_FALSE(field->hasActiveFocus());
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(field->hasActiveFocus());

    // Typing in the focused field must reach the view model's query, and the empty state must
    // quote it.
    type(QStringLiteral("zzz"));
    EXPECT_EQ(viewModel->searchQuery(), QStringLiteral("zzz"));
    EXPECT_EQ(textOf("emptyTitle"), QStringLiteral("No results for \"zzz\""));
    click(byObjectName(QStringLiteral("clearSearchButton")));
    EXPECT_EQ(viewModel->searchQuery(), QString());

    // Escape outside selection mode changes nothing on the page.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(viewModel->view(), QStringLiteral("all"));
    EXPECT_FALSE(viewModel->selectionMode());

    // In Settings the settings page is shown and Ctrl+F leaves the search alone.
    viewModel->selectNav(QStringLiteral("settings"));
    ASSERT_TRUE(waitUntil([&] { return byObjectName(QStringLiteral("settingsPage")) != nullptr; }));
    // Focus is moved off the search field first, so the final check shows Ctrl+F did not take it
    // back while Settings is open.
    screen->forceActiveFocus();
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(field->hasActiveFocus());
}

TEST_F(DashboardScreenTest, CardsAndRowsFollowTheirClipAsItChangesAndLeaves)
{
    const QString id = addClip(QStringLiteral("hello world"));
    addClip(QStringLiteral("second clip"));
    ASSERT_TRUE(loadScreen());
    // The same checks run in grid mode and then in list mode, since cards and rows are separate
    // delegates.
    for (const bool grid : {true, false}) {
        SCOPED_TRACE(grid ? "grid" : "list");
        viewModel->setGridMode(grid);
        ASSERT_TRUE(waitUntil([&] { return byAccessibleName(QStringLiteral("Text: hello world")) != nullptr; }));
        // The pin is toggled in the database, not through the view model, so the card must pick up
        // a write it did not make. It is toggled back so the next mode starts unpinned.
        database->clipboardDao().togglePin(id);
        EXPECT_TRUE(waitUntil([&] {
            QQuickItem *clip = byAccessibleName(QStringLiteral("Text: hello world"));
            return clip && clip->property("isPinned").toBool();
        })) << "a pinned clip's card says so";
        database->clipboardDao().togglePin(id);
        // Rows leaving as the search narrows must not break the delegates on their way out.
        viewModel->setSearchQuery(QStringLiteral("second"));
        // Narrowing the search removes the "hello world" delegate. Clearing the query afterwards
        // restores both clips for the next pass.
        EXPECT_TRUE(waitUntil([&] { return !byAccessibleName(QStringLiteral("Text: hello world")); }));
        viewModel->setSearchQuery(QString());
    }
}

TEST_F(DashboardScreenTest, EachEmptyStateSaysWhatToDo)
{
    const QString work = database->boardDao().createBoardWithAvailableName(QStringLiteral("Work")).id;
    const QString home = database->boardDao().createBoardWithAvailableName(QStringLiteral("Home")).id;
    // Work is made the current board before loading, so the cases can compare the active board's
    // empty state with that of home, which is not active.
    state.setCurrentBoard(work);
    auto *screen = loadScreen();
    ASSERT_TRUE(screen);
    const struct
    {
        std::function<void(DashboardViewModel &)> show;
        const char *title;
        const char *text;
        const char *button;
    } cases[] = {
        {[](auto &m) { m.selectNav(QStringLiteral("all")); }, "No clips yet",
         "Copy anything on your computer and it shows up here. Press the Quick Paste shortcut to paste it back from "
         "any app.",
         nullptr},
        {[](auto &m) { m.selectNav(QStringLiteral("pinned")); }, "No pinned clips yet",
         "Pin a clip to keep it here, ready to reuse.", nullptr},
        {[](auto &m) { m.selectNav(QStringLiteral("trash")); }, "Trash is empty",
         "Deleted clips stay here for 30 days before they are removed for good.", nullptr},
        {[](auto &m) { m.selectNav(QStringLiteral("code")); }, "No clips of this type yet",
         "Clips you copy are sorted into types automatically.", nullptr},
        {[&](auto &m) { m.selectBoard(work); }, "Nothing in Work yet",
         "Work is your active board, so everything you copy now is saved here.", "Try Quick Paste"},
        {[&](auto &m) { m.selectBoard(home); }, "Nothing in Home yet",
         "Make Home your active board to save new clips here, or drag clips onto it from All Clips.",
         "Make Home the active board"},
        {[](auto &m) { m.setSearchQuery(QStringLiteral("nothing like it")); }, "No results for \"nothing like it\"",
         "Try a different word, or clear the date and type filters.", nullptr},
    };
    for (const auto &c : cases) {
        // The query is cleared before every case so the search case cannot leak into the next
        // view's empty state.
        viewModel->setSearchQuery({});
        c.show(*viewModel);
        QCoreApplication::processEvents();
        EXPECT_EQ(textOf("emptyTitle"), QString::fromUtf8(c.title));
        EXPECT_EQ(textOf("emptyText"), QString::fromUtf8(c.text)) << c.title;
        QQuickItem *button = byObjectName(QStringLiteral("emptyActionButton"));
        // A case with no button expects the emptyActionButton to be missing, which is read here as
        // empty text.
        EXPECT_EQ(button ? button->property("text").toString() : QString(), QString::fromUtf8(c.button ? c.button : ""))
            << c.title;
    }

    // The button of a board that is not active makes it active.
    viewModel->setSearchQuery({});
    viewModel->selectBoard(home);
    QCoreApplication::processEvents();
    // The empty-state button of a board that is not active makes it active, and the page subtitle
    // then reads as the active board.
    click(byObjectName(QStringLiteral("emptyActionButton")));
    EXPECT_EQ(viewModel->activeBoardId(), home);
    EXPECT_EQ(textOf("pageSubtitle"), QStringLiteral("Active board. New clips are saved here."));
}

TEST_F(DashboardScreenTest, ANewBoardFromTheSidebarIsShownAndRenamedWithSaveOnlyForANewName)
{
    auto *screen = loadScreen();
    ASSERT_TRUE(screen);
    click(byAccessibleName(QStringLiteral("New Board")));
    QQuickItem *create = nullptr;
    // The dialog's create button is disabled until a name is typed, and Return submits it. The new
    // board must become both active and viewed, with its name as the page title.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (create = byObjectName(QStringLiteral("createButton"))) != nullptr; }, 2000));
    EXPECT_FALSE(create->isEnabled()) << "no name yet";
    type(QStringLiteral("Ideas"));
    EXPECT_TRUE(create->isEnabled());
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewModel->title() == QLatin1String("Ideas"); }, 2000));
    EXPECT_EQ(viewModel->activeBoardId(), viewModel->viewedBoardId());
    EXPECT_EQ(textOf("pageTitle"), QStringLiteral("Ideas"));
    // Waits out the dialog's closing before the sidebar row is right-clicked.
    QTest::qWait(300); // the dialog's closing

    QQuickItem *row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (row = byAccessibleName(QStringLiteral("Ideas, active board"))) != nullptr; }, 2000));
    const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
    QTest::mouseClick(&window, Qt::RightButton, {}, centre.toPoint());
    QQuickItem *rename = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (rename = byAccessibleName(QStringLiteral("Rename"))) != nullptr; }, 2000));
    // The context menu of the active board disables its "Active board" entry.
    EXPECT_FALSE(byAccessibleName(QStringLiteral("Active board"))->isEnabled());
    QTest::qWait(300);
    click(rename);
    QQuickItem *save = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (save = byObjectName(QStringLiteral("saveButton"))) != nullptr; }, 2000));
    QTest::qWait(300);
    EXPECT_FALSE(save->isEnabled()) << "the name is unchanged";
    // The rename field opens with the name selected, so typing "Ideas" replaces it with the same
    // text and Save stays disabled. Appending " 2" makes a new name and enables Save.
    type(QStringLiteral("Ideas")); // replaces the selected name with the same one
    EXPECT_FALSE(save->isEnabled());
    type(QStringLiteral(" 2"));
    EXPECT_TRUE(save->isEnabled());
    click(save);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewModel->title() == QLatin1String("Ideas 2"); }, 2000));
}

TEST_F(DashboardScreenTest, ControlsOfLaterFeaturesAreDisabledAndSaySo)
{
    auto *screen = loadScreen();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(byAccessibleName(QStringLiteral("Settings"))->isEnabled()) << "the settings page is there";
    QQuickItem *vault = byAccessibleName(QStringLiteral("Locked Clips"));
    ASSERT_TRUE(vault);
    EXPECT_FALSE(vault->isEnabled());
    // The disabled Locked Clips row gives its reason in the accessible description. Installing a
    // vault gate that unlocks enables it.
    const QString why = QAccessible::queryAccessibleInterface(vault)->text(QAccessible::Description);
    EXPECT_TRUE(why.contains(QStringLiteral("PIN protection"))) << why.toStdString();
    viewModel->setVaultGate([]() -> QCoro::Task<SensitiveGates::VaultOpening> {
        co_return SensitiveGates::VaultOpening::unlocked;
    });
    QCoreApplication::processEvents();
    EXPECT_TRUE(byAccessibleName(QStringLiteral("Locked Clips"))->isEnabled());
}

TEST(DateRangePickerTest, MonthGridStartsOnSundayAndStopsAtToday)
{
    DateRangePicker picker;
    // Today is fixed at 15 December 2025 so the grid and its bounds do not depend on the real
    // date.
    picker.setToday(QDate(2025, 12, 15));
    picker.open({}, {});
    EXPECT_EQ(picker.monthTitle(), QStringLiteral("December 2025"));
    const QVariantList days = picker.days();
    // A leading cell has day 0, and the weeks run Sunday to Saturday. With 1 December on a Monday,
    // Sunday 30 November takes cell 0, so cell n holds December n, which is why cell(15) is today.
    ASSERT_EQ(days.size() % 7, 0);
    // 1 December 2025 is a Monday: one day of November leads.
    EXPECT_EQ(days.at(0).toMap().value("day").toInt(), 0);
    EXPECT_EQ(days.at(1).toMap().value("day").toInt(), 1);
    EXPECT_EQ(days.at(0).toMap().value("date").toDate().dayOfWeek(), 7);
    const auto cell = [&](int day) { return days.at(day).toMap(); };
    EXPECT_TRUE(cell(15).value("enabled").toBool()) << "today can be picked";
    EXPECT_FALSE(cell(16).value("enabled").toBool()) << "tomorrow cannot";
    // Picking tomorrow is ignored: no start is set.
    picker.pick(QDate(2025, 12, 16));
    EXPECT_FALSE(picker.hasStart());
    EXPECT_FALSE(picker.canGoForward());

    // Bounds: January 2020 to this month.
    int steps = 0;
    // Stepping back from December 2025 to January 2020 spans 72 months, so it takes 71 steps.
    // Going back once more stays on January 2020.
    while (picker.canGoBack()) {
        picker.previousMonth();
        ++steps;
    }
    EXPECT_EQ(picker.monthTitle(), QStringLiteral("January 2020"));
    EXPECT_EQ(steps, 71);
    picker.previousMonth();
    EXPECT_EQ(picker.monthTitle(), QStringLiteral("January 2020"));
    EXPECT_TRUE(picker.canGoForward());
}

TEST(DateRangePickerTest, PicksMakeAnOrderedRangeWithItsStatusLine)
{
    DateRangePicker picker;
    picker.setToday(QDate(2025, 12, 15));
    picker.open({}, {});
    EXPECT_EQ(picker.status(), QStringLiteral("Select a start date"));
    // After one pick the end equals the start, so saving now gives a single day. A second pick
    // earlier than the start is swapped into order, giving 3 to 10 December.
    picker.pick(QDate(2025, 12, 10));
    EXPECT_EQ(picker.status(), QStringLiteral("From Dec 10, 2025 — select end date or save"));
    EXPECT_EQ(picker.end(), QDate(2025, 12, 10)) << "saving now gives one day";
    picker.pick(QDate(2025, 12, 3)); // backwards
    EXPECT_EQ(picker.start(), QDate(2025, 12, 3));
    EXPECT_EQ(picker.end(), QDate(2025, 12, 10));
    EXPECT_EQ(picker.status(), QStringLiteral("Dec 3, 2025 – Dec 10, 2025"));
    // A third pick starts a new range at 12 December. Cell 10, which is 10 December, is no longer
    // in range. Picking 12 December again gives a one-day range shown as a single date.
    picker.pick(QDate(2025, 12, 12)); // a third tap starts again
    EXPECT_EQ(picker.start(), QDate(2025, 12, 12));
    EXPECT_FALSE(picker.days().at(10).toMap().value("inRange").toBool());
    picker.pick(QDate(2025, 12, 12));
    EXPECT_EQ(picker.status(), QStringLiteral("Dec 12, 2025"));

    // Opening on an existing range shows the month of its start. With 1 March in cell 6, cell 10
    // is 5 March, inside 4 to 9, and cell 8 is 3 March, outside.
    picker.open(QDate(2025, 3, 4), QDate(2025, 3, 9));
    EXPECT_EQ(picker.monthTitle(), QStringLiteral("March 2025")) << "opens on the month of the start";
    // 1 March 2025 is a Saturday, in cell 6: 5 March is in cell 10.
    EXPECT_TRUE(picker.days().at(10).toMap().value("inRange").toBool());
    EXPECT_FALSE(picker.days().at(8).toMap().value("inRange").toBool());
    picker.clear();
    EXPECT_FALSE(picker.hasStart());
}

TEST_F(DashboardScreenTest, ThePreviewDocksFrom1120AndFloatsBelow)
{
    const QString clip = addClip(QStringLiteral("preview me"));
    auto *screen = loadScreen();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return viewModel->clipCount() == 1; }));
    // Found only while shown.
    auto docked = [&] { return byObjectName(QStringLiteral("previewPanel")); };
    auto floating = [&] { return byObjectName(QStringLiteral("floatingPreviewPanel")); };
    EXPECT_FALSE(docked() || floating());

    click(byAccessibleName(QStringLiteral("Text: preview me")));
    EXPECT_EQ(viewModel->previewClipId(), clip);
    for (int width : {1120, 1119, 1400, 700}) {
        screen->setWidth(width);
        QCoreApplication::processEvents();
        if (width >= 1120) {
            ASSERT_TRUE(docked()) << width;
            EXPECT_FALSE(floating()) << width;
            EXPECT_EQ(docked()->width(), 448);
        } else {
            ASSERT_TRUE(floating()) << width;
            EXPECT_FALSE(docked()) << width;
            // The floating panel's width is clamped between 320 and 520. At 700 wide, 700 - 32 =
            // 668, which clamps to 520.
            EXPECT_EQ(floating()->width(), std::clamp(width - 32, 320, 520));
        }
    }
    EXPECT_EQ(textOf("previewContent"), QStringLiteral("preview me"));
    // A tap on the dimmed page closes the floating preview.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(viewModel->previewClipId(), QString());
}

TEST_F(DashboardScreenTest, SelectionModeShowsTheBarAndEscapeLeavesIt)
{
    addClip(QStringLiteral("first"));
    addClip(QStringLiteral("second"));
    auto *screen = loadScreen();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return viewModel->clipCount() == 2; }));
    auto bar = [&] { return byObjectName(QStringLiteral("bulkActionBar")); };
    EXPECT_FALSE(bar());

    click(byObjectName(QStringLiteral("selectButton")));
    EXPECT_TRUE(viewModel->selectionMode());
    EXPECT_TRUE(bar());
    // In selection mode a tap checks the clip instead of opening a preview. Select All then checks
    // both clips.
    click(byAccessibleName(QStringLiteral("Text: second")));
    EXPECT_EQ(viewModel->selectedCount(), 1) << "a tap in selection mode checks the clip";
    EXPECT_EQ(viewModel->previewClipId(), QString()) << "and opens no preview";
    EXPECT_EQ(textOf("selectedCount"), QStringLiteral("1 selected"));
    click(byObjectName(QStringLiteral("selectAllButton")));
    EXPECT_EQ(textOf("selectedCount"), QStringLiteral("2 selected"));

    // The window is activated again so Escape reaches it. Leaving selection mode clears the count
    // and hides the bar.
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(viewModel->selectionMode());
    EXPECT_EQ(viewModel->selectedCount(), 0);
    EXPECT_FALSE(bar());
}

TEST_F(DashboardScreenTest, DroppingADraggedClipOnABoardRowMovesItAndSaysSo)
{
    const QString board = database->boardDao().createBoardWithAvailableName(QStringLiteral("Recipes")).id;
    const QString clip = addClip(QStringLiteral("drag me"));
    auto *screen = loadScreen();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return viewModel->clipCount() == 1; }));
    QSignalSpy toasts(viewModel.get(), &DashboardViewModel::toast);
    QQuickItem *card = byAccessibleName(QStringLiteral("Text: drag me"));
    QQuickItem *row = byAccessibleName(QStringLiteral("Recipes"));
    ASSERT_TRUE(card && row);

    const QPoint from = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
    const QPoint to = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    QTest::mousePress(&window, Qt::LeftButton, {}, from);
    // The drag moves in 20 steps with short waits, so the drag handling sees a continuous motion.
    // Integer QPoint arithmetic puts the last step exactly on the row.
    for (int step = 1; step <= 20; ++step) {
        QTest::mouseMove(&window, from + (to - from) * step / 20);
        QTest::qWait(5);
    }
    QTest::mouseRelease(&window, Qt::LeftButton, {}, to);
    // The move is checked in the database itself, and exactly one toast must name the count and
    // the board.
    EXPECT_EQ(database->clipboardDao().getItemsByIds({clip}).value(0).boardId, board);
    ASSERT_EQ(toasts.count(), 1);
    EXPECT_EQ(toasts.at(0).at(0).toString(), QStringLiteral("Moved 1 clip to Recipes"));
}

TEST_F(DashboardScreenTest, GridCardsTakeTheirOwnHeightsWithoutOverlapsAndAreMadeOnlyNearTheView)
{
    // Oldest first: the newest clip is no link, so every clip goes into the masonry.
    addClip(QStringLiteral("oldest clip"));
    // i % 7 * 30 appends 0 to 180 'z' characters, giving seven lengths of filler and so varied
    // card heights. Together these make 126 clips.
    for (int i = 0; i < 120; ++i)
        addClip(QStringLiteral("filler %1").arg(i) + QString(i % 7 * 30, QLatin1Char('z')));
    addClip(QStringLiteral("https://example.org/a/page"), ClipboardItemType::link);
    addClip(QStringLiteral("def f(x):\n    y = x * 2\n    z = y + 1\n    w = z - 3\n    return w"),
            ClipboardItemType::codeSnippet);
    addClip(QStringLiteral("#3366ff"), ClipboardItemType::colorCode);
    addClip(QStringLiteral("a short note"));
    addClip(QString(QStringLiteral("a long paragraph of words that wraps ")).repeated(8));
    ASSERT_TRUE(loadScreen({1200, 800}));
    QQuickItem *grid = byObjectName(QStringLiteral("clipGrid"));
    ASSERT_TRUE(grid);
    ASSERT_TRUE(waitUntil([&] { return byAccessibleName(QStringLiteral("Text: a short note")) != nullptr; }));
    ASSERT_EQ(rootProperty("gridColumns").toInt(), 3);

    // Walks the grid's item tree and collects every item with a cardColumn property, without
    // descending into cards.
    const auto cards = [&] {
        QList<QQuickItem *> found;
        std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
            for (QQuickItem *child : item->childItems()) {
                if (child->property("cardColumn").isValid())
                    found.append(child);
                else
                    visit(child);
            }
        };
        visit(grid);
        return found;
    };
    // Waits for layout to settle before positions and sizes are read.
    EXPECT_TRUE(QQuickTest::qWaitForPolish(&window));
    const QList<QQuickItem *> shown = cards();
    ASSERT_GE(shown.size(), 6);
    // Fewer than all 126 cards exist, because cards far below the view are not created.
    EXPECT_LT(shown.size(), 126) << "cards far below the view are not made";
    QSet<int> heights;
    QSet<int> columns;
    for (QQuickItem *card : shown) {
        heights.insert(int(card->height()));
        columns.insert(card->property("cardColumn").toInt());
        const QRectF a(card->position(), card->size());
        // Every pair of created cards is checked for overlap, so a wrong masonry offset in any
        // column shows up.
        for (QQuickItem *other : shown) {
            if (other == card)
                continue;
            EXPECT_FALSE(a.intersects(QRectF(other->position(), other->size())))
                << accessibleName(card).toStdString() << " overlaps " << accessibleName(other).toStdString();
        }
    }
    EXPECT_GE(heights.size(), 4) << "code, colour, link, short and long text cards differ in height";
    EXPECT_EQ(columns.size(), 3);

    // At the end of the grid the oldest clip's card is made and the first ones are gone.
    ASSERT_TRUE(waitUntil([&] {
        grid->setProperty("contentY", grid->property("contentHeight").toReal() - grid->height());
        return byAccessibleName(QStringLiteral("Text: oldest clip")) != nullptr;
    }));
    EXPECT_FALSE(byAccessibleName(QStringLiteral("Text: a short note")));
    EXPECT_LT(cards().size(), 126);
}

TEST_F(DashboardScreenTest, ATapOnACardKeepsSelectionModeAndATapBesideTheCardsLeavesIt)
{
    addClip(QStringLiteral("first"));
    addClip(QStringLiteral("second"));
    ASSERT_TRUE(loadScreen({1200, 800}));
    ASSERT_TRUE(waitUntil([&] { return byAccessibleName(QStringLiteral("Text: second")) != nullptr; }));
    QQuickItem *first = byAccessibleName(QStringLiteral("Text: first"));
    ASSERT_TRUE(first);
    // Selection mode is entered through the view model, and a tap on a card keeps it on and checks
    // that card.
    viewModel->toggleSelectionMode();
    click(first);
    EXPECT_TRUE(viewModel->selectionMode());
    EXPECT_EQ(viewModel->selectedCount(), 1);

    // Two cards in three columns: the third column is empty space.
    QQuickItem *grid = byObjectName(QStringLiteral("clipGrid"));
    ASSERT_TRUE(grid);
    // With three columns, 5/6 of the width falls in the middle of the third, empty column. The
    // point is also confirmed to lie outside the first card, so the tap lands beside the cards and
    // must leave selection mode.
    const QPointF gap = grid->mapToScene(QPointF(grid->width() * 5 / 6, 40));
    ASSERT_FALSE(first->contains(first->mapFromScene(gap)));
    QTest::mouseClick(&window, Qt::LeftButton, {}, gap.toPoint());
    EXPECT_FALSE(viewModel->selectionMode());
}
