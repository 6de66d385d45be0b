#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>

// A secret-store operation that failed, or took longer than the store's time limit.
class SecretStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Text values in the desktop's secret store (the Secret Service, through QtKeychain): one item
// per key under one service name. Every operation is asynchronous and bounded in time: a keyring
// that is missing answers at once with an error, one that never answers (a locked keyring whose
// unlock prompt nobody answers) fails after the time limit.
class SecretStore
{
public:
    static constexpr auto defaultTimeLimit = std::chrono::milliseconds(5000);
    static inline const QString defaultService = QStringLiteral("copyloom");

    explicit SecretStore(QString service = defaultService, std::chrono::milliseconds timeLimit = defaultTimeLimit);

    const QString &service() const { return service_; }

    // The stored text, or nothing when the key holds no item. Throws SecretStoreError.
    QCoro::Task<std::optional<QString>> read(QString key) const;
    // Throws SecretStoreError.
    QCoro::Task<> write(QString key, QString value) const;
    // Removing a key that holds nothing succeeds. Throws SecretStoreError.
    QCoro::Task<> remove(QString key) const;

private:
    QString service_;
    std::chrono::milliseconds timeLimit_;
};
