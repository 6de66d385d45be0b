#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

// Proves that the person at the keyboard owns the account: the current user's login password,
// checked by PAM (service "copyloom") on a worker thread. After three wrong passwords in a row the
// next try waits 30 seconds. The password is wiped from memory once PAM has seen it.
class DeviceOwnerAuth
{
public:
    using Clock = std::function<qint64()>; // epoch milliseconds

    static constexpr int freeTries = 3;
    static constexpr qint64 waitMs = 30'000;
    static inline const QString defaultService = QStringLiteral("copyloom");

    struct Result
    {
        enum class Kind { proved, wrongPassword, tooManyAttempts, unavailable };
        Kind kind = Kind::wrongPassword;
        int secondsToWait = 0; // tooManyAttempts
        QString error;         // unavailable: what PAM said
    };

    explicit DeviceOwnerAuth(QString service = defaultService, Clock now = {});

    // The login name PAM is asked about: the user this process runs as.
    static QString currentUser();

    // Takes the password and overwrites the caller's copy.
    QCoro::Task<Result> authenticate(QString &password);

private:
    qint64 now() const;

    QString service_;
    Clock now_;
    int failures_ = 0;
    qint64 retryAtMs_ = 0;
};
