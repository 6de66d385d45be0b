#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

#include <optional>

// Whether the desktop asks for a dark colour scheme. The freedesktop appearance portal's
// "color-scheme" setting decides when a portal answers with a preference (1 dark, 2 light);
// otherwise the brightness of the application's palette does. Changes announced by the portal
// or by a new application palette are followed.
class ColorSchemeWatcher : public QObject
{
    Q_OBJECT
public:
    static inline const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
    static inline const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
    static inline const QString colorSchemeKey = QStringLiteral("color-scheme");

    // Asks the portal behind the given service name on the given bus; until it answers (or when
    // there is none) the palette decides.
    explicit ColorSchemeWatcher(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                const QString &service = portalService, QObject *parent = nullptr);

    bool prefersDark() const;
    // The portal's last word: 0 no preference, 1 dark, 2 light; nothing before it answered.
    std::optional<uint> portalScheme() const { return portalScheme_; }

signals:
    void prefersDarkChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void setPortalScheme(std::optional<uint> scheme);
    static bool paletteIsDark();

    std::optional<uint> portalScheme_;
    bool paletteDark_ = false;
};
