/*
 * Exercises PinService and AuthNotifier against the harness Secret Service: setting, changing and
 * clearing a PIN with its analytics events, refusing a malformed PIN, moving values out of the
 * preferences file, upgrading an unsalted verifier, lockout waits that outlive a restart, and what
 * another client can read back. Services come from the fixture with 1000 iterations and a clock
 * read from its nowMs field, so a test moves time by changing that field, and every service,
 * including one made after a "restart", sees the change. The helpers substitute fixed values when
 * an await yields nothing.
 */
#include "keyring_fixture.h"

#include "features/security/auth_notifier.h"

#include <QProcess>
#include <QRegularExpression>

using testing_support::await;

namespace {

class PinStore : public KeyringTest
{
protected:
    PinCheck check(const std::shared_ptr<const PinService> &pins, const QString &pin)
    {
        // An empty await result becomes a correct check with a wait of -1, so it matches none of
        // the expected results that carry a wait.
        return await(pins->checkPin(pin)).value_or(PinCheck{PinCheck::Result::correct, -1});
    }
    // Each call builds a fresh service, so every verification reads the stored state anew; an
    // empty result counts as true.
    bool verify(const QString &pin) { return await(service()->verifyPin(pin)).value_or(true); }

    // The notifier once it has read the store.
    std::unique_ptr<AuthNotifier> loadedNotifier()
    {
        auto notifier = std::make_unique<AuthNotifier>(service());
        // Tests read state from the notifier only after it has finished reading the store.
        EXPECT_TRUE(testing_support::waitUntil([&] { return !notifier->isLoading(); }));
        return notifier;
    }
};

} // namespace

TEST_F(PinStore, SetChangeAndRemoveWithTheirEvents)
{
    auto auth = loadedNotifier();
    EXPECT_FALSE(auth->isPinSet());

    ASSERT_TRUE(await(auth->setPin(QStringLiteral("1234"))));
    EXPECT_TRUE(auth->isPinSet());
    EXPECT_TRUE(auth->requireAuth());
    // The requirement flag is kept in the store as the text "true".
    EXPECT_EQ(stored(SecretKeys::requireAuth), QStringLiteral("true"));
    EXPECT_TRUE(verify(QStringLiteral("1234")) && !verify(QStringLiteral("4321")));
    EXPECT_EQ(events(), QStringList{QStringLiteral("pin_enabled")});

    ASSERT_TRUE(await(auth->setPin(QStringLiteral("5678"))));
    EXPECT_TRUE(verify(QStringLiteral("5678")) && !verify(QStringLiteral("1234")));
    EXPECT_EQ(events(), QStringList{QStringLiteral("pin_enabled")}) << "changing a PIN records nothing";

    ASSERT_TRUE(await(auth->clearPin()));
    // After clearPin the state equals a default AuthState that has only finished loading.
    EXPECT_EQ(auth->state(), AuthState{.isLoading = false});
    EXPECT_FALSE(stored(SecretKeys::pinHash));
    EXPECT_EQ(stored(SecretKeys::requireAuth), QStringLiteral("false"));
    // Clearing writes "false" for the two flags instead of removing them, while the PIN item
    // itself is gone.
    EXPECT_EQ(stored(SecretKeys::biometricEnabled), QStringLiteral("false"));
    EXPECT_FALSE(verify(QStringLiteral("5678")));
    EXPECT_EQ(events(), (QStringList{QStringLiteral("pin_enabled"), QStringLiteral("pin_disabled")}));

    EXPECT_EQ(loadedNotifier()->state(), AuthState{.isLoading = false}) << "a restart finds nothing";
}

TEST_F(PinStore, AnInvalidPinIsRefusedAndNothingIsStored)
{
    // value_or(true) makes an empty await fail the expectation just as an accepted PIN would.
    EXPECT_FALSE(await(testing_support::succeeds(service()->setPin(QStringLiteral("12a4")))).value_or(true));
    EXPECT_FALSE(stored(SecretKeys::pinHash));
    EXPECT_TRUE(events().isEmpty());
}

TEST_F(PinStore, ValuesKeptInThePreferencesMoveIntoTheSecretStore)
{
    // Seeds the preferences file with an unsalted digest and both flags; loading the notifier
    // below moves them into the secret store.
    preferences.setString(SecretKeys::pinHash, sha256Hex(QStringLiteral("2468")));
    preferences.setBool(SecretKeys::requireAuth, true);
    preferences.setBool(SecretKeys::biometricEnabled, false);

    auto auth = loadedNotifier();
    EXPECT_EQ(auth->state(), (AuthState{.isPinSet = true, .requireAuth = true, .isLoading = false}));
    EXPECT_EQ(stored(SecretKeys::pinHash), sha256Hex(QStringLiteral("2468")));
    EXPECT_EQ(stored(SecretKeys::requireAuth), QStringLiteral("true"));
    EXPECT_EQ(stored(SecretKeys::biometricEnabled), QStringLiteral("false"));

    // A second store reading the same file shows that the keys were removed from disk and not only
    // from the in-memory object.
    const PreferencesStore reread(preferences.filePath());
    for (const QString &key : {SecretKeys::pinHash, SecretKeys::requireAuth, SecretKeys::biometricEnabled})
        EXPECT_FALSE(reread.contains(key)) << key.toStdString();
    EXPECT_TRUE(verify(QStringLiteral("2468")));
}

TEST_F(PinStore, AValueInTheSecretStoreWinsOverThePreferences)
{
    // The store says "false" while the preferences say true; the stored value must decide.
    put(SecretKeys::requireAuth, QStringLiteral("false"));
    preferences.setBool(SecretKeys::requireAuth, true);
    EXPECT_FALSE(await(service()->getRequireAuth()).value_or(true));
}

TEST_F(PinStore, AnEarlierUnsaltedVerifierIsAcceptedAndReplacedAfterTheNextCorrectEntry)
{
    put(SecretKeys::pinHash, sha256Hex(QStringLiteral("1357")));

    EXPECT_FALSE(verify(QStringLiteral("1358")));
    // A wrong entry leaves the unsalted digest untouched, so only a correct entry triggers the
    // rewrite.
    EXPECT_EQ(stored(SecretKeys::pinHash), sha256Hex(QStringLiteral("1357"))) << "a wrong entry changes nothing";

    // The correct entry is accepted against the unsalted digest, and the item is then rewritten in
    // the pbkdf2-sha256 form, which still verifies afterwards.
    EXPECT_TRUE(verify(QStringLiteral("1357")));
    const QString upgraded = stored(SecretKeys::pinHash).value_or(QString());
    EXPECT_TRUE(upgraded.startsWith(QStringLiteral("pbkdf2-sha256$"))) << upgraded.toStdString();
    EXPECT_TRUE(verify(QStringLiteral("1357")));
    // Neither verification nor the upgrade records an analytics event.
    EXPECT_TRUE(events().isEmpty());
}

TEST_F(PinStore, WrongEntriesWaitAfterTheFifthAndTheWaitSurvivesARestart)
{
    ASSERT_TRUE(await(service()->setPin(QStringLiteral("2580"))));
    auto pins = service();
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(check(pins, QStringLiteral("0000")), PinCheck{}) << "entry " << i;
    EXPECT_EQ(check(pins, QStringLiteral("0000")), (PinCheck{PinCheck::Result::wrong, 30}));

    auto restarted = service();
    // Traced: 10 s into the 30 s wait a new service still refuses, even for the right PIN, with 20
    // s left, because the attempt record lives in the store.
    nowMs += 10'000;
    EXPECT_EQ(check(restarted, QStringLiteral("2580")), (PinCheck{PinCheck::Result::tooManyAttempts, 20}))
        << "even the right PIN waits";

    nowMs += 20'000;
    // Once the wait is over, the sixth wrong entry doubles it to 60 s.
    EXPECT_EQ(check(restarted, QStringLiteral("1111")), (PinCheck{PinCheck::Result::wrong, 60})) << "the wait doubles";
    nowMs += 60'000;
    EXPECT_TRUE(check(restarted, QStringLiteral("2580")).isCorrect());
    // The correct entry removes the attempt record, so the next wrong entry counts as the first
    // again and gets the default PinCheck.
    EXPECT_FALSE(stored(SecretKeys::pinAttempts)) << "a correct entry starts the count afresh";
    EXPECT_EQ(check(restarted, QStringLiteral("0000")), PinCheck{});
}

TEST_F(PinStore, ADamagedAttemptRecordNeverLocksTheUserOut)
{
    ASSERT_TRUE(await(service()->setPin(QStringLiteral("2580"))));
    // A record that cannot be parsed is read as no record, so verification proceeds normally.
    put(SecretKeys::pinAttempts, QStringLiteral("garbage"));
    EXPECT_TRUE(verify(QStringLiteral("2580")));
}

TEST_F(PinStore, TheSecretStoreHoldsNoBareDigestOfThePin)
{
    // Without Options the service uses its production iteration count and the real clock, so the
    // awaits below get 60 s timeouts.
    const auto pins = std::make_shared<const PinService>(store, preferencesStore, analyticsSink); // production settings
    ASSERT_TRUE(await(pins->setPin(QStringLiteral("7391")), 60000));
    ASSERT_TRUE(await(pins->verifyPin(QStringLiteral("7391")), 60000).value_or(false));

    // Read back by another Secret Service client: every item of the service, secrets included.
    QProcess search;
    // Lists every item whose server attribute is this test's service name, unlocking the
    // collection and including the secrets.
    search.start(QStringLiteral("secret-tool"), {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--unlock"),
                                                 QStringLiteral("server"), serviceName});
    ASSERT_TRUE(search.waitForFinished(10000));
    // Both output streams are joined so that the checks see everything the tool printed.
    const QString everything = QString::fromUtf8(search.readAllStandardOutput() + search.readAllStandardError());
    // The verifier must carry the default iteration count, and neither the bare SHA-256 digest in
    // either case nor the PIN itself may appear anywhere.
    ASSERT_TRUE(everything.contains(QStringLiteral("pbkdf2-sha256$%1$").arg(PinVerifier::defaultIterations)))
        << everything.toStdString();
    EXPECT_FALSE(everything.contains(sha256Hex(QStringLiteral("7391")), Qt::CaseInsensitive));
    EXPECT_FALSE(everything.contains(QStringLiteral("7391")));
}
