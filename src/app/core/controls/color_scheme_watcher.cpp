#include "core/controls/color_scheme_watcher.h"

#include "core/utils/logger.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace {

constexpr uint preferDark = 1;
constexpr uint preferLight = 2;

// The portal answers Read with the value wrapped in one variant more than the signal carries.
std::optional<uint> schemeFrom(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    return ok ? std::optional<uint>(scheme) : std::nullopt;
}

} // namespace

ColorSchemeWatcher::ColorSchemeWatcher(const QDBusConnection &bus, const QString &service, QObject *parent)
    : QObject(parent), paletteDark_(paletteIsDark())
{
    if (qApp)
        qApp->installEventFilter(this);
    if (!bus.isConnected())
        return;
    // QtDBus matches a slot's parameters to the signal by type name and silently refuses the
    // connection while a parameter type is unknown by name, which QDBusVariant is until someone
    // registers it.
    qRegisterMetaType<QDBusVariant>();
    QDBusConnection connection(bus);
    // Subscribing waits until the bus has the match rule, and the read below goes out after it, so
    // no change announced after the portal's answer can be missed.
    if (!connection.connect(service, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                            SLOT(onSettingChanged(QString, QString, QDBusVariant))))
        Logger::error(QStringLiteral("Theme"), QStringLiteral("Cannot follow the desktop's colour scheme changes"),
                      connection.lastError().message());
    QDBusMessage read = QDBusMessage::createMethodCall(service, portalPath, settingsInterface, QStringLiteral("Read"));
    read << appearanceNamespace << colorSchemeKey;
    auto *call = new QDBusPendingCallWatcher(connection.asyncCall(read), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *done;
        // A change announced while the read was on its way is newer than the answer.
        if (reply.isValid() && !portalScheme_)
            setPortalScheme(schemeFrom(QVariant::fromValue(reply.value())));
    });
}

bool ColorSchemeWatcher::prefersDark() const
{
    if (portalScheme_ == preferDark)
        return true;
    if (portalScheme_ == preferLight)
        return false;
    return paletteDark_;
}

void ColorSchemeWatcher::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group == appearanceNamespace && key == colorSchemeKey)
        setPortalScheme(schemeFrom(value.variant()));
}

void ColorSchemeWatcher::setPortalScheme(std::optional<uint> scheme)
{
    const bool before = prefersDark();
    portalScheme_ = scheme;
    if (prefersDark() != before)
        emit prefersDarkChanged();
}

bool ColorSchemeWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        const bool before = prefersDark();
        paletteDark_ = paletteIsDark();
        if (prefersDark() != before)
            emit prefersDarkChanged();
    }
    return QObject::eventFilter(watched, event);
}

bool ColorSchemeWatcher::paletteIsDark()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightness() < 128;
}
