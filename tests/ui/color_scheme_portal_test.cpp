/*
 * Tests the colour-scheme watcher and the theme against a fake settings portal on the session bus,
 * and against no portal at all. FakeSettingsPortal exports Read on a bus connection of its own,
 * under a service name for this process alone. Each test aims a watcher at that name, waits for
 * the first answer, and then drives changes with announce, which sends SettingChanged signals.
 * SetUp skips every test when there is no session bus, and starts each test from a light
 * application palette.
 */
#include "core/controls/color_scheme_watcher.h"
#include "core/controls/theme.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// The desktop's settings portal as the appearance part of it speaks, on the private test bus under
// a name of this test process's own.
class FakeSettingsPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // A named connection of its own makes the portal a separate bus client from
    // QDBusConnection::sessionBus(), so the watcher's calls really cross the bus. The pid in the
    // service name keeps test processes that run side by side from taking each other's name.
    explicit FakeSettingsPortal(uint scheme)
        : scheme_(scheme), bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"))),
          service_(QStringLiteral("org.copyloom.test.Portal_p%1").arg(QCoreApplication::applicationPid()))
    {
        bus_.registerObject(ColorSchemeWatcher::portalPath, this, QDBusConnection::ExportAllSlots);
        // Fails if the name is already owned; every test asserts registered() before it uses the
        // portal.
        registered_ = bus_.registerService(service_);
    }
    ~FakeSettingsPortal() override
    {
        bus_.unregisterService(service_);
        bus_.unregisterObject(ColorSchemeWatcher::portalPath);
        // Dropping the named connection lets the next test's portal connect again under the same
        // name.
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }

    bool registered() const { return registered_; }
    const QString &service() const { return service_; }
    int reads = 0;

    void announce(uint scheme, const QString &group = ColorSchemeWatcher::appearanceNamespace)
    {
        QDBusMessage signal = QDBusMessage::createSignal(ColorSchemeWatcher::portalPath,
                                                         ColorSchemeWatcher::settingsInterface,
                                                         QStringLiteral("SettingChanged"));
        // The arguments go in the order namespace, key, value; the value is wrapped in
        // QDBusVariant so it is sent as a D-Bus variant.
        signal << group << ColorSchemeWatcher::colorSchemeKey << QVariant::fromValue(QDBusVariant(scheme));
        bus_.send(signal);
    }

public slots:
    // Read answers a variant holding the variant of the value.
    QDBusVariant Read(const QString &group, const QString &key)
    {
        ++reads;
        // Any other namespace or key is answered with an empty string instead of a scheme, and it
        // still counts as a read.
        if (group != ColorSchemeWatcher::appearanceNamespace || key != ColorSchemeWatcher::colorSchemeKey)
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme_)));
    }

private:
    uint scheme_;
    QDBusConnection bus_;
    QString service_;
    bool registered_ = false;
};

class ColorSchemePortalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus: run under tests/harness";
        // A light window colour, so the palette reads as light until a test darkens it.
        QPalette light;
        light.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        QGuiApplication::setPalette(light);
    }
};

TEST_F(ColorSchemePortalTest, SystemThemeTakesThePortalsAnswer)
{
    FakeSettingsPortal portal(1);
    ASSERT_TRUE(portal.registered());
    // Made on the heap and given the theme as its parent once the theme exists, so the theme
    // deletes it when the test ends.
    auto *watcher = new ColorSchemeWatcher(QDBusConnection::sessionBus(), portal.service());
    Theme theme(watcher);
    watcher->setParent(&theme);
    ASSERT_TRUE(QTest::qWaitFor([&] { return theme.dark(); }, 5000));
    // Starting up takes exactly one Read call.
    EXPECT_EQ(portal.reads, 1);
    EXPECT_EQ(theme.palette(), LmPalette::dark());
}

TEST_F(ColorSchemePortalTest, SystemThemeFollowsAnnouncedChanges)
{
    FakeSettingsPortal portal(2);
    ASSERT_TRUE(portal.registered());
    ColorSchemeWatcher watcher(QDBusConnection::sessionBus(), portal.service());
    Theme theme(&watcher);
    // Once the answer is in, the watcher knows who the portal is and hears its announcements.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.portalScheme() == 2u; }, 5000));
    // Scheme 2 with the light palette from SetUp gives a light theme.
    EXPECT_FALSE(theme.dark());

    QSignalSpy darkSpy(&theme, &Theme::darkChanged);
    portal.announce(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return theme.dark(); }, 5000));

    // Another setting's change, even with the same key, is not the colour scheme.
    portal.announce(2, QStringLiteral("org.gnome.desktop.interface"));
    portal.announce(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !theme.dark(); }, 5000));
    // Only two flips, to dark and back to light; the announcement under the other namespace
    // changed nothing.
    EXPECT_EQ(darkSpy.count(), 2);

    // "No preference" hands the choice back to the palette, which is dark now.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x24));
    QGuiApplication::setPalette(dark);
    EXPECT_FALSE(theme.dark()) << "the portal's preference outranks the palette";
    portal.announce(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return theme.dark(); }, 5000));
}

TEST_F(ColorSchemePortalTest, WithoutAPortalThePaletteDecides)
{
    // No process owns this name, so the Read call gets no answer and the light palette from SetUp
    // decides.
    ColorSchemeWatcher watcher(QDBusConnection::sessionBus(), QStringLiteral("org.copyloom.test.NoSuchPortal"));
    EXPECT_FALSE(watcher.prefersDark());
    QSignalSpy spy(&watcher, &ColorSchemeWatcher::prefersDarkChanged);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x24));
    QGuiApplication::setPalette(dark);
    EXPECT_TRUE(watcher.prefersDark());
    // One palette change, one notification.
    EXPECT_EQ(spy.count(), 1);
}

#include "color_scheme_portal_test.moc"
