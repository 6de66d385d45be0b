#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuthNotifier;
class SecurityContext;

// The settings screen's SECURITY rows: set or change the PIN, and remove it. Until the stored
// state is read the rows are disabled: a PIN that exists must not be replaced unverified.
class SecuritySettingsModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool pinSet READ pinSet NOTIFY changed)
    Q_PROPERTY(QString pinRowTitle READ pinRowTitle NOTIFY changed)
    Q_PROPERTY(QString pinRowSubtitle READ pinRowSubtitle NOTIFY changed)
public:
    // Made in QML: uses the security context of its engine once complete.
    explicit SecuritySettingsModel(QObject *parent = nullptr);
    explicit SecuritySettingsModel(SecurityContext *context, QObject *parent = nullptr);

    bool ready() const;
    bool pinSet() const;
    QString pinRowTitle() const;
    QString pinRowSubtitle() const;

    // After the authentication dialog passed. A failure is logged and leaves the PIN in place.
    Q_INVOKABLE void removePin();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void changed();

private:
    void attach(SecurityContext *context);

    QPointer<AuthNotifier> auth_;
};
