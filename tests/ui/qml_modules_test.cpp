#include "data/local/clip_list_model.h"
#include "data/local/live_query.h"
#include "features/security/pin_entry.h"
#include "features/security/pin_reset_flow.h"
#include "features/security/security_gate.h"
#include "qml_fixture.h"

#include <QDir>
#include <QSignalSpy>

namespace {

// (The panel's files need its host and view models: tests/panel loads them.)
const QStringList areas = {"Controls", "Dashboard", "Settings", "Dialogs"};

// What the files with required properties are given besides plain values.
struct RequiredObjects
{
    explicit RequiredObjects(QObject *clipList) : clips(clipList) {}
    QObject *clips;
    PinEntry pinEntry;
    PinResetFlow resetFlow;
    SecurityGate gate;
};

// Files with required properties get these; every other file loads with none.
QVariantMap requiredProperties(const QString &file, RequiredObjects &objects)
{
    static const QMap<QString, QVariantMap> table = {
        {"LmIcon.qml", {{"name", "copy"}}},
        {"LmKeycap.qml", {{"label", "Ctrl"}}},
        {"LmStatusBadge.qml", {{"label", "All Clips"}}},
        {"ClipRow.qml",
         {{"index", 0}, {"kindLabel", "Text"}, {"kindIcon", "text"}, {"accent", QColor(Qt::blue)}, {"title", "hello"},
          {"body", QVariant()}, {"maskedTitle", "hello"}, {"sensitive", false}, {"sourceLine", ""}, {"age", "1m ago"},
          {"isPinned", false}, {"model", QVariantMap{{"id", "clip-1"}}}}},
    };
    if (file == QLatin1String("CopyloomApp.qml"))
        return {{"clips", QVariant::fromValue(objects.clips)}};
    if (file == QLatin1String("PinBoxRow.qml"))
        return {{"entry", QVariant::fromValue(&objects.pinEntry)}};
    if (file == QLatin1String("OwnerPasswordDialog.qml"))
        return {{"flow", QVariant::fromValue(&objects.resetFlow)}};
    if (file == QLatin1String("SecurityDialogs.qml"))
        return {{"gate", QVariant::fromValue(&objects.gate)}};
    return table.value(file);
}

} // namespace

class QmlModulesTest : public QmlFixture
{
};

TEST_F(QmlModulesTest, EveryFileOfEveryModuleLoadsWithoutWarnings)
{
    ClipListModel clips;
    RequiredObjects objects(&clips);
    int loaded = 0;
    for (const QString &area : areas) {
        const QDir folder(QStringLiteral(":/qt/qml/Copyloom/") + area);
        const QStringList files = folder.entryList({QStringLiteral("*.qml")}, QDir::Files);
        EXPECT_FALSE(files.isEmpty()) << area.toStdString() << " has no QML files in the resources";
        for (const QString &file : files) {
            SCOPED_TRACE(file.toStdString());
            EXPECT_TRUE(load(area + QLatin1Char('/') + file, requiredProperties(file, objects)));
            QCoreApplication::processEvents();
            ++loaded;
        }
    }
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return byObjectName(QStringLiteral("confirmButton")) != nullptr; }, 2000));
    QQuickItem *button = byAccessibleName(QStringLiteral("Delete"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button, byObjectName(QStringLiteral("confirmButton")));
    // Let the popup's opening transition settle before clicking.
    QTest::qWait(300);
    click(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirmed.count() == 1; }, 2000));
}

TEST_F(QmlModulesTest, AnIconOnlyButtonIsNamedByItsTooltip)
{
    QQmlComponent component(&engine);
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
    qobject_cast<QQuickItem *>(root)->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(byAccessibleName(QStringLiteral("Pin clip")), byObjectName(QStringLiteral("pin")));
    EXPECT_EQ(accessibleName(byObjectName(QStringLiteral("keys"))), "Super+Shift+V");
}
