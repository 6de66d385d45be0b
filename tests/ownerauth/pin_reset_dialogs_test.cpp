// The reset dialogs end to end: confirmation, the login password checked by PAM (pam_wrapper),
// and the new PIN saved in the Secret Service.
#include "../security/keyring_fixture.h"
#include "qml_fixture.h"

#include "core/qml/engine_singletons.h"
#include "features/security/auth_notifier.h"
#include "features/security/revealed_sensitive_item_ids_notifier.h"
#include "features/security/security_context.h"

#include <QFile>
#include <QSignalSpy>

using testing_support::await;
using testing_support::waitUntil;

namespace {

// Fixture that gives the QML engine a security context over a test keyring and points pam_matrix
// at a password file in its own temporary folder, so each test starts with one known login
// password.
class PinResetDialogs : public QmlFixture
{
protected:
    PinResetDialogs()
    {
        // The dialogs reach the security context through the engine singletons, so this has to
        // happen before any QML file is loaded.
        EngineSingletons::provide(&engine, &context);
        QFile passwords(dir.filePath(QStringLiteral("passdb")));
        EXPECT_TRUE(passwords.open(QIODevice::WriteOnly));
        // pam_matrix reads lines of the form user:password:service, so the current user passes
        // only with "right horse", and only for the service named after the second colon.
        passwords.write(DeviceOwnerAuth::currentUser().toUtf8() + ":right horse:copyloom\n");
        passwords.close();
        // The variable holds the file's path inside dir, so the file stays readable for as long as
        // the fixture lives.
        qputenv("PAM_MATRIX_PASSWD", QFile::encodeName(passwords.fileName()));
    }
    // Clearing the keyring keeps a PIN set by one test from carrying over into the next.
    ~PinResetDialogs() override { keyring.clear(); }

    // Polls until an item with that accessible name exists, returning false if the wait times out.
    bool shows(const QString &name) { return waitUntil([&] { return byAccessibleName(name) != nullptr; }); }
    // Focuses the field by clicking it, types, checks that the field's accessible value and
    // description hold none of the typed text, then submits with Return.
    void enterPassword(const QString &password)
    {
        click(byAccessibleName(QStringLiteral("Password")));
        type(password);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(byAccessibleName(QStringLiteral("Password")));
        ASSERT_TRUE(face);
        EXPECT_FALSE((face->text(QAccessible::Value) + face->text(QAccessible::Description)).contains(password))
            << "a screen reader never reads the password out";
        QTest::keyClick(&window, Qt::Key_Return);
    }

    QTemporaryDir dir;
    TestKeyring keyring;
    // Members are built in declaration order, so keyring exists before auth asks it for its
    // service, and auth exists before context takes it.
    std::shared_ptr<AuthNotifier> auth = std::make_shared<AuthNotifier>(keyring.service());
    SecurityContext context{auth, std::make_shared<RevealedSensitiveItemIdsNotifier>(), keyring.analytics};
};

} // namespace

// A PIN is set first so the dialogs reset an existing one. A wrong password must show the error
// and leave the field empty. After the right one, the new PIN step offers no Cancel and the
// password step is gone.
TEST_F(PinResetDialogs, TheRightLoginPasswordLeadsToANewPinThatCannotBeDismissed)
{
    ASSERT_TRUE(await(auth->setPin(QStringLiteral("1111"))));
    QObject *reset = load(QStringLiteral("Dialogs/PinResetDialogs.qml"));
    ASSERT_TRUE(reset);
    QSignalSpy finished(reset, SIGNAL(finished(bool)));
    QMetaObject::invokeMethod(reset, "start");

    ASSERT_TRUE(shows(QStringLiteral("Reset PIN")));
    click(byAccessibleName(QStringLiteral("Continue")));
    ASSERT_TRUE(shows(QStringLiteral("Confirm It's You")));

    enterPassword(QStringLiteral("wrong horse"));
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem *line = byObjectName(QStringLiteral("errorLine"));
        return line && line->property("text").toString() == QStringLiteral("Incorrect password");
    }));
    EXPECT_TRUE(byObjectName(QStringLiteral("passwordField"))->property("text").toString().isEmpty())
        << "the typed password does not stay in the field";

    enterPassword(QStringLiteral("right horse"));
    ASSERT_TRUE(shows(QStringLiteral("Enter New PIN")));
    EXPECT_FALSE(byAccessibleName(QStringLiteral("Cancel")));
    EXPECT_FALSE(byAccessibleName(QStringLiteral("Confirm It's You")));
    type(QStringLiteral("1357"));
    ASSERT_TRUE(shows(QStringLiteral("Confirm New PIN")));
    type(QStringLiteral("1357"));
    // Saving the new PIN goes through the keyring, which can be slow, hence the 10 second limit.
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, 10000));
    // finished(true) reports success, and "1357" verifying shows it replaced "1111";
    // value_or(false) counts a missing result as a failure.
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_TRUE(await(auth->verifyPin(QStringLiteral("1357"))).value_or(false));
}

TEST_F(PinResetDialogs, CancellingAtAnyStepBeforeTheNewPinChangesNothing)
{
    ASSERT_TRUE(await(auth->setPin(QStringLiteral("1111"))));
    // Each row names its step for SCOPED_TRACE, says whether to pass the confirmation before
    // cancelling, and holds the action that cancels.
    const struct
    {
        const char *step;
        bool passConfirmation;
        std::function<void()> cancel;
    } rows[] = {
        {"confirmation, Cancel", false, [&] { click(byAccessibleName(QStringLiteral("Cancel"))); }},
        {"confirmation, Escape", false, [&] { QTest::keyClick(&window, Qt::Key_Escape); }},
        {"password, Cancel", true, [&] { click(byAccessibleName(QStringLiteral("Cancel"))); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.step);
        // A fresh dialog is loaded for each row, so one row's state never reaches the next.
        QObject *reset = load(QStringLiteral("Dialogs/PinResetDialogs.qml"));
        ASSERT_TRUE(reset);
        QSignalSpy finished(reset, SIGNAL(finished(bool)));
        QMetaObject::invokeMethod(reset, "start");
        ASSERT_TRUE(shows(QStringLiteral("Reset PIN")));
        if (row.passConfirmation) {
            click(byAccessibleName(QStringLiteral("Continue")));
            ASSERT_TRUE(shows(QStringLiteral("Confirm It's You")));
        }
        row.cancel();
        ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
        // finished(false) is how a cancelled reset reports, and no password step may be left open
        // behind it.
        EXPECT_FALSE(finished.first().first().toBool());
        EXPECT_FALSE(byAccessibleName(QStringLiteral("Confirm It's You")));
    }
    // Checked once after every row has run: the original PIN still verifies, so no way of
    // cancelling touched it.
    EXPECT_TRUE(await(auth->verifyPin(QStringLiteral("1111"))).value_or(false));
}
