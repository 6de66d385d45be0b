/*
 * Sends usage events as JSON bodies in HTTP POST requests. init loads or creates a stored client
 * id and sets a session id; track builds a body with requestBody and hands it to send. send posts
 * only when a measurement id is configured. pingDailyActive sends at most one daily_active event
 * per calendar day, and countBucket turns counts into coarse ranges.
 */
#include "features/analytics/analytics_service.h"

#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"
#include "core/utils/logger.h"

#include <QCoroNetworkReply>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>
#include <QUuid>

#include <chrono>

namespace {

const QString tag = QStringLiteral("Analytics");

// One JSON value as text.
QByteArray jsonValue(const QVariant &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact);
    // Wrapping the value in a one-element array lets QJsonDocument write a scalar; cutting the
    // brackets turns [5] into 5 and ["a"] into "a", quotes kept.
    return array.mid(1, array.size() - 2);
}

// An object written member by member, so that the members keep the order given.
QByteArray jsonObject(const QList<std::pair<QString, QByteArray>> &members)
{
    QByteArrayList parts;
    // Keys are written as quoted JSON strings; values are inserted as text already in JSON, so
    // nested objects pass through unchanged.
    for (const auto &[key, value] : members)
        parts << jsonValue(key) + ':' + value;
    return '{' + parts.join(',') + '}';
}

qint64 nowMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

AnalyticsService::AnalyticsService(PreferencesStore &store, QObject *parent) : QObject(parent), store_(store)
{
}

QCoro::Task<> AnalyticsService::init()
{
    if (initialised_)
        co_return;
    try {
        auto id = store_.getString(PrefKeys::analyticsClientId);
        if (!id || id->isEmpty()) {
            id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            store_.setString(PrefKeys::analyticsClientId, *id);
        }
        clientId_ = id;
        // Seconds since the epoch at init, shared by every event of this run.
        sessionId_ = QDateTime::currentMSecsSinceEpoch() / 1000;
        initialised_ = true;
    } catch (const std::exception &e) {
        Logger::error(tag, QStringLiteral("init failed"), QString::fromUtf8(e.what()));
    }
}

void AnalyticsService::track(const QString &event, const QVariantMap &parameters)
{
    Parameters ordered;
    // QVariantMap iterates in sorted key order, so these parameters go out alphabetically by key.
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        ordered.append({it.key(), it.value()});
    track(event, ordered);
}

void AnalyticsService::track(const QString &name, const Parameters &parameters)
{
    // Events tracked before init, or after an init that failed, are dropped, not queued.
    if (!initialised_ || !clientId_)
        return;
    send(name, requestBody(name, parameters, nowMicros()));
}

QByteArray AnalyticsService::requestBody(const QString &name, const Parameters &parameters, qint64 timestampMicros) const
{
    // The fixed parameters come last and replace a caller's parameter of the same name.
    Parameters all;
    const Parameters fixed = {
        {QStringLiteral("app_version"), QStringLiteral(COPYLOOM_VERSION)},
        {QStringLiteral("platform"), QStringLiteral("linux")},
    };
    // An existing key keeps its first position and takes the new value, otherwise the pair is
    // appended; a caller's "platform" is overwritten with "linux" where the caller put it.
    auto put = [&all](const QString &key, const QVariant &value) {
        for (auto &entry : all) {
            if (entry.first == key) {
                entry.second = value;
                return;
            }
        }
        all.append({key, value});
    };
    for (const auto &[key, value] : parameters)
        put(key, value);
    for (const auto &[key, value] : fixed)
        put(key, value);
    if (sessionId_)
        put(QStringLiteral("session_id"), *sessionId_);
    // Every event carries an engagement time of 1, replacing any value the caller gave.
    put(QStringLiteral("engagement_time_msec"), 1);

    QList<std::pair<QString, QByteArray>> params;
    for (const auto &[key, value] : all)
        params.append({key, jsonValue(value)});
    const QByteArray event = jsonObject({{QStringLiteral("name"), jsonValue(name)}, {QStringLiteral("params"), jsonObject(params)}});

    QList<std::pair<QString, QByteArray>> body = {{QStringLiteral("client_id"), jsonValue(clientId_.value_or(QString()))}};
    // The timestamp is written only when a session id exists.
    if (sessionId_)
        body.append({QStringLiteral("timestamp_micros"), QByteArray::number(timestampMicros)});
    body.append({QStringLiteral("non_personalized_ads"), QByteArrayLiteral("true")});
    body.append({QStringLiteral("events"), '[' + event + ']'});
    return jsonObject(body);
}

QCoro::Task<> AnalyticsService::send(QString name, QByteArray body)
{
    const QString measurementId = store_.getString(PrefKeys::analyticsMeasurementId).value_or(QString()).trimmed();
    if (measurementId.isEmpty())
        co_return; // no analytics property configured: no traffic at all
    const auto *endpoint = PreferenceCatalog::find(PrefKeys::analyticsEndpoint);
    const auto *secret = PreferenceCatalog::find(PrefKeys::analyticsApiSecret);
    // A stored value takes precedence over the catalog default, for the endpoint and the API
    // secret alike.
    QUrl url(store_.getString(PrefKeys::analyticsEndpoint).value_or(endpoint->defaultValue->toString()));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("measurement_id"), measurementId);
    query.addQueryItem(QStringLiteral("api_secret"),
                       store_.getString(PrefKeys::analyticsApiSecret).value_or(secret->defaultValue->toString()));
    url.setQuery(query);

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(sendTimeoutMs);
    QPointer<QNetworkReply> reply = network_.post(request, body);
    // Waits one second longer than the transfer timeout, so the network layer normally ends the
    // request first; the QPointer becomes null if the reply is deleted meanwhile.
    co_await qCoro(reply.data()).waitForFinished(std::chrono::milliseconds(sendTimeoutMs + 1000));
    if (!reply)
        co_return; // the engine went away; pending sends are abandoned
    // Only a missing answer counts as a failure; an HTTP error status is an answer.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (!answered) {
        const QString error = reply->isFinished() ? reply->errorString() : QStringLiteral("timed out");
        Logger::error(tag, QStringLiteral("send failed (%1)").arg(name), error);
    }
    // Aborting stops a reply that is still running after the wait; deleteLater frees the reply in
    // either case.
    reply->abort();
    reply->deleteLater();
}

QCoro::Task<> AnalyticsService::pingDailyActive()
{
    try {
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        // An unset value never equals today, so the first run sends. The date is stored before
        // tracking, so a failed send is not repeated that day.
        if (store_.getString(PrefKeys::analyticsLastDau) == today)
            co_return;
        store_.setString(PrefKeys::analyticsLastDau, today);
        track(QStringLiteral("daily_active"));
    } catch (const std::exception &e) {
        Logger::error(tag, QStringLiteral("pingDailyActive failed"), QString::fromUtf8(e.what()));
    }
}

// For example, 0 or a negative count gives "0", 6 gives "6-20" and 101 gives "100+".
QString countBucket(qint64 count)
{
    if (count <= 0)
        return QStringLiteral("0");
    if (count <= 5)
        return QStringLiteral("1-5");
    if (count <= 20)
        return QStringLiteral("6-20");
    if (count <= 100)
        return QStringLiteral("21-100");
    return QStringLiteral("100+");
}
