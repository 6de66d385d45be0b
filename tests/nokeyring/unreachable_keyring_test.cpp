// The PIN when the secret store cannot be reached. This program talks to a D-Bus session bus of
// its own that has no Secret Service and starts none on demand; a test may put a silent one there.
#include "features/security/auth_notifier.h"
#include "features/security/pin_setup_model.h"
#include "features/security/sensitive_gates.h"

#include "recording_analytics.h"
#include "stream_capture.h"
#include "test_support.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::waitUntil;

namespace {

// A bus with no service directories: nothing is started on demand.
class PrivateBus : public ::testing::Environment
{
public:
    // The config declares a session bus on a socket in the temporary folder, with EXTERNAL
    // authentication and a policy that allows every send and every name. It lists no service
    // directories, which is what keeps anything from being started on demand.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        const QString config = dir_.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:dir=" + QFile::encodeName(dir_.path()) + "</listen>"
                   "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        // --nofork keeps the daemon a child that TearDown can kill, and --print-address=1 writes
        // its address to standard output, where it is read below.
        daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon_.waitForStarted());
        // The first line of output is the address; up to 10 s is allowed for it.
        ASSERT_TRUE(daemon_.waitForReadyRead(10000));
        const QByteArray address = daemon_.readLine().trimmed();
        ASSERT_FALSE(address.isEmpty());
        // This is set before any test runs, so every later connection made by this address goes to
        // this daemon.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }
    void TearDown() override
    {
        daemon_.kill();
        daemon_.waitForFinished();
    }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
};

// gtest takes ownership of the environment and runs SetUp before the first test and TearDown after
// the last; the variable exists only to register it at start-up.
[[maybe_unused]] const auto *bus = ::testing::AddGlobalTestEnvironment(new PrivateBus);

// Owns the Secret Service's name and never answers: a locked keyring whose unlock prompt nobody
// answers looks the same to its clients.
class SilentSecretService : public QDBusVirtualObject
{
public:
    // By address: the process may have met the harness's session bus before the private one was set.
    SilentSecretService()
        : connection_(QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("silent")))
    {
        // With SubPath, messages for every object path under / reach this object.
        EXPECT_TRUE(connection_.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath));
        EXPECT_TRUE(connection_.registerService(QStringLiteral("org.freedesktop.secrets")));
    }
    ~SilentSecretService() override
    {
        // The name is released so that later tests again find no Secret Service.
        connection_.unregisterService(QStringLiteral("org.freedesktop.secrets"));
        connection_.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
    }
    QString introspect(const QString &) const override { return {}; }
    // Returning true marks each message as handled without sending a reply, so every call waits
    // out its caller's own time limit.
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override { return true; }

private:
    QDBusConnection connection_;
};

std::shared_ptr<const PinService> pins(SecretStore store, std::shared_ptr<AnalyticsSink> analytics)
{
    // 1000 iterations keep PIN hashing quick in tests.
    return std::make_shared<const PinService>(std::move(store), nullptr, std::move(analytics), PinService::Options{.iterations = 1000});
}

} // namespace

// An hour-long limit: the answer must come from the missing service, not from the clock.
TEST(AbsentKeyring, AnswersNoPinAtOnceAndNeverLocksTheUserOut)
{
    auto analytics = std::make_shared<RecordingAnalytics>();
    StreamCapture log(stderr);
    AuthNotifier auth(pins(SecretStore(SecretStore::defaultService, std::chrono::hours(1)), analytics));
    ASSERT_TRUE(waitUntil([&] { return !auth.isLoading(); }, 20000));
    EXPECT_EQ(auth.state(), AuthState{.isLoading = false});
    // The failure is logged, while the state ends exactly like that of a store with no PIN.
    EXPECT_TRUE(log.text().contains(QStringLiteral("ERROR [PinService] Failed to check PIN status")));

    AuthPrompter screen;
    const auto card = ClipboardItem::create(ClipboardItemType::creditCard, {.textContent = QStringLiteral("4111")});
    // With no PIN known, the sensitive action is allowed at once and no prompt is queued.
    EXPECT_EQ(await(SensitiveGates::requireSensitiveActionAuth(&screen, &auth, card, {})), true);
    EXPECT_EQ(screen.pendingCount(), 0);
    EXPECT_EQ(await(auth.verifyPin(QStringLiteral("1234"))), false) << "nothing is opened by a storage error";
    EXPECT_EQ(await(testing_support::succeeds(auth.setPin(QStringLiteral("1234")))), false);
    // Neither the failed load nor the failed verify or set records an analytics event.
    EXPECT_TRUE(analytics->events.isEmpty());
}

TEST(SilentKeyring, TheLoadGivesUpAfterTheTimeLimit)
{
    SilentSecretService silent;
    auto analytics = std::make_shared<RecordingAnalytics>();
    // The silent service never answers, so the 300 ms store limit is the only way this load can
    // end.
    AuthNotifier auth(pins(SecretStore(SecretStore::defaultService, std::chrono::milliseconds(300)), analytics));
    ASSERT_TRUE(waitUntil([&] { return !auth.isLoading(); }, 20000));
    EXPECT_EQ(auth.state(), AuthState{.isLoading = false});
}

TEST(SilentKeyring, ASaveThatTakesTooLongFailsWithKeychainTimeout)
{
    SilentSecretService silent;
    auto analytics = std::make_shared<RecordingAnalytics>();
    AuthNotifier auth(pins(SecretStore(SecretStore::defaultService, std::chrono::hours(1)), analytics));
    // The store is allowed an hour, so the 300 ms limit given to the setup model is what ends the
    // save.
    PinSetupModel setup(auth, false, std::chrono::milliseconds(300));
    StreamCapture log(stderr);
    bool saved = false;
    QObject::connect(&setup, &PinSetupModel::saved, [&] { saved = true; });

    setup.edit(QStringLiteral("1234"));
    // The second edit repeats the first; the save is expected to follow it.
    setup.edit(QStringLiteral("1234"));
    ASSERT_TRUE(waitUntil([&] { return !setup.busy() && !setup.error().isEmpty(); }, 20000));
    EXPECT_FALSE(saved);
    EXPECT_EQ(setup.error(), QStringLiteral("Failed to save PIN. Please try again."));
    // After the failure the model is left at step 1 with the error shown.
    EXPECT_EQ(setup.step(), 1);
    EXPECT_TRUE(log.text().contains(QStringLiteral("ERROR [PinSetupDialog] PIN save failed — Keychain timeout")))
        << log.text().toStdString();
}
