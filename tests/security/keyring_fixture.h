#pragma once

// Tests against the real Secret Service of the test harness. Each test keeps its items under a
// service name of its own, so tests running side by side never see each other's PIN.
#include "core/preferences/preferences_store.h"
#include "features/security/pin_service.h"
#include "features/security/secret_keys.h"
#include "features/security/secret_store.h"

#include "recording_analytics.h"
#include "test_support.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

class TestKeyring
{
public:
    // Removes every item the test stored.
    void clear()
    {
        for (const QString &key : {SecretKeys::pinHash, SecretKeys::requireAuth, SecretKeys::biometricEnabled,
                                   SecretKeys::pinAttempts})
            testing_support::await(store.remove(key));
    }

    // A fresh service over the same store and preferences, as after a restart.
    std::shared_ptr<const PinService> service()
    {
        return std::make_shared<const PinService>(store, preferencesStore, analyticsSink,
                                                  PinService::Options{.iterations = 1000, .now = [this] { return nowMs; }});
    }

    std::optional<QString> stored(const QString &key)
    {
        return testing_support::await(store.read(key)).value_or(std::nullopt);
    }
    void put(const QString &key, const QString &value) { ASSERT_TRUE(testing_support::await(store.write(key, value))); }

    QStringList events() const
    {
        QStringList names;
        for (const auto &[name, parameters] : analytics.events)
            names << name;
        return names;
    }

    static QString sha256Hex(const QString &pin)
    {
        return QString::fromLatin1(QCryptographicHash::hash(pin.toUtf8(), QCryptographicHash::Sha256).toHex());
    }

    const QString serviceName = QStringLiteral("copyloom-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SecretStore store{serviceName};
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> preferencesStore =
        std::make_shared<PreferencesStore>(dir.filePath(QStringLiteral("copyloom.ini")));
    PreferencesStore &preferences = *preferencesStore;
    std::shared_ptr<RecordingAnalytics> analyticsSink = std::make_shared<RecordingAnalytics>();
    RecordingAnalytics &analytics = *analyticsSink;
    qint64 nowMs = 1'800'000'000'000;
};

class KeyringTest : public ::testing::Test, public TestKeyring
{
protected:
    void TearDown() override { clear(); }
};
