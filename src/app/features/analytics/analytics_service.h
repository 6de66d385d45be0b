#pragma once

#include "data/local/store_listeners.h"

#include <QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

class PreferencesStore;

// Usage events, one per request, to the collection endpoint of the analytics property. Callers
// never wait and never hear of a failure. Nothing is sent while the preferences hold no
// measurement id. Events never carry clip content.
class AnalyticsService : public QObject, public AnalyticsSink
{
    Q_OBJECT
public:
    using Parameters = QList<std::pair<QString, QVariant>>;

    static constexpr int sendTimeoutMs = 5000;

    explicit AnalyticsService(PreferencesStore &store, QObject *parent = nullptr);

    // Prepares the client id (made and stored once per installation) and this engine's session id.
    QCoro::Task<> init();
    bool isInitialised() const { return initialised_; }
    std::optional<QString> clientId() const { return clientId_; }
    std::optional<qint64> sessionId() const { return sessionId_; }

    // Starts the send and returns at once; parameters keep their order.
    void track(const QString &name, const Parameters &parameters = {});
    void track(const QString &event, const QVariantMap &parameters) override;
    // "daily_active" at most once per local calendar day.
    QCoro::Task<> pingDailyActive();

    // The request body: client id, time, the event with the caller's parameters and the fixed ones.
    QByteArray requestBody(const QString &name, const Parameters &parameters, qint64 timestampMicros) const;

private:
    QCoro::Task<> send(QString name, QByteArray body);

    PreferencesStore &store_;
    QNetworkAccessManager network_;
    bool initialised_ = false;
    std::optional<QString> clientId_;
    std::optional<qint64> sessionId_;
};

// The bucket of a count: "0", "1-5", "6-20", "21-100" or "100+".
QString countBucket(qint64 count);
