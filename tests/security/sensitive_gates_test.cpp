/*
 * Tests the SensitiveGates functions that guard acting on sensitive clips, opening the vault and
 * revealing items behind the PIN dialog. A Screen stands in for the window: it subclasses
 * AuthPrompter, records every pinRequested id and can answer at once with a fixed Outcome. Gates
 * builds AuthNotifiers over the harness keyring with one of three PIN states. Tests start gates as
 * coroutines, so they can inspect the screen and notifier while a gate still waits on loading, a
 * dialog or a PIN reset. Destroying the screen mid-flow must end a gate with false, and the
 * DialogHooks must still bracket the dialog.
 */
#include "keyring_fixture.h"

#include "features/security/auth_notifier.h"
#include "features/security/revealed_sensitive_item_ids_notifier.h"
#include "features/security/sensitive_gates.h"

#include <QSignalSpy>
#include <QTest>

using testing_support::await;
using testing_support::waitUntil;
using SensitiveGates::VaultOpening;
using Outcome = AuthPrompter::Outcome;

namespace {

ClipboardItem clip(ClipboardItemType type, bool inVault = false)
{
    // The type and the vault flag are the only parts the sensitivity tests vary.
    return ClipboardItem::create(type, {.textContent = QStringLiteral("some text")}).copyWith({.isVaultItem = inVault});
}

// A screen whose authentication dialog answers as the test says, and that records each question.
class Screen : public AuthPrompter
{
public:
    // Without an answer the question stays open until the test calls answer with a recorded id.
    explicit Screen(std::optional<Outcome> autoAnswer = std::nullopt)
    {
        // The slot runs on the object's own thread, so the automatic answer is given during the
        // signal's emission.
        connect(this, &AuthPrompter::pinRequested, this, [this, autoAnswer](int id) {
            questions << id;
            if (autoAnswer)
                answer(id, *autoAnswer);
        });
    }
    QList<int> questions;
};

// Starts a gated action and keeps its answer once it comes.
QCoro::Task<> startGate(std::optional<bool> *answer, QPointer<AuthPrompter> screen, QPointer<AuthNotifier> auth,
                        ClipboardItem item)
{
    *answer = co_await SensitiveGates::requireSensitiveActionAuth(screen, auth, item, {});
}

class Gates : public KeyringTest
{
protected:
    // none stores nothing; setNotRequired stores a PIN but writes requireAuth "false"; required
    // writes "true".
    enum class Pin { none, setNotRequired, required };

    void storePin(Pin pin)
    {
        if (pin == Pin::none)
            return;
        ASSERT_TRUE(await(service()->setPin(QStringLiteral("1234"))));
        // setPin already stores requireAuth as "true", so this write decides the requirement for
        // each case.
        put(SecretKeys::requireAuth, pin == Pin::required ? QStringLiteral("true") : QStringLiteral("false"));
    }
    // Made now; loading until the event loop runs.
    std::unique_ptr<AuthNotifier> notifier() { return std::make_unique<AuthNotifier>(service()); }
    std::unique_ptr<AuthNotifier> loaded(Pin pin)
    {
        storePin(pin);
        auto auth = notifier();
        EXPECT_TRUE(waitUntil([&] { return !auth->isLoading(); }));
        return auth;
    }
    std::optional<bool> gate(Screen &screen, AuthNotifier &auth, const ClipboardItem &item)
    {
        // Awaits the gate to its end, so it suits only screens that answer at once or cases that
        // never ask.
        return await(SensitiveGates::requireSensitiveActionAuth(&screen, &auth, item, {}));
    }
};

} // namespace

TEST(SensitiveClips, TheVaultAndTheSensitiveKindsAreSensitive)
{
    EXPECT_TRUE(isSensitiveClip(clip(ClipboardItemType::creditCard)));
    EXPECT_TRUE(isSensitiveClip(clip(ClipboardItemType::password)));
    EXPECT_TRUE(isSensitiveClip(clip(ClipboardItemType::sensitiveData)));
    // The vault flag alone makes plain text sensitive.
    EXPECT_TRUE(isSensitiveClip(clip(ClipboardItemType::plainText, true)));
    EXPECT_FALSE(isSensitiveClip(clip(ClipboardItemType::plainText)));
    EXPECT_FALSE(isSensitiveClip(clip(ClipboardItemType::link)));
}

TEST_F(Gates, ThePinIsAskedExactlyWhenItIsSetAndRequired)
{
    const struct
    {
        Pin pin;
        ClipboardItemType type;
        Outcome answer;
        bool asks;
        bool allowed;
    } rows[] = {
        {Pin::none, ClipboardItemType::password, Outcome::cancelled, false, true},
        {Pin::setNotRequired, ClipboardItemType::creditCard, Outcome::cancelled, false, true},
        {Pin::required, ClipboardItemType::plainText, Outcome::cancelled, false, true},
        {Pin::required, ClipboardItemType::sensitiveData, Outcome::authenticated, true, true},
        {Pin::required, ClipboardItemType::password, Outcome::cancelled, true, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << "pin " << int(row.pin) << ", kind " << ClipboardItemTypes::name(row.type).toStdString());
        // The fixture clears the keyring only after the whole test, so each row clears it first;
        // otherwise a PIN from an earlier row would stay behind for the none row.
        TearDown();
        auto auth = loaded(row.pin);
        Screen screen(row.answer);
        EXPECT_EQ(gate(screen, *auth, clip(row.type)), row.allowed);
        EXPECT_EQ(screen.questions.size(), row.asks ? 1 : 0);
    }
}

TEST_F(Gates, AGateStartedWhileLoadingWaitsForTheStateThenAsks)
{
    storePin(Pin::required);
    auto auth = notifier();
    Screen screen(Outcome::authenticated);
    std::optional<bool> allowed;
    // The coroutine runs until it first suspends; here the gate waits for loading, so no question
    // has been asked yet.
    auto running = startGate(&allowed, &screen, auth.get(), clip(ClipboardItemType::password));
    EXPECT_TRUE(auth->isLoading());
    EXPECT_TRUE(screen.questions.isEmpty()) << "nothing is decided while loading";
    ASSERT_TRUE(waitUntil([&] { return allowed.has_value(); }));
    EXPECT_EQ(allowed, true);
    EXPECT_EQ(screen.questions.size(), 1);
}

TEST_F(Gates, AGateWhoseScreenGoesWhileLoadingAnswersFalseWithoutADialog)
{
    storePin(Pin::required);
    auto auth = notifier();
    auto screen = std::make_unique<Screen>(Outcome::authenticated);
    std::optional<bool> allowed;
    auto running = startGate(&allowed, screen.get(), auth.get(), clip(ClipboardItemType::creditCard));
    // The gate holds the screen through a QPointer, which becomes null here; it then answers false
    // without asking.
    screen.reset();
    ASSERT_TRUE(waitUntil([&] { return allowed.has_value(); }));
    EXPECT_FALSE(*allowed);
}

TEST_F(Gates, EachActionAsksAgainAndAnOpenQuestionEndsWithItsScreen)
{
    auto auth = loaded(Pin::required);
    auto screen = std::make_unique<Screen>();
    std::optional<bool> first, second;
    auto one = startGate(&first, screen.get(), auth.get(), clip(ClipboardItemType::password));
    auto two = startGate(&second, screen.get(), auth.get(), clip(ClipboardItemType::password));
    // Both gates ask before either is answered, so each action gets a question of its own.
    ASSERT_EQ(screen->questions.size(), 2);
    screen->answer(screen->questions[0], Outcome::authenticated);
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
    EXPECT_TRUE(*first);
    EXPECT_FALSE(second.has_value()) << "one correct entry does not unlock the next action";
    // Destroying the screen ends the remaining open question with false.
    screen.reset();
    ASSERT_TRUE(waitUntil([&] { return second.has_value(); }));
    EXPECT_FALSE(*second);
}

TEST_F(Gates, ForgotPinAnswersFalseAndStartsTheReset)
{
    auto auth = loaded(Pin::required);
    Screen screen(Outcome::forgotPin);
    QSignalSpy reset(&screen, &AuthPrompter::pinResetRequested);
    // forgotPin denies the action and asks the screen once to start a PIN reset.
    EXPECT_EQ(gate(screen, *auth, clip(ClipboardItemType::password)), false);
    EXPECT_EQ(reset.count(), 1);
}

TEST_F(Gates, TheDialogHooksRunAroundTheDialogAndAfterAScreenThatWent)
{
    auto auth = loaded(Pin::required);
    QStringList calls;
    auto screen = std::make_unique<Screen>(Outcome::authenticated);
    // Connected after the Screen's own slot, it logs each question as a third entry in the call
    // order.
    QObject::connect(screen.get(), &AuthPrompter::pinRequested, [&] { calls << QStringLiteral("dialog"); });
    SensitiveGates::DialogHooks hooks{
        [&]() -> QCoro::Task<> { calls << QStringLiteral("before"); co_return; },
        [&] { calls << QStringLiteral("after"); },
    };
    EXPECT_EQ(await(SensitiveGates::requireSensitiveActionAuth(screen.get(), auth.get(), clip(ClipboardItemType::password), {}, hooks)), true);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("before"), QStringLiteral("dialog"), QStringLiteral("after")}));

    calls.clear();
    // This time the hook destroys the screen before the dialog; the gate then asks nothing and
    // answers false, yet the after hook still runs.
    hooks.beforeDialog = [&]() -> QCoro::Task<> { calls << QStringLiteral("before"); screen.reset(); co_return; };
    EXPECT_EQ(await(SensitiveGates::requireSensitiveActionAuth(screen.get(), auth.get(), clip(ClipboardItemType::password), {}, hooks)), false);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
}

TEST_F(Gates, AResetStartedFromAHookedDialogRunsInsideTheHooks)
{
    auto auth = loaded(Pin::required);
    QStringList calls;
    for (const bool screenGoes : {false, true}) {
        SCOPED_TRACE(screenGoes ? "the screen goes during the reset" : "the reset ends");
        calls.clear();
        auto screen = std::make_unique<Screen>(Outcome::forgotPin);
        QObject::connect(screen.get(), &AuthPrompter::pinResetRequested, [&] { calls << QStringLiteral("reset"); });
        SensitiveGates::DialogHooks hooks{
            [&]() -> QCoro::Task<> { calls << QStringLiteral("before"); co_return; },
            [&] { calls << QStringLiteral("after"); },
        };
        std::optional<bool> allowed;
        // Coroutine parameters are copied into the frame, so the hooks and pointers stay valid
        // while the gate is suspended.
        auto gate = [](std::optional<bool> *allowed, QPointer<AuthPrompter> screen, QPointer<AuthNotifier> auth,
                       SensitiveGates::DialogHooks hooks) -> QCoro::Task<> {
            *allowed = co_await SensitiveGates::requireSensitiveActionAuth(screen, auth, clip(ClipboardItemType::password), {}, hooks);
        }(&allowed, screen.get(), auth.get(), hooks);
        ASSERT_TRUE(waitUntil([&] { return calls.contains(QStringLiteral("reset")); }));
        // Gives any stray after call time to show up while the reset is still running.
        QTest::qWait(50);
        EXPECT_EQ(calls, (QStringList{QStringLiteral("before"), QStringLiteral("reset")})) << "the window keeps the keyboard";
        // Whether the screen is destroyed or the reset ends, the gate answers false and the after
        // hook comes last.
        if (screenGoes)
            screen.reset();
        else
            screen->endPinReset();
        ASSERT_TRUE(waitUntil([&] { return allowed.has_value(); }));
        EXPECT_FALSE(*allowed);
        EXPECT_EQ(calls.last(), QStringLiteral("after"));
    }
}

TEST_F(Gates, TheVaultViewOpensByItsThreeBranches)
{
    {
        Screen screen(Outcome::authenticated);
        auto loading = notifier();
        // The loading notifier gets an answer of nothing at once, without waiting; with no PIN the
        // answer is pinRequired, and neither case asks.
        EXPECT_EQ(await(SensitiveGates::openVaultView(&screen, loading.get())), VaultOpening::nothing) << "while loading";
        EXPECT_EQ(await(SensitiveGates::openVaultView(&screen, loaded(Pin::none).get())), VaultOpening::pinRequired);
        EXPECT_TRUE(screen.questions.isEmpty());
    }
    {
        Screen screen(Outcome::authenticated);
        EXPECT_EQ(await(SensitiveGates::openVaultView(&screen, loaded(Pin::setNotRequired).get())), VaultOpening::unlocked);
        EXPECT_TRUE(screen.questions.isEmpty());
    }
    // Clears the PINs stored by the earlier loaded calls before the required case stores its own.
    TearDown();
    auto auth = loaded(Pin::required);
    Screen passes(Outcome::authenticated), fails(Outcome::cancelled);
    EXPECT_EQ(await(SensitiveGates::openVaultView(&passes, auth.get())), VaultOpening::unlocked);
    EXPECT_EQ(await(SensitiveGates::openVaultView(&fails, auth.get())), VaultOpening::nothing);
    // With the PIN required, each opening asks once and the dialog's outcome decides.
    EXPECT_EQ(passes.questions.size() + fails.questions.size(), 2);
}

TEST_F(Gates, RevealingAsksForThePinAndMaskingDoesNot)
{
    auto auth = loaded(Pin::required);
    RevealedSensitiveItemIdsNotifier revealed;
    QSignalSpy changes(&revealed, &RevealedSensitiveItemIdsNotifier::changed);
    Screen refuses(Outcome::cancelled), passes(Outcome::authenticated);

    // The refused reveal still returns true but reveals nothing; masking the revealed item
    // afterwards asks nothing.
    EXPECT_TRUE(await(SensitiveGates::toggleDashboardSensitiveReveal(&refuses, QStringLiteral("a"), auth.get(), &revealed)));
    EXPECT_FALSE(revealed.isRevealed(QStringLiteral("a")));
    EXPECT_TRUE(await(SensitiveGates::toggleDashboardSensitiveReveal(&passes, QStringLiteral("a"), auth.get(), &revealed)));
    EXPECT_TRUE(revealed.isRevealed(QStringLiteral("a")));
    EXPECT_TRUE(await(SensitiveGates::toggleDashboardSensitiveReveal(&refuses, QStringLiteral("a"), auth.get(), &revealed)));
    EXPECT_FALSE(revealed.isRevealed(QStringLiteral("a")));
    EXPECT_EQ(refuses.questions.size() + passes.questions.size(), 2) << "masking asks nothing";

    revealed.reveal(QStringLiteral("b"));
    // Revealing the same id twice still leaves a single id to clear.
    revealed.reveal(QStringLiteral("b"));
    auth->setSessionAuthenticated();
    // Changes from the reveals are dropped so that only the clearOnHide calls are counted.
    changes.clear();
    SensitiveGates::clearOnHide(*auth, revealed);
    EXPECT_TRUE(revealed.state().isEmpty());
    EXPECT_FALSE(auth->isSessionAuthenticated());
    SensitiveGates::clearOnHide(*auth, revealed);
    // The second clearOnHide finds nothing revealed and emits no change.
    EXPECT_EQ(changes.count(), 1) << "only a real change is told";
}

TEST_F(Gates, WithoutAPinRevealingIsImmediate)
{
    auto auth = loaded(Pin::none);
    RevealedSensitiveItemIdsNotifier revealed;
    Screen screen;
    EXPECT_TRUE(await(SensitiveGates::toggleDashboardSensitiveReveal(&screen, QStringLiteral("c"), auth.get(), &revealed)));
    EXPECT_TRUE(revealed.isRevealed(QStringLiteral("c")));
    EXPECT_TRUE(screen.questions.isEmpty());
}

TEST_F(Gates, APanelCardIgnoresRevealWhileLoadingAndHoldsTheKeyboardAroundTheDialog)
{
    storePin(Pin::required);
    auto auth = notifier();
    RevealedSensitiveItemIdsNotifier revealed;
    Screen screen(Outcome::authenticated);
    QStringList hostCalls;
    const SensitiveGates::DialogHooks hooks{
        [&]() -> QCoro::Task<> { hostCalls << QStringLiteral("makeKeyWindow"); co_return; },
        [&] { hostCalls << QStringLiteral("resignKeyWindow"); },
    };

    // Unlike the action gate, a panel reveal while loading is dropped at once instead of waiting.
    EXPECT_TRUE(await(SensitiveGates::togglePanelSensitiveReveal(&screen, QStringLiteral("p"), auth.get(), &revealed, hooks)));
    EXPECT_FALSE(revealed.isRevealed(QStringLiteral("p"))) << "a click while loading is ignored";
    EXPECT_TRUE(screen.questions.isEmpty());

    ASSERT_TRUE(waitUntil([&] { return !auth->isLoading(); }));
    EXPECT_TRUE(await(SensitiveGates::togglePanelSensitiveReveal(&screen, QStringLiteral("p"), auth.get(), &revealed, hooks)));
    EXPECT_TRUE(revealed.isRevealed(QStringLiteral("p")));
    // After loading, the single dialog is bracketed by exactly one pair of hook calls.
    EXPECT_EQ(hostCalls, (QStringList{QStringLiteral("makeKeyWindow"), QStringLiteral("resignKeyWindow")}));
}
