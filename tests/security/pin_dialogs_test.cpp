/*
 * Drives the PIN setup and authentication dialog models against the harness keyring by typing PINs
 * one digit at a time, as the field reports them. After each entry the tests check the model's
 * step, hint, error, field contents and emitted signals. Each test builds an AuthNotifier over a
 * fresh PinService that may first store a PIN, and waits for it to finish loading before handing
 * it to a model. The models verify and save through that notifier, so every typed entry waits for
 * the model's busy flag to fall before anything is checked. A last test checks the PinEntry
 * field's filtering and accessible text on its own.
 */
#include "keyring_fixture.h"

#include "features/security/auth_dialog_model.h"
#include "features/security/auth_notifier.h"
#include "features/security/pin_setup_model.h"

#include <QSignalSpy>

using testing_support::await;
using testing_support::waitUntil;

namespace {

class PinDialogs : public KeyringTest
{
protected:
    // When a PIN is given it is stored through a separate service first, so the notifier made
    // afterwards reads it from the store. The notifier is returned only once loading has ended,
    // because the models read its PIN and requirement state.
    std::unique_ptr<AuthNotifier> notifier(const std::optional<QString> &pin = std::nullopt)
    {
        if (pin) {
            EXPECT_TRUE(await(service()->setPin(*pin)));
        }
        auto auth = std::make_unique<AuthNotifier>(service());
        EXPECT_TRUE(waitUntil([&] { return !auth->isLoading(); }));
        return auth;
    }
    // Types the digits one by one, as the field reports them, and waits for any check to end.
    template<typename Model>
    void type(Model &model, const QString &digits)
    {
        // For "1234" the model sees "1", "12", "123" and then "1234", so it also goes through the
        // shorter prefixes before the full PIN.
        for (qsizetype n = 1; n <= digits.size(); ++n)
            model.edit(digits.left(n));
        // A four-digit entry can start a check that finishes later; without this wait the
        // assertions could run before the verify or save has completed.
        ASSERT_TRUE(waitUntil([&] { return !model.busy(); }));
    }
};

} // namespace

TEST_F(PinDialogs, SettingUpAFirstPinConfirmsItAndAMismatchStartsOver)
{
    auto auth = notifier();
    PinSetupModel setup(*auth, false);
    QSignalSpy saved(&setup, &PinSetupModel::saved);
    EXPECT_EQ(setup.step(), 1);
    EXPECT_EQ(setup.stepCount(), 2);
    EXPECT_EQ(setup.title(), QStringLiteral("Enter New PIN"));

    // The prefixes of a three-digit entry never reach four digits, so no step change happens.
    type(setup, QStringLiteral("123"));
    EXPECT_EQ(setup.step(), 1) << "three digits do nothing";
    type(setup, QStringLiteral("1234"));
    EXPECT_EQ(setup.step(), 2);
    EXPECT_EQ(setup.entry()->digitCount(), 0);
    EXPECT_EQ(setup.hint(), QStringLiteral("Re-enter your PIN to confirm"));

    // A mismatch returns to step 1 with an error and drops the first entry.
    type(setup, QStringLiteral("1243"));
    EXPECT_EQ(setup.step(), 1);
    EXPECT_EQ(setup.error(), QStringLiteral("PINs don't match. Try again."));
    type(setup, QStringLiteral("5"));
    EXPECT_TRUE(setup.error().isEmpty()) << "an edit clears the error";

    // Traced: "5555" becomes the new first entry, so "1234" no longer matches it and the flow
    // returns to step 1 once more.
    type(setup, QStringLiteral("5555"));
    EXPECT_EQ(setup.step(), 2);
    type(setup, QStringLiteral("1234"));
    EXPECT_EQ(setup.step(), 1) << "the first entry was forgotten, not the one before";
    type(setup, QStringLiteral("2468"));
    type(setup, QStringLiteral("2468"));
    // The save runs through the notifier and ends later, so the test waits for exactly one saved
    // signal.
    ASSERT_TRUE(waitUntil([&] { return saved.count() == 1; }));
    EXPECT_TRUE(auth->isPinSet() && auth->requireAuth());
    EXPECT_TRUE(await(auth->verifyPin(QStringLiteral("2468"))).value_or(false));
}

TEST_F(PinDialogs, ChangingAPinFirstVerifiesTheCurrentOne)
{
    auto auth = notifier(QStringLiteral("1111"));
    PinSetupModel setup(*auth, true);
    // With an existing PIN the flow gains a step 0 for the current PIN, making three steps in all.
    EXPECT_EQ(setup.step(), 0);
    EXPECT_EQ(setup.stepCount(), 3);
    EXPECT_EQ(setup.title(), QStringLiteral("Enter Current PIN"));

    // A wrong current PIN keeps the flow at step 0, shows the error and empties the field for the
    // next try.
    type(setup, QStringLiteral("2222"));
    EXPECT_EQ(setup.step(), 0);
    EXPECT_EQ(setup.error(), QStringLiteral("Incorrect PIN"));
    EXPECT_EQ(setup.entry()->digitCount(), 0);

    type(setup, QStringLiteral("1111"));
    EXPECT_EQ(setup.step(), 1);
    EXPECT_EQ(setup.stepIndex(), 1);
}

TEST_F(PinDialogs, TheAuthenticationDialogChecksOnTheFourthDigit)
{
    auto auth = notifier(QStringLiteral("9051"));
    // Clears whatever the setup recorded, so only the dialog's own events are compared at the end.
    analytics.events.clear();
    AuthDialogModel dialog(*auth, analytics);
    QSignalSpy succeeded(&dialog, &AuthDialogModel::succeeded);
    // The expected event list begins with auth_prompt_shown, which comes ahead of any typing.
    dialog.opened();

    type(dialog, QStringLiteral("905"));
    EXPECT_TRUE(dialog.error().isEmpty());
    type(dialog, QStringLiteral("9050"));
    EXPECT_EQ(dialog.error(), QStringLiteral("Incorrect PIN"));
    EXPECT_EQ(dialog.entry()->digitCount(), 0);
    EXPECT_EQ(succeeded.count(), 0);

    type(dialog, QStringLiteral("9051"));
    EXPECT_EQ(succeeded.count(), 1);
    EXPECT_TRUE(auth->isSessionAuthenticated());
    EXPECT_EQ(events(), (QStringList{QStringLiteral("auth_prompt_shown"), QStringLiteral("auth_prompt_succeeded")}));
}

TEST_F(PinDialogs, TheDialogTellsHowLongTheNextTryWaits)
{
    auto auth = notifier(QStringLiteral("9051"));
    AuthDialogModel dialog(*auth, analytics);
    // Five wrong entries reach the first wait of 30 s. The fixture clock never moves, so the
    // correct PIN typed next gets the same message and the session stays unauthenticated.
    for (int i = 0; i < 5; ++i)
        type(dialog, QStringLiteral("0000"));
    EXPECT_EQ(dialog.error(), QStringLiteral("Too many attempts. Try again in 30 s."));
    type(dialog, QStringLiteral("9051"));
    EXPECT_EQ(dialog.error(), QStringLiteral("Too many attempts. Try again in 30 s."));
    EXPECT_FALSE(auth->isSessionAuthenticated());
}

TEST(PinEntryField, KeepsFourDigitsAndAnnouncesOnlyHowMany)
{
    PinEntry entry;
    const struct
    {
        const char *typed;
        const char *kept;
    } rows[] = {{"12", "12"}, {"1a2", "12"}, {"123456", "1234"}, {" 9 8", "98"}, {"", ""}};
    for (const auto &row : rows) {
        entry.setText(QString::fromLatin1(row.typed));
        EXPECT_EQ(entry.text(), QString::fromLatin1(row.kept)) << row.typed;
    }
    entry.setText(QStringLiteral("739"));
    // The description reports only how many digits are in the field, never the digits themselves.
    EXPECT_EQ(entry.accessibleDescription(), QStringLiteral("3 of 4 digits entered"));
}
