#pragma once

#include "../storage/storage_fixture.h"

#include "core/state/engine_state.h"
#include "data/local/clip_lists.h"
#include "features/shell/dashboard/dashboard_view_model.h"

#include <QHash>

// Points the page's services at a database, its live lists and the engine's state.
inline void useStores(DashboardViewModel::Services &services, AppDatabase &database, ClipLists &lists, EngineState &state)
{
    services.database = &database;
    services.boards = lists.boards();
    services.trashedBoards = lists.trashedBoards();
    services.boardCounts = lists.boardCounts();
    services.todayCount = lists.todayCount();
    services.state = &state;
}

struct SeedFlags
{
    bool pinned = false;
    bool locked = false;
    bool trashed = false;
};

// A dashboard view model over a seeded temporary database. The clips sit around the days of
// 11 to 12 December 2025 (local time), in two boards and none, of several kinds.
class DashboardTest : public StorageTest
{
protected:
    DashboardTest()
    {
        work = boards().createBoardWithAvailableName(QStringLiteral("Work")).id;
        home = boards().createBoardWithAvailableName(QStringLiteral("Home")).id;
        const QDate d11(2025, 12, 11);
        const QDate d12(2025, 12, 12);
        add("beforeStart", QStringLiteral("alpha before"), ClipboardItemType::plainText, {},
            QDateTime(d11.addDays(-1), QTime(23, 59, 59, 999)));
        add("startOfDay", QStringLiteral("alpha morning"), ClipboardItemType::plainText, {}, QDateTime(d11, QTime(0, 0)));
        add("endOfDay", QStringLiteral("alpha evening"), ClipboardItemType::plainText, work,
            QDateTime(d12, QTime(23, 59, 59)));
        add("lastMillisecond", QStringLiteral("beta night"), ClipboardItemType::plainText, {},
            QDateTime(d12, QTime(23, 59, 59, 999)));
        add("nextDay", QStringLiteral("alpha next"), ClipboardItemType::plainText, {}, QDateTime(d12.addDays(1), QTime(0, 0)));
        add("code", QStringLiteral("alpha = code()"), ClipboardItemType::codeSnippet, work, QDateTime(d12, QTime(9, 0)));
        add("link", QStringLiteral("https://alpha.example"), ClipboardItemType::link, home, QDateTime(d12, QTime(10, 0)));
        add("password", QStringLiteral("alpha-Pass-9"), ClipboardItemType::password, work, QDateTime(d12, QTime(11, 0)),
            {.pinned = true});
        add("apiKey", QStringLiteral("sk-alpha-123456"), ClipboardItemType::sensitiveData, {}, QDateTime(d11, QTime(12, 0)));
        add("card", QStringLiteral("4111 1111 1111 1111"), ClipboardItemType::creditCard, {}, QDateTime(d11, QTime(13, 0)));
        add("locked", QStringLiteral("alpha locked note"), ClipboardItemType::plainText, {}, QDateTime(d11, QTime(14, 0)),
            {.locked = true});
        add("pinnedText", QStringLiteral("alpha pinned"), ClipboardItemType::plainText, home, QDateTime(d11, QTime(15, 0)),
            {.pinned = true});
        add("trashedText", QStringLiteral("alpha trashed"), ClipboardItemType::plainText, {}, QDateTime(d11, QTime(16, 0)),
            {.trashed = true});
        add("trashedCode", QStringLiteral("alpha() trashed"), ClipboardItemType::codeSnippet, {}, QDateTime(d12, QTime(16, 0)),
            {.trashed = true});
        add("trashedKey", QStringLiteral("sk-alpha-trashed"), ClipboardItemType::sensitiveData, {},
            QDateTime(d12, QTime(17, 0)), {.trashed = true});
    }

    void add(const char *name, const QString &text, ClipboardItemType type, const std::optional<QString> &board,
             const QDateTime &captured, SeedFlags flags = {})
    {
        ClipboardItem item = ClipboardItem::create(type, {.textContent = text});
        item.capturedAt = captured;
        item.boardId = board;
        item.isPinned = flags.pinned;
        item.isVaultItem = flags.locked;
        ASSERT_TRUE(clips().insertItem(item)) << name;
        if (flags.trashed)
            clips().deleteItem(item.id);
        names.insert(item.id, QString::fromLatin1(name));
    }

    // The view model, made on first use so that a test may change the services first.
    DashboardViewModel &model()
    {
        if (!viewModel) {
            lists = std::make_unique<ClipLists>(*database);
            useStores(services, *database, *lists, state);
            services.notifyPanel = [this] { ++panelNotices; };
            viewModel = std::make_unique<DashboardViewModel>(services);
            settle(); // the first page is read in the next turn of the event loop
        }
        return *viewModel;
    }

    // The names of the clips listed, in list order.
    QStringList listed()
    {
        QStringList result;
        for (const auto &item : model().clips()->items())
            result.append(names.value(item.id, item.id));
        return result;
    }

    // Lets queued re-runs of the live queries happen.
    static void settle() { QCoreApplication::processEvents(); }

    QString work;
    QString home;
    QHash<QString, QString> names; // clip id -> name in the seed
    // The active board and the paused flag.
    EngineState state;
    int panelNotices = 0;
    std::unique_ptr<ClipLists> lists;
    DashboardViewModel::Services services;
    std::unique_ptr<DashboardViewModel> viewModel;
};
