/*
 * Drives three dialogs through the fixture's window with the keyboard alone. open loads a dialog,
 * calls its open method and waits for opened. tabOrder then presses Tab and records the accessible
 * names until focus repeats or is lost. The tests use these to check that every button can be
 * reached, that Escape hides the dialog and that Space presses the focused button.
 */
#include "qml_fixture.h"
#include "test_support.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QQuickWindow>

#include <gtest/gtest.h>

using testing_support::waitUntil;

class DialogKeyboardTest : public QmlFixture
{
protected:
    QObject *open(const QString &file, const QVariantMap &properties = {})
    {
        QObject *dialog = load(file, properties);
        // When the load fails, the null result is returned without trying to open it.
        if (dialog) {
            QMetaObject::invokeMethod(dialog, "open");
            EXPECT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
        }
        return dialog;
    }

    // The accessible names of the controls Tab visits, in order, until it comes round again.
    QStringList tabOrder()
    {
        QStringList names;
        QList<QQuickItem *> seen;
        // The cap of 12 presses ends the walk even if focus never comes back to a control it has
        // already seen.
        for (int presses = 0; presses < 12; ++presses) {
            QTest::keyClick(&window, Qt::Key_Tab);
            QQuickItem *focused = window.activeFocusItem();
            if (!focused || seen.contains(focused))
                break;
            seen.append(focused);
            names.append(accessibleName(focused));
        }
        return names;
    }
};

TEST_F(DialogKeyboardTest, TabReachesEveryButtonAndEscapeCancels)
{
    const struct
    {
        const char *file;
        QStringList buttons;
    } dialogs[] = {
        {"Dialogs/PinRequiredDialog.qml", {"Cancel", "Go to Settings"}},
        {"Dialogs/ConfirmDialog.qml", {"Cancel", "OK"}},
        {"Dashboard/DeleteBoardDialog.qml", {"Cancel", "Delete"}},
    };
    for (const auto &d : dialogs) {
        SCOPED_TRACE(d.file);
        QObject *dialog = open(QString::fromLatin1(d.file));
        ASSERT_TRUE(dialog);
        const QStringList order = tabOrder();
        for (const QString &button : d.buttons)
            EXPECT_TRUE(order.contains(button)) << button.toStdString() << " not in " << order.join(", ").toStdString();
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); })) << "Escape closes it";
    }
}

TEST_F(DialogKeyboardTest, EnterOrSpaceOnTheFocusedButtonPressesIt)
{
    QObject *dialog = open(QStringLiteral("Dialogs/PinRequiredDialog.qml"));
    ASSERT_TRUE(dialog);
    QSignalSpy toSettings(dialog, SIGNAL(goToSettings()));
    // Presses Tab at most 12 times until the button has focus; the assert below fails if it never
    // gets focus.
    for (int presses = 0; presses < 12 && accessibleName(window.activeFocusItem()) != QLatin1String("Go to Settings"); ++presses)
        QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_EQ(accessibleName(window.activeFocusItem()), QStringLiteral("Go to Settings"));
    // Space, not a mouse click, must emit goToSettings exactly once.
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_EQ(toSettings.count(), 1);
}
