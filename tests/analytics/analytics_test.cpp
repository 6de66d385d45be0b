/*
 * Tests AnalyticsService against a loopback HTTP server, with its settings kept in a preferences
 * file in a temporary directory. One test checks the exact request for a single event: query
 * items, member order and parameters. Another checks that nothing is sent without a measurement id
 * and that the daily ping is gated by the stored date. A third checks that a send to a closed port
 * is logged while the caller goes on.
 */
#include "features/analytics/analytics_service.h"
#include "core/preferences/preferences_store.h"

#include "loopback_http_server.h"
#include "stream_capture.h"
#include "test_support.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

using testing_support::await;

namespace {

// The member names of a JSON object as they appear in the text.
QStringList memberOrder(const QByteArray &objectText)
{
    // QJsonObject does not keep the order of members in the text, so order is read from the raw
    // bytes. Depth counts open braces and brackets, and a string counts as a name only when it
    // sits at depth 1 and is followed by ':'. For {"a":{"b":1},"c":[2]} this returns a and c.
    QStringList names;
    int depth = 0;
    bool inString = false;
    QString current;
    for (qsizetype i = 0; i < objectText.size(); ++i) {
        const char c = objectText[i];
        if (inString) {
            // A backslash adds the next character as it stands, so \" stays inside the string;
            // other escapes are not decoded.
            if (c == '\\')
                current += QLatin1Char(objectText[++i]);
            else if (c == '"') {
                inString = false;
                if (depth == 1 && objectText.mid(i + 1).trimmed().startsWith(':'))
                    names << current;
            } else
                current += QLatin1Char(c);
        } else if (c == '"') {
            inString = true;
            current.clear();
        } else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']')
            --depth;
    }
    return names;
}

} // namespace

TEST(Analytics, PostsOneEventWithItsMembersInOrder)
{
    LoopbackHttpServer server;
    server.route("/mp/collect", {204, {}, {}, 0});
    QTemporaryDir dir;
    PreferencesStore store(dir.filePath("p.ini"));
    store.setString("analytics_endpoint", QString::fromUtf8(server.url("/mp/collect")));
    store.setString("analytics_measurement_id", "G-TEST");
    AnalyticsService analytics(store);

    // Tracked before init(), so it must never reach the server.
    analytics.track("dropped_before_init");
    ASSERT_TRUE(await(analytics.init()));
    const QString clientId = *analytics.clientId();
    // init() stores the client id it chose, and a later run reads it back (see the failed-send
    // test).
    EXPECT_EQ(store.getString("analytics_client_id"), clientId);
    analytics.track("item_captured", AnalyticsService::Parameters{{"type", "link"}, {"platform", "caller"}, {"count", 3}, {"flag", true}});
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.requests().size() == 1; }));
    // A short wait gives a second, unwanted request time to arrive before the count is checked.
    QTest::qWait(50);
    ASSERT_EQ(server.requests().size(), 1); // the event tracked before init was dropped

    const auto request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    const QUrlQuery query(QUrl(QString::fromUtf8(request.target)));
    EXPECT_EQ(query.queryItems(), (QList<std::pair<QString, QString>>{{"measurement_id", "G-TEST"},
                                                                       {"api_secret", "Rk7mWq2vYt9_bNcLpXhEsG"}}));

    // The top-level members must appear in this order in the text, with events last.
    EXPECT_EQ(memberOrder(request.body), (QStringList{"client_id", "timestamp_micros", "non_personalized_ads", "events"}));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(body["client_id"].toString(), clientId);
    EXPECT_TRUE(body["non_personalized_ads"].toBool());
    const auto events = body["events"].toArray();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0]["name"].toString(), "item_captured");
    const qsizetype paramsAt = request.body.indexOf("\"params\":");
    // The offset of 9 skips the "params": prefix itself, so scanning starts at the params object.
    // Only the first seven names are compared, because the scan keeps collecting after that object
    // closes.
    EXPECT_EQ(memberOrder(request.body.mid(paramsAt + 9)).mid(0, 7),
              (QStringList{"type", "platform", "count", "flag", "app_version", "session_id", "engagement_time_msec"}));
    const QJsonObject params = events[0]["params"].toObject();
    // The caller's "platform" value is replaced by the service, while its position among the
    // members is kept (see the order checked above).
    EXPECT_EQ(params["platform"].toString(), "linux"); // the caller's value is replaced
    EXPECT_EQ(params["count"].toInt(), 3);
    EXPECT_EQ(params["session_id"].toInteger(), *analytics.sessionId());
    EXPECT_EQ(params["engagement_time_msec"].toInt(), 1);
    const qint64 micros = body["timestamp_micros"].toInteger();
    // The test treats the session id as seconds and the timestamp as microseconds, and expects the
    // two to be within a minute of each other.
    EXPECT_NEAR(double(micros) / 1e6, double(*analytics.sessionId()), 60.0);
}

TEST(Analytics, SendsNothingWithoutAMeasurementIdAndPingsOncePerDay)
{
    LoopbackHttpServer server;
    QTemporaryDir dir;
    PreferencesStore store(dir.filePath("p.ini"));
    store.setString("analytics_endpoint", QString::fromUtf8(server.url("/mp/collect")));
    AnalyticsService analytics(store);
    ASSERT_TRUE(await(analytics.init()));
    analytics.track("app_launch");
    ASSERT_TRUE(await(analytics.pingDailyActive()));
    QTest::qWait(200);
    EXPECT_TRUE(server.requests().isEmpty());
    // Even with nothing sent, the ping records today's date in the yyyyMMdd form.
    EXPECT_EQ(store.getString("analytics_last_dau_yyyymmdd"), QDate::currentDate().toString("yyyyMMdd"));

    // With a measurement id: today's ping was already done, so only a new day sends one.
    store.setString("analytics_measurement_id", "G-TEST");
    ASSERT_TRUE(await(analytics.pingDailyActive()));
    store.setString("analytics_last_dau_yyyymmdd", "20000101");
    // An old stored date makes the ping due again, so only this call, not the one just above,
    // produces a request.
    ASSERT_TRUE(await(analytics.pingDailyActive()));
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.requests().size() == 1; }));
    EXPECT_TRUE(server.requests().first().body.contains("\"name\":\"daily_active\""));
}

TEST(Analytics, AFailedSendIsLoggedAndTheCallerIsUnaffected)
{
    QTemporaryDir dir;
    PreferencesStore store(dir.filePath("p.ini"));
    // Port 1 is refused at once, which makes the send fail quickly.
    store.setString("analytics_endpoint", "http://127.0.0.1:1/mp/collect"); // nothing listens there
    store.setString("analytics_measurement_id", "G-TEST");
    store.setString("analytics_client_id", "kept-id");
    AnalyticsService analytics(store);
    ASSERT_TRUE(await(analytics.init()));
    // An existing client id in the preferences is read back instead of a new one being made.
    EXPECT_EQ(analytics.clientId(), QStringLiteral("kept-id"));
    LogCapture log;
    analytics.track("panel_open");
    // The failure shows up only as an error line naming the event; track() itself returns
    // normally.
    EXPECT_TRUE(testing_support::waitUntil([&] { return log.count("ERROR [Analytics] send failed (panel_open)") == 1; }));
}
