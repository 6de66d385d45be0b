// The PIN dialogs, the settings rows and the gates' dialogs as a user meets them: real QML, real
// view models, a real Secret Service.
#include "../security/keyring_fixture.h"
#include "qml_fixture.h"

#include "core/qml/engine_singletons.h"
#include "features/security/auth_notifier.h"
#include "features/security/revealed_sensitive_item_ids_notifier.h"
#include "features/security/security_context.h"
#include "features/security/security_gate.h"

#include <QSignalSpy>

using testing_support::await;
using testing_support::waitUntil;

namespace {

// Fixture that shows the real QML security screens against an AuthNotifier backed by a test
// keyring. The destructor empties the keyring, so a PIN stored by one test is not found by the
// next one.
class SecurityScreens : public QmlFixture
{
protected:
    // Members are built before this body runs, so the context already exists here. Handing it and
    // the engine to the QML singletons before any file loads makes the screens use the same
    // AuthNotifier and revealed-items state that the test inspects.
    SecurityScreens() { EngineSingletons::provide(&engine, &context); }
    ~SecurityScreens() override { keyring.clear(); }

    // Stores a PIN and reloads the state, as a later start would find it.
    void storePin(const QString &pin)
    {
        // setPin alone is not enough: load re-reads the stored state, so isPinSet and the dialogs
        // see the PIN as a later start would. An ASSERT in this void helper returns only from the
        // helper, not from the calling test.
        ASSERT_TRUE(await(auth->setPin(pin)));
        ASSERT_TRUE(await(auth->load()));
    }

    // Loads the file with the given properties, calls its QML open() and waits until its opened
    // property is true, so callers can type into it at once. A failed load returns null without
    // waiting, and every caller asserts on that.
    QObject *open(const QString &file, const QVariantMap &properties = {})
    {
        QObject *dialog = load(file, properties);
        if (dialog) {
            QMetaObject::invokeMethod(dialog, "open");
            EXPECT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
        }
        return dialog;
    }

    // A missing item yields a placeholder that names it, not an empty string. An equality check or
    // isEmpty() check on an absent item therefore fails, and the failure message says which item
    // was not shown.
    QString text(const QString &objectName, const char *property = "text")
    {
        QQuickItem *item = byObjectName(objectName);
        return item ? item->property(property).toString() : QStringLiteral("<%1 not shown>").arg(objectName);
    }

    // Types digits into the focused PIN field and waits until no check or save runs.
    void typePin(const QString &digits)
    {
        // Neither a "Checking" nor a "Saving" item may be present, bounded by keyringMs. The
        // result is not checked, so a timeout shows only in the assertions that follow. When the
        // typed digits start no check, the wait ends at once.
        type(digits);
        waitUntil([&] { return !byAccessibleName(QStringLiteral("Checking")) && !byAccessibleName(QStringLiteral("Saving")); },
                  keyringMs);
    }

    QString pinFieldDescription()
    {
        // The tests read the digit count from this accessible description. It is empty when the
        // field or its accessibility interface is missing.
        QQuickItem *field = byAccessibleName(QStringLiteral("PIN"));
        QAccessibleInterface *face = field ? QAccessible::queryAccessibleInterface(field) : nullptr;
        return face ? face->text(QAccessible::Description) : QString();
    }

    // Everything a screen reader can read of the PIN field.
    QString pinFieldValue()
    {
        // Joins the accessible value, the description and the whole text-interface content, so one
        // contains() check covers every channel a screen reader could read the typed digits from.
        QQuickItem *field = byAccessibleName(QStringLiteral("PIN"));
        QAccessibleInterface *face = field ? QAccessible::queryAccessibleInterface(field) : nullptr;
        if (!face)
            return QStringLiteral("<no PIN field>");
        QString all = face->text(QAccessible::Value) + face->text(QAccessible::Description);
        if (QAccessibleTextInterface *text = face->textInterface())
            all += text->text(0, text->characterCount());
        return all;
    }

    // The Secret Service answers slowly on a busy machine.
    static constexpr int keyringMs = 20000;

    // Declaration order matters: auth is built from keyring.service(), and context from auth,
    // revealed and keyring.analytics. Members initialise in the order written, so keyring has to
    // stay first.
    TestKeyring keyring;
    std::shared_ptr<AuthNotifier> auth = std::make_shared<AuthNotifier>(keyring.service());
    std::shared_ptr<RevealedSensitiveItemIdsNotifier> revealed = std::make_shared<RevealedSensitiveItemIdsNotifier>();
    // The context shares the very auth and revealed objects that the tests query directly, so what
    // a screen changes is visible through them.
    SecurityContext context{auth, revealed, keyring.analytics};
};

} // namespace

TEST_F(SecurityScreens, TheAuthenticationDialogChecksTheFourthDigitAndNamesOnlyHowManyAreTyped)
{
    // Trace: the stored PIN is 2580. "25x" keeps two digits, "81" completes 2581, which is
    // rejected. Then "2" and "580" complete 2580, which is accepted.
    storePin(QStringLiteral("2580"));
    // Drops the events recorded while the PIN was stored, so the expected list below holds only
    // what this dialog records.
    keyring.analytics.events.clear();
    QObject *dialog = open(QStringLiteral("Dialogs/AuthDialog.qml"));
    ASSERT_TRUE(dialog);
    QSignalSpy authenticated(dialog, SIGNAL(authenticated()));
    QSignalSpy cancelled(dialog, SIGNAL(cancelled()));
    EXPECT_TRUE(byAccessibleName(QStringLiteral("Authentication Required")));
    EXPECT_EQ(keyring.events(), QStringList{QStringLiteral("auth_prompt_shown")});

    // The x is not a digit and is dropped, so two digits count. The description gives only the
    // count, and the next check proves the digits themselves reach no accessible text.
    type(QStringLiteral("25x"));
    EXPECT_EQ(pinFieldDescription(), QStringLiteral("2 of 4 digits entered"));
    EXPECT_FALSE(pinFieldValue().contains(QStringLiteral("25"))) << pinFieldValue().toStdString();

    // "81" supplies the third and fourth digits. The dialog checks 2581 on the fourth digit
    // without any submit key, and the wait covers that keyring round trip.
    typePin(QStringLiteral("81"));
    EXPECT_EQ(text(QStringLiteral("errorLine")), QStringLiteral("Incorrect PIN"));
    EXPECT_EQ(pinFieldDescription(), QStringLiteral("0 of 4 digits entered")) << "a wrong PIN clears the field";
    // A wrong PIN keeps the dialog open for another try.
    EXPECT_TRUE(dialog->property("opened").toBool());

    type(QStringLiteral("2"));
    EXPECT_TRUE(text(QStringLiteral("errorLine")).isEmpty()) << "an edit clears the error";
    // Together with the "2" typed above, this completes the stored 2580.
    typePin(QStringLiteral("580"));
    ASSERT_TRUE(waitUntil([&] { return authenticated.count() == 1; }, keyringMs));
    EXPECT_FALSE(dialog->property("visible").toBool());
    EXPECT_EQ(cancelled.count(), 0);
    EXPECT_TRUE(auth->isSessionAuthenticated());
    EXPECT_TRUE(keyring.events().contains(QStringLiteral("auth_prompt_succeeded")));
}

TEST_F(SecurityScreens, TheAuthenticationDialogClosesOnceWithWhatTheUserChose)
{
    storePin(QStringLiteral("2580"));
    // Each row names one way out of the dialog, the action that performs it, and the one signal
    // that way must emit.
    const struct
    {
        const char *how;
        std::function<void()> close;
        const char *signal;
    } rows[] = {
        {"Forgot PIN?", [&] { click(byAccessibleName(QStringLiteral("Forgot PIN?"))); }, SIGNAL(forgotPin())},
        {"Cancel", [&] { click(byAccessibleName(QStringLiteral("Cancel"))); }, SIGNAL(cancelled())},
        {"Escape", [&] { QTest::keyClick(&window, Qt::Key_Escape); }, SIGNAL(cancelled())},
    };
    // Each pass opens a fresh dialog, since the previous pass closed its own.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.how);
        QObject *dialog = open(QStringLiteral("Dialogs/AuthDialog.qml"));
        ASSERT_TRUE(dialog);
        QSignalSpy chosen(dialog, row.signal);
        QSignalSpy authenticated(dialog, SIGNAL(authenticated()));
        row.close();
        ASSERT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
        // Exactly one emission: a close path that fired its signal twice, or also fired
        // authenticated, fails here.
        EXPECT_EQ(chosen.count(), 1);
        EXPECT_EQ(authenticated.count(), 0);
    }
}

TEST_F(SecurityScreens, SettingUpAPinConfirmsItAndAWrongConfirmationStartsOver)
{
    QObject *dialog = open(QStringLiteral("Dialogs/PinSetupDialog.qml"));
    ASSERT_TRUE(dialog);
    QSignalSpy saved(dialog, SIGNAL(saved()));
    EXPECT_EQ(text(QStringLiteral("dialogTitle")), QStringLiteral("Enter New PIN"));
    // Without a current PIN the flow has two steps, new and confirm, and offers no Forgot PIN?.
    EXPECT_EQ(accessibleName(byObjectName(QStringLiteral("stepDots"))), QStringLiteral("Step 1 of 2"));
    EXPECT_FALSE(byAccessibleName(QStringLiteral("Forgot PIN?")));

    typePin(QStringLiteral("1357"));
    EXPECT_EQ(text(QStringLiteral("dialogTitle")), QStringLiteral("Confirm New PIN"));
    EXPECT_EQ(accessibleName(byObjectName(QStringLiteral("stepDots"))), QStringLiteral("Step 2 of 2"));
    // 1358 differs from 1357 only in the last digit. The mismatch sends the flow back to the first
    // step with an error, instead of asking for the confirmation again.
    typePin(QStringLiteral("1358"));
    EXPECT_EQ(text(QStringLiteral("dialogTitle")), QStringLiteral("Enter New PIN"));
    EXPECT_EQ(text(QStringLiteral("errorLine")), QStringLiteral("PINs don't match. Try again."));

    typePin(QStringLiteral("2468"));
    typePin(QStringLiteral("2468"));
    ASSERT_TRUE(waitUntil([&] { return saved.count() == 1; }, keyringMs));
    EXPECT_FALSE(dialog->property("visible").toBool());
    EXPECT_TRUE(auth->isPinSet());
    // verifyPin gives an optional; value_or(false) counts a failed check the same as a wrong PIN.
    EXPECT_TRUE(await(auth->verifyPin(QStringLiteral("2468"))).value_or(false));
}

TEST_F(SecurityScreens, ChangingThePinAsksForTheCurrentOneFirst)
{
    storePin(QStringLiteral("1111"));
    // With hasPin set, a third step asks for the current PIN first. canResetPin is passed so that
    // Forgot PIN? can be offered on that step.
    QObject *dialog = open(QStringLiteral("Dialogs/PinSetupDialog.qml"), {{"hasPin", true}, {"canResetPin", true}});
    ASSERT_TRUE(dialog);
    EXPECT_EQ(text(QStringLiteral("dialogTitle")), QStringLiteral("Enter Current PIN"));
    EXPECT_EQ(accessibleName(byObjectName(QStringLiteral("stepDots"))), QStringLiteral("Step 1 of 3"));
    EXPECT_TRUE(byAccessibleName(QStringLiteral("Forgot PIN?")));

    // A wrong current PIN shows the error and stays on the same step, rather than starting over as
    // a confirmation mismatch does.
    typePin(QStringLiteral("1112"));
    EXPECT_EQ(text(QStringLiteral("errorLine")), QStringLiteral("Incorrect PIN"));
    EXPECT_EQ(text(QStringLiteral("dialogTitle")), QStringLiteral("Enter Current PIN"));
    typePin(QStringLiteral("1111"));
    EXPECT_EQ(text(QStringLiteral("dialogTitle")), QStringLiteral("Enter New PIN"));
    EXPECT_FALSE(byAccessibleName(QStringLiteral("Forgot PIN?"))) << "offered on the first step only";
}

TEST_F(SecurityScreens, TheResetFlowsNewPinCannotBeDismissed)
{
    // With cancellable false, the dialog shows no Cancel button and must ignore both Escape and
    // the click at 5,5 below.
    QObject *dialog = open(QStringLiteral("Dialogs/PinSetupDialog.qml"), {{"cancellable", false}});
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(byAccessibleName(QStringLiteral("Cancel")));
    QTest::keyClick(&window, Qt::Key_Escape);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
    // Lets any close queued by the key or the click run before visibility is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->property("visible").toBool());
}

TEST_F(SecurityScreens, TheSettingsRowsSetChangeAndRemoveThePin)
{
    ASSERT_TRUE(load(QStringLiteral("Settings/SecuritySection.qml")));
    // The Set PIN row stays disabled until the stored state is read, which can take a keyring
    // round trip.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem *row = byAccessibleName(QStringLiteral("Set PIN"));
        return row && row->isEnabled();
    }, keyringMs)) << "enabled once the stored state is read";
    EXPECT_FALSE(byAccessibleName(QStringLiteral("Remove PIN")));

    click(byAccessibleName(QStringLiteral("Set PIN")));
    ASSERT_TRUE(waitUntil([&] { return byObjectName(QStringLiteral("pinField")) != nullptr; }));
    // Set up and confirmed with the same digits, so the dialog saves on the second entry.
    typePin(QStringLiteral("4321"));
    typePin(QStringLiteral("4321"));
    ASSERT_TRUE(waitUntil([&] { return byAccessibleName(QStringLiteral("Change PIN")) != nullptr; }, keyringMs));
    // The Change PIN row can appear before the dialog is gone, so the close is awaited separately.
    ASSERT_TRUE(waitUntil([&] { return !byObjectName(QStringLiteral("pinField")); })) << "the dialog closes once saved";
    EXPECT_TRUE(auth->isPinSet());
    QQuickItem *remove = byAccessibleName(QStringLiteral("Remove PIN"));
    ASSERT_TRUE(remove);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(remove)->text(QAccessible::Description),
              QStringLiteral("Locked clips will no longer need a PIN"));

    // Changing leads first to the current-PIN step, because a PIN now exists. Cancelling there
    // leaves the PIN as it was.
    click(byAccessibleName(QStringLiteral("Change PIN")));
    ASSERT_TRUE(waitUntil([&] { return text(QStringLiteral("dialogTitle")) == QStringLiteral("Enter Current PIN"); }));
    click(byAccessibleName(QStringLiteral("Cancel")));
    ASSERT_TRUE(waitUntil([&] { return !byObjectName(QStringLiteral("pinField")); }));

    // Reuses the Remove PIN row found earlier. Removing asks for the PIN through the
    // authentication dialog.
    click(remove);
    ASSERT_TRUE(waitUntil([&] { return byAccessibleName(QStringLiteral("Authentication Required")) != nullptr; }));
    // 4320 is one digit off the stored 4321.
    typePin(QStringLiteral("4320"));
    EXPECT_TRUE(auth->isPinSet()) << "a wrong PIN removes nothing";
    typePin(QStringLiteral("4321"));
    ASSERT_TRUE(waitUntil([&] { return byAccessibleName(QStringLiteral("Set PIN")) != nullptr; }, keyringMs));
    EXPECT_FALSE(auth->isPinSet());
    EXPECT_FALSE(byAccessibleName(QStringLiteral("Remove PIN")));
}

TEST_F(SecurityScreens, TheLockedClipsGateLeadsToTheSettingsWithoutAPinAndAsksForOneWithIt)
{
    // Loads the state without storing a PIN, so the first opening finds none.
    ASSERT_TRUE(await(auth->load()));
    SecurityGate gate(&context);
    QObject *dialogs = load(QStringLiteral("Dialogs/SecurityDialogs.qml"), {{"gate", QVariant::fromValue(&gate)}});
    ASSERT_TRUE(dialogs);
    QSignalSpy settingsRequested(dialogs, SIGNAL(settingsRequested()));
    QSignalSpy unlocked(&gate, &SecurityGate::vaultUnlocked);

    gate.openVault();
    // Without a PIN the gate shows "PIN Required", which offers a way to the settings and never
    // unlocks.
    ASSERT_TRUE(waitUntil([&] { return byAccessibleName(QStringLiteral("PIN Required")) != nullptr; }));
    click(byAccessibleName(QStringLiteral("Go to Settings")));
    ASSERT_TRUE(waitUntil([&] { return settingsRequested.count() == 1; }));
    EXPECT_EQ(unlocked.count(), 0);

    // Once a PIN exists, the same openVault call shows the authentication dialog instead.
    storePin(QStringLiteral("7777"));
    gate.openVault();
    ASSERT_TRUE(waitUntil([&] { return byAccessibleName(QStringLiteral("Authentication Required")) != nullptr; }));
    EXPECT_FALSE(byAccessibleName(QStringLiteral("PIN Required")));
    typePin(QStringLiteral("7777"));
    ASSERT_TRUE(waitUntil([&] { return unlocked.count() == 1; }, keyringMs));

    gate.openVault(); // every opening asks again
    ASSERT_TRUE(waitUntil([&] { return byAccessibleName(QStringLiteral("Authentication Required")) != nullptr; }));
    // Escape cancels this second prompt; the unlock count must stay at the one from the earlier
    // success.
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !byAccessibleName(QStringLiteral("Authentication Required")); }));
    // Gives a late vaultUnlocked emission a chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(unlocked.count(), 1);
}

TEST_F(SecurityScreens, RevealingASensitiveClipAsksForThePinAndHidingDoesNot)
{
    storePin(QStringLiteral("3141"));
    SecurityGate gate(&context);
    ASSERT_TRUE(load(QStringLiteral("Dialogs/SecurityDialogs.qml"), {{"gate", QVariant::fromValue(&gate)}}));
    QSignalSpy revealedChanged(&gate, &SecurityGate::revealedChanged);

    // Revealing a hidden clip goes through the PIN dialog. The clip counts as revealed only once
    // the keyring accepts 3141.
    gate.toggleReveal(QStringLiteral("clip-1"));
    ASSERT_TRUE(waitUntil([&] { return byAccessibleName(QStringLiteral("Authentication Required")) != nullptr; }));
    typePin(QStringLiteral("3141"));
    ASSERT_TRUE(waitUntil([&] { return gate.isRevealed(QStringLiteral("clip-1")); }, keyringMs));
    EXPECT_EQ(gate.revealedIds(), QStringList{QStringLiteral("clip-1")});
    EXPECT_EQ(revealedChanged.count(), 1);

    gate.toggleReveal(QStringLiteral("clip-1"));
    // Checked right after the call, without waiting: hiding changes the state at once and shows no
    // dialog.
    EXPECT_FALSE(gate.isRevealed(QStringLiteral("clip-1")));
    QCoreApplication::processEvents();
    EXPECT_FALSE(byAccessibleName(QStringLiteral("Authentication Required")));

    // clip-2 still gets a dialog after clip-1's PIN was accepted. Forgot PIN? there leads to the
    // reset flow, and cancelling it reveals nothing and keeps 3141.
    gate.toggleReveal(QStringLiteral("clip-2"));
    ASSERT_TRUE(waitUntil([&] { return byAccessibleName(QStringLiteral("Forgot PIN?")) != nullptr; }));
    click(byAccessibleName(QStringLiteral("Forgot PIN?")));
    ASSERT_TRUE(waitUntil([&] { return byAccessibleName(QStringLiteral("Reset PIN")) != nullptr; }))
        << "Forgot PIN? starts the reset flow";
    EXPECT_FALSE(gate.isRevealed(QStringLiteral("clip-2")));
    click(byAccessibleName(QStringLiteral("Cancel")));
    ASSERT_TRUE(waitUntil([&] { return !byAccessibleName(QStringLiteral("Reset PIN")); }));
    EXPECT_TRUE(await(auth->verifyPin(QStringLiteral("3141"))).value_or(false)) << "cancelling the reset keeps the PIN";
}

TEST_F(SecurityScreens, AWindowThatTakesTheKeyboardForADialogKeepsItThroughTheResetFlow)
{
    storePin(QStringLiteral("3141"));
    SecurityGate gate(&context);
    QStringList keyboard;
    // beforeDialog is a coroutine the gate awaits, afterDialog a plain call. The test records each
    // call in order.
    gate.setDialogHooks({
        .beforeDialog = [&]() -> QCoro::Task<> { keyboard << QStringLiteral("take"); co_return; },
        .afterDialog = [&] { keyboard << QStringLiteral("give back"); },
    });
    ASSERT_TRUE(load(QStringLiteral("Dialogs/SecurityDialogs.qml"), {{"gate", QVariant::fromValue(&gate)}}));

    gate.toggleReveal(QStringLiteral("clip-1"));
    ASSERT_TRUE(waitUntil([&] { return byAccessibleName(QStringLiteral("Forgot PIN?")) != nullptr; }));
    click(byAccessibleName(QStringLiteral("Forgot PIN?")));
    ASSERT_TRUE(waitUntil([&] { return byAccessibleName(QStringLiteral("Reset PIN")) != nullptr; }));
    click(byAccessibleName(QStringLiteral("Continue")));
    ASSERT_TRUE(waitUntil([&] { return byAccessibleName(QStringLiteral("Confirm It's You")) != nullptr; }));
    // Across the PIN dialog, the reset prompt and the login-password step, beforeDialog has run
    // just once and afterDialog not at all.
    EXPECT_EQ(keyboard, QStringList{QStringLiteral("take")}) << "the login password is typed into this window";

    click(byAccessibleName(QStringLiteral("Cancel")));
    // Cancelling the login-password step ends the whole flow, and only then is the keyboard given
    // back, once.
    ASSERT_TRUE(waitUntil([&] { return keyboard.size() == 2; }));
    EXPECT_EQ(keyboard.last(), QStringLiteral("give back"));
    EXPECT_FALSE(gate.isRevealed(QStringLiteral("clip-1")));
}

TEST_F(SecurityScreens, HidingOrMinimisingTheWindowForgetsTheSessionAndMasksEverything)
{
    // Ties the clearing to this window's visibility. The window must be shown and exposed first,
    // so the changes below are real transitions.
    context.clearWhenHidden(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const auto visibility : {QWindow::Minimized, QWindow::Hidden}) {
        // Both states are set again on each pass, because the previous pass cleared them.
        auth->setSessionAuthenticated();
        revealed->reveal(QStringLiteral("clip-1"));
        window.setVisibility(visibility);
        ASSERT_TRUE(waitUntil([&] { return !auth->isSessionAuthenticated(); })) << visibility;
        EXPECT_TRUE(revealed->state().isEmpty());
        // Restores a shown, exposed window, so the next pass changes visibility from a visible
        // state.
        window.showNormal();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
}
