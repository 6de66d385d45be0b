// From an empty profile to a PIN that guards the locked clips, as a user with a screen reader
// meets it: the controls are found and pressed through AT-SPI, the PIN typed on the keyboard.
#include "app_process.h"
#include "atspi.h"
#include "test_support.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

// Every item the app keeps in the session's Secret Service, secrets included.
QString storedSecrets()
{
    return toolOutput(QStringLiteral("secret-tool"), {QStringLiteral("search"), QStringLiteral("--all"),
                                                      QStringLiteral("--unlock"), QStringLiteral("server"),
                                                      QStringLiteral("copyloom")}) +
           QStringLiteral("\n");
}

void clearStoredSecrets()
{
    for (const char *key : {"tz_pin_hash", "tz_require_auth", "tz_biometric_enabled", "tz_pin_attempts"})
        toolOutput(QStringLiteral("secret-tool"),
                   {QStringLiteral("clear"), QStringLiteral("server"), QStringLiteral("copyloom"), QStringLiteral("user"),
                    QString::fromLatin1(key)});
}

class LockedClips : public ::testing::Test
{
protected:
    LockedClips() { clearStoredSecrets(); }
    ~LockedClips() override { clearStoredSecrets(); }

    bool showing(const QString &name, int timeoutMs = 10000)
    {
        return waitUntil([&] { return spi.findShowing(name).has_value(); }, timeoutMs);
    }
    bool press(const QString &name)
    {
        const auto node = spi.findShowing(name);
        return node && spi.press(*node);
    }
    // Keys go to the focused control of the app's window, as typed on the keyboard.
    void typeIntoApp(const QString &text)
    {
        const auto window = visibleWindowNamed(QStringLiteral("Copyloom"), app.process().processId());
        ASSERT_TRUE(window);
        toolOutput(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), *window});
        toolOutput(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    }

    AtSpi spi;
    AppProcess app;
};

} // namespace

TEST_F(LockedClips, APinSetFromThePinRequiredDialogThenGuardsTheLockedClips)
{
    ASSERT_TRUE(spi.isConnected()) << "no accessibility bus";
    QProcessEnvironment env = app.environment();
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    app.process().setProcessEnvironment(env);
    app.start();
    ASSERT_TRUE(waitUntil([&] { return visibleWindowNamed("Copyloom", app.process().processId()).has_value(); }, 20000));

    // No PIN yet: the locked clips lead to the settings.
    ASSERT_TRUE(showing(QStringLiteral("Locked Clips"), 20000));
    // A press while the stored PIN state is still being read does nothing, so press until the
    // answer shows, as a user would click again.
    ASSERT_TRUE(waitUntil([&] { return press(QStringLiteral("Locked Clips")) && showing(QStringLiteral("PIN Required"), 3000); }, 20000));
    EXPECT_FALSE(spi.findShowing(QStringLiteral("No locked clips"))) << "the locked clips stay shut";
    ASSERT_TRUE(press(QStringLiteral("Go to Settings")));
    ASSERT_TRUE(showing(QStringLiteral("Set PIN"))) << app.log().toStdString();

    // Set PIN: enter it, confirm it.
    ASSERT_TRUE(press(QStringLiteral("Set PIN")));
    ASSERT_TRUE(showing(QStringLiteral("Enter New PIN")));
    typeIntoApp(QStringLiteral("2468"));
    ASSERT_TRUE(showing(QStringLiteral("Confirm New PIN")));
    typeIntoApp(QStringLiteral("2468"));
    ASSERT_TRUE(showing(QStringLiteral("Change PIN"))) << app.log().toStdString();

    const QString secrets = storedSecrets();
    EXPECT_TRUE(secrets.contains(QStringLiteral("pbkdf2-sha256$"))) << secrets.toStdString();
    const QByteArray bareDigest = QCryptographicHash::hash("2468", QCryptographicHash::Sha256).toHex();
    EXPECT_FALSE(secrets.contains(QString::fromLatin1(bareDigest), Qt::CaseInsensitive));

    // Now the locked clips ask for it, and open with it.
    ASSERT_TRUE(press(QStringLiteral("Locked Clips")));
    ASSERT_TRUE(showing(QStringLiteral("Authentication Required")));
    EXPECT_FALSE(spi.findShowing(QStringLiteral("PIN Required")));
    typeIntoApp(QStringLiteral("2468"));
    ASSERT_TRUE(showing(QStringLiteral("No locked clips"))) << app.log().toStdString();
}
