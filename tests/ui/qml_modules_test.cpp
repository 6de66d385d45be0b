/*
 * Loads every QML file of four resource folders, and checks the accessible names and clicks of a
 * few controls. requiredProperties gives each file what it needs, by bare file name. That is the
 * view model alone, a table of plain values, or one of the objects held in RequiredObjects, and
 * any other file gets an empty map. The first test backs the view model with a database file in a
 * temporary folder.
 */
#include "data/local/app_database.h"
#include "data/local/live_query.h"
#include "features/security/pin_entry.h"
#include "features/security/pin_reset_flow.h"
#include "features/security/security_gate.h"
#include "features/shell/dashboard/dashboard_view_model.h"
#include "qml_fixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// (The panel's files need its host and view models: tests/panel loads them.)
const QStringList areas = {"Controls", "Dashboard", "Settings", "Dialogs"};

// What the files with required properties are given besides plain values.
struct RequiredObjects
{
    // These live for the whole test, so the pointers handed to QML stay valid while the files are
    // loaded.
    PinEntry pinEntry;
    PinResetFlow resetFlow;
    SecurityGate gate;
};

// Files with required properties get these; every other file loads with none.
QVariantMap requiredProperties(const QString &file, QObject *viewModel, RequiredObjects &objects)
{
    // The view model is wrapped once and shared by every map built below.
    const QVariant page = QVariant::fromValue(viewModel);
    const QVariantMap clip{{"viewModel", page}, {"clipId", "c1"}, {"type", "plainText"}, {"textContent", "hello"}, {"kindLabel", "Text"},
                           {"kindIcon", "text"}, {"accent", QColor(Qt::blue)}, {"title", "hello"}, {"body", QVariant()},
                           {"maskedTitle", "hello"}, {"sensitive", false}, {"sourceLine", ""}, {"age", "1m ago"},
                           {"isPinned", false}, {"expiryLabel", ""}, {"expiryUrgent", false}, {"colorHex", QVariant()},
                           {"ogTitle", QVariant()}, {"ogDescription", QVariant()}, {"colorFormats", QVariant()},
                           {"detectedLanguage", QVariant()}};
    const QVariantMap board{{"viewModel", page}, {"boardId", "b1"}, {"name", "Work"}, {"deletedAt", QDateTime::currentDateTime()}};
    // Static, so the list is built once for all calls.
    static const QStringList pageOnly{"CopyloomApp.qml",      "DashboardContentHeader.qml", "DashboardFilterTabs.qml",
                                      "DashboardPausedBanner.qml", "DashboardSidebar.qml", "DashboardTopBar.qml",
                                      "EmptyState.qml",       "RenameBoardDialog.qml",
                                      "BoardPickerDialog.qml", "BulkActionBar.qml", "DashboardPreviewPanel.qml",
                                      "DragGhost.qml", "TrayNotice.qml"};
    if (pageOnly.contains(file))
        return {{"viewModel", page}};
    const QMap<QString, QVariantMap> table = {
        {"LmIcon.qml", {{"name", "copy"}}},
        {"LmKeycap.qml", {{"label", "Ctrl"}}},
        {"LmStatusBadge.qml", {{"label", "All Clips"}}},
        {"BoardRow.qml", {{"boardId", "b1"}, {"boardName", "Work"}, {"active", true}, {"selected", false}, {"count", 2}}},
        {"ClipActions.qml", {{"viewModel", page}, {"clipId", "c1"}, {"pinned", false}, {"sensitive", true}}},
        {"ClipDelegate.qml", clip},
        {"DashboardClipCard.qml", clip},
        {"DashboardListRow.qml", clip},
        {"TrashedBoardRow.qml", board},
    };
    // Matched by name before the table, which has no entry for these three files.
    if (file == QLatin1String("PinBoxRow.qml"))
        return {{"entry", QVariant::fromValue(&objects.pinEntry)}};
    if (file == QLatin1String("OwnerPasswordDialog.qml"))
        return {{"flow", QVariant::fromValue(&objects.resetFlow)}};
    if (file == QLatin1String("SecurityDialogs.qml"))
        return {{"gate", QVariant::fromValue(&objects.gate)}};
    // value gives an empty map for names not in the table, so those files load with no properties.
    return table.value(file);
}

} // namespace

class QmlModulesTest : public QmlFixture
{
};

TEST_F(QmlModulesTest, EveryFileOfEveryModuleLoadsWithoutWarnings)
{
    QTemporaryDir dir;
    // A fresh database file in the temporary folder, which is removed along with the folder.
    AppDatabase database(dir.filePath(QStringLiteral("test.sqlite")));
    DashboardViewModel::Services services;
    services.database = &database;
    DashboardViewModel page(services);
    RequiredObjects objects;
    int loaded = 0;
    for (const QString &area : areas) {
        const QDir folder(QStringLiteral(":/qt/qml/Copyloom/") + area);
        // Only the files directly in the folder; an empty folder is reported and the loop goes on.
        const QStringList files = folder.entryList({QStringLiteral("*.qml")}, QDir::Files);
        EXPECT_FALSE(files.isEmpty()) << area.toStdString() << " has no QML files in the resources";
        for (const QString &file : files) {
            SCOPED_TRACE(file.toStdString());
            EXPECT_TRUE(load(area + QLatin1Char('/') + file, requiredProperties(file, &page, objects)));
            // Runs the work each load posted before the next file is loaded.
            QCoreApplication::processEvents();
            ++loaded;
        }
    }
    delete root; // before the page it shows
    root = nullptr;
    // A floor on the count catches folders missing from the resources.
    EXPECT_GE(loaded, 15);
}

TEST_F(QmlModulesTest, ButtonsAreNamedForScreenReadersAndClickable)
{
    auto *row = load(QStringLiteral("Dialogs/ConfirmDialog.qml"),
                     {{"title", "Delete board?"}, {"message", "Its clips move to All Clips."}, {"confirmText", "Delete"},
                      {"destructive", true}});
    ASSERT_TRUE(row);
    QSignalSpy confirmed(row, SIGNAL(confirmed()));
    QMetaObject::invokeMethod(row, "open");
    // Waits until the popup's content can be found by object name before looking the button up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return byObjectName(QStringLiteral("confirmButton")) != nullptr; }, 2000));
    QQuickItem *button = byAccessibleName(QStringLiteral("Delete"));
    ASSERT_TRUE(button);
    // The accessible name comes from confirmText, so the lookup by Delete must find the confirm
    // button.
    EXPECT_EQ(button, byObjectName(QStringLiteral("confirmButton")));
    // Let the popup's opening transition settle before clicking.
    QTest::qWait(300);
    click(button);
    // One click, one confirmed signal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirmed.count() == 1; }, 2000));
}

TEST_F(QmlModulesTest, AnIconOnlyButtonIsNamedByItsTooltip)
{
    QQmlComponent component(&engine);
    // The keycaps get the same modifiers and key as the default hotkey case of the label test.
    component.setData(R"(
        import QtQuick
        import Copyloom.Controls
        Item {
            width: 200; height: 100
            LmButton { objectName: "pin"; iconName: "pin"; toolTipText: "Pin clip" }
            LmKeycaps { objectName: "keys"; y: 50; modifiers: 0x100000 | 0x20000; key: "v" }
        })", QUrl(QStringLiteral("qrc:/test/inline.qml")));
    root = component.create();
    ASSERT_TRUE(root) << component.errorString().toStdString();
    // Parented into the window's content item so it is laid out and shown there.
    qobject_cast<QQuickItem *>(root)->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(byAccessibleName(QStringLiteral("Pin clip")), byObjectName(QStringLiteral("pin")));
    // The keycaps are named by their labels joined with plus signs.
    EXPECT_EQ(accessibleName(byObjectName(QStringLiteral("keys"))), "Super+Shift+V");
}
