/*
 * Tests AppVisibility, which watches a window and calls the hooks it was given. When the window is
 * minimised or hidden, it drops image caches and records an app_hide event and then today's count
 * bucket. When the window is shown again after being hidden, it pulls remote clips. RecordedEvents
 * stands in for the analytics sink and flattens each event with its bucket into one string.
 */
#include "test_support.h"

#include "data/local/store_listeners.h"
#include "features/analytics/analytics_service.h"
#include "features/shell/app_visibility.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

struct RecordedEvents : AnalyticsSink
{
    void track(const QString &event, const QVariantMap &parameters) override
    {
        // An event with parameters is stored as its name, a space and the bucket value, e.g.
        // "items_today_bucket 6-20"; parameters other than the bucket are not kept.
        events.append(parameters.isEmpty() ? event : event + QLatin1Char(' ') + parameters.value("bucket").toString());
    }
    QStringList events;
};

} // namespace

TEST(AppVisibility, TodaysCountFallsIntoItsBucket)
{
    // Each bucket is checked at both of its edges, e.g. 20 and 21 straddle "6-20" and "21-100".
    const std::pair<int, const char *> cases[] = {{0, "0"},     {1, "1-5"},     {5, "1-5"},       {6, "6-20"},
                                                  {20, "6-20"}, {21, "21-100"}, {100, "21-100"}, {101, "100+"}};
    for (const auto &[count, bucket] : cases)
        EXPECT_EQ(countBucket(count), QLatin1String(bucket)) << count;
}

TEST(AppVisibility, MinimisingOrHidingTheWindowDropsImagesAndIsRecordedAndShowingItPullsRemoteClips)
{
    QWindow window;
    window.resize(300, 200);
    RecordedEvents analytics;
    int drops = 0;
    int pulls = 0;
    AppVisibility visibility(&window, {.dropImageCaches = [&] { ++drops; },
                                       .analytics = &analytics,
                                       .todayCount = [] { return 7; },
                                       .pullRemote = [&] { ++pulls; }});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(pulls, 0) << "the first show pulls nothing: the start-up did";

    int hides = 0;
    // Minimised and hidden are tried in turn on the same window, so the drop, event and pull
    // counts add up across both rounds.
    for (const auto hidden : {QWindow::Minimized, QWindow::Hidden}) {
        window.setVisibility(hidden);
        ASSERT_TRUE(waitUntil([&] { return visibility.isHidden(); })) << hidden;
        ++hides;
        EXPECT_EQ(drops, hides);
        EXPECT_EQ(analytics.events.size(), 2 * hides);
        EXPECT_EQ(analytics.events.mid(analytics.events.size() - 2),
                  QStringList({QStringLiteral("app_hide"), QStringLiteral("items_today_bucket 6-20")}));
        EXPECT_EQ(pulls, hides - 1) << "nothing is pulled while hidden";

        window.showNormal();
        ASSERT_TRUE(waitUntil([&] { return !visibility.isHidden(); })) << hidden;
        EXPECT_EQ(pulls, hides);
        EXPECT_EQ(drops, hides) << "coming back drops nothing";
    }
}
