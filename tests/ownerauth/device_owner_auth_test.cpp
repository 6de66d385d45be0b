// Runs under pam_wrapper (see tests/CMakeLists.txt): PAM reads the "copyloom" service from the
// test's own folder, where pam_matrix checks passwords against a file the test writes.
#include "features/security/device_owner_auth.h"
#include "features/security/pin_reset_flow.h"

#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::await;
using Kind = DeviceOwnerAuth::Result::Kind;
using Step = PinResetFlow::Step;

namespace {

// Runs the flow to its answer in a coroutine of its own, so the test can drive the steps in the
// meantime.
QCoro::Task<> runInto(std::optional<bool> *answer, QPointer<PinResetFlow> flow)
{
    *answer = co_await flow->run();
}

class OwnerPassword : public ::testing::Test
{
protected:
    // Each test writes a fresh password file in its own temporary folder and points pam_matrix at
    // it through PAM_MATRIX_PASSWD.
    void SetUp() override
    {
        ASSERT_TRUE(qEnvironmentVariableIsSet("PAM_WRAPPER")) << "run through ctest, which preloads pam_wrapper";
        QFile passwords(dir.filePath(QStringLiteral("passdb")));
        ASSERT_TRUE(passwords.open(QIODevice::WriteOnly));
        // One entry for the current user: user name, password and PAM service name, separated by
        // colons.
        passwords.write(DeviceOwnerAuth::currentUser().toUtf8() + ":right horse:copyloom\n");
        passwords.close();
        qputenv("PAM_MATRIX_PASSWD", QFile::encodeName(passwords.fileName()));
    }

    std::unique_ptr<DeviceOwnerAuth> owner()
    {
        // The clock is injected and returns nowMs, so a test moves time forward by adding to that
        // field.
        return std::make_unique<DeviceOwnerAuth>(DeviceOwnerAuth::defaultService, [this] { return nowMs; });
    }
    DeviceOwnerAuth::Result tryPassword(DeviceOwnerAuth &auth, const char *typed)
    {
        QString password = QString::fromUtf8(typed);
        auto result = await(auth.authenticate(password));
        // authenticate takes the password by reference and is expected to clear it.
        EXPECT_TRUE(password.isEmpty()) << "the caller's copy is wiped";
        // An await that gives no answer counts as unavailable.
        return result.value_or(DeviceOwnerAuth::Result{Kind::unavailable, 0, QStringLiteral("no answer")});
    }

    QTemporaryDir dir;
    // A fixed starting time in milliseconds; the tests only ever add to it.
    qint64 nowMs = 1'800'000'000'000;
};

} // namespace

TEST_F(OwnerPassword, TheLoginPasswordProvesTheOwner)
{
    auto auth = owner();
    EXPECT_EQ(tryPassword(*auth, "right horse").kind, Kind::proved);
    EXPECT_EQ(tryPassword(*auth, "wrong horse").kind, Kind::wrongPassword);
    // An empty password is rejected as wrong, not reported as unavailable.
    EXPECT_EQ(tryPassword(*auth, "").kind, Kind::wrongPassword);
}

TEST_F(OwnerPassword, ThreeWrongPasswordsInARowWaitThirtySeconds)
{
    auto auth = owner();
    EXPECT_EQ(tryPassword(*auth, "a").kind, Kind::wrongPassword);
    EXPECT_EQ(tryPassword(*auth, "b").kind, Kind::wrongPassword);
    // The third failure in a row starts a 30 s wait.
    const auto third = tryPassword(*auth, "c");
    EXPECT_EQ(third.kind, Kind::tooManyAttempts);
    EXPECT_EQ(third.secondsToWait, 30);

    nowMs += 12'000;
    const auto waiting = tryPassword(*auth, "right horse");
    EXPECT_EQ(waiting.kind, Kind::tooManyAttempts) << "even the right password waits";
    // 12 s into the 30 s wait, 30 − 12 = 18 s remain.
    EXPECT_EQ(waiting.secondsToWait, 18);

    nowMs += 18'000;
    // Once all 30 s have passed, the right password proves the owner again.
    EXPECT_EQ(tryPassword(*auth, "right horse").kind, Kind::proved);
}

TEST_F(OwnerPassword, AMissingPasswordFileIsReportedNotTakenAsWrong)
{
    qputenv("PAM_MATRIX_PASSWD", QFile::encodeName(dir.filePath(QStringLiteral("absent"))));
    auto auth = owner();
    // Without the file PAM cannot check anything, and that must not count as a wrong attempt.
    EXPECT_EQ(tryPassword(*auth, "right horse").kind, Kind::unavailable);
}

TEST_F(OwnerPassword, TheResetFlowGoesOnOnlyWithTheRightPassword)
{
    PinResetFlow flow(owner());
    std::optional<bool> answer;
    auto running = runInto(&answer, &flow);

    // The flow starts at confirm, before any password is asked for.
    EXPECT_EQ(flow.step(), Step::confirm);
    flow.confirm(true);
    ASSERT_TRUE(testing_support::waitUntil([&] { return flow.step() == Step::ownerPassword; }));

    flow.submitPassword(QStringLiteral("wrong horse"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !flow.busy(); }));
    EXPECT_EQ(flow.error(), QStringLiteral("Incorrect password"));
    // A wrong password keeps the flow at ownerPassword and shows an error.
    EXPECT_EQ(flow.step(), Step::ownerPassword);

    flow.submitPassword(QStringLiteral("right horse"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return flow.step() == Step::newPin; }));
    flow.cancel();
    // Events are processed so that any queued effect of cancel would show before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(flow.step(), Step::newPin) << "choosing the new PIN cannot be dismissed";
    // Reporting the saved PIN ends the flow and answers true.
    flow.pinSaved();
    ASSERT_TRUE(testing_support::waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
}

TEST_F(OwnerPassword, CancellingTheResetChangesNothing)
{
    // Cancelling is tried at both steps before newPin: by declining at confirm, and by cancelling
    // at ownerPassword.
    for (const Step cancelAt : {Step::confirm, Step::ownerPassword}) {
        PinResetFlow flow(owner());
        std::optional<bool> answer;
        auto running = runInto(&answer, &flow);
        if (cancelAt == Step::ownerPassword) {
            flow.confirm(true);
            ASSERT_TRUE(testing_support::waitUntil([&] { return flow.step() == Step::ownerPassword; }));
            flow.cancel();
        } else {
            flow.confirm(false);
        }
        ASSERT_TRUE(testing_support::waitUntil([&] { return answer.has_value(); }));
        EXPECT_FALSE(*answer);
        EXPECT_EQ(flow.step(), Step::finished);
    }
}

TEST_F(OwnerPassword, AResetWhoseScreenGoesAnswersFalse)
{
    auto flow = std::make_unique<PinResetFlow>(owner());
    std::optional<bool> answer;
    auto running = runInto(&answer, flow.get());
    // Destroying the flow while run is pending must still resolve the awaiting coroutine, with
    // false.
    flow.reset();
    ASSERT_TRUE(testing_support::waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
}
