#include "features/clipboard/services/og_service.h"

#include "loopback_http_server.h"
#include "test_support.h"

#include <gtest/gtest.h>

using testing_support::await;

namespace {

LoopbackHttpServer::Response page(const QByteArray &html, const QByteArray &contentType = "text/html; charset=utf-8")
{
    return {200, {{"Content-Type", contentType}}, html, 0};
}

OgService::Result fetch(OgService &service, const QString &text)
{
    return await(service.fetch(text)).value_or(OgData{{"timed out"}, {}, {}});
}

// Awaits a fetch into *into; a plain coroutine function, so nothing it uses dies at a suspension.
QCoro::Task<> fetchInto(OgService *service, QString text, std::optional<OgService::Result> *into)
{
    *into = co_await service->fetch(text);
}

} // namespace

TEST(OgExtraction, ReadsEitherAttributeOrderAndDecodesEntities)
{
    struct Case
    {
        const char *html;
        const char *property;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {R"(<meta property="og:title" content="Hello">)", "og:title", "Hello"},
        {R"(<META name=x content='  Before  ' PROPERTY='og:title'>)", "og:title", "Before"},
        {R"(<meta property="og:title" content="Tom &amp;amp; &quot;Jerry&quot; &#39;s &apos;x&apos; &lt;b&gt;">)",
         "og:title", R"(Tom &amp; "Jerry" 's 'x' <b>)"},
        {R"(<meta property="og:title" content="&amp;lt;tag&amp;gt;">)", "og:title", "<tag>"},
        // A value ends at its first quote of either kind; a name attribute or a missing tag reads as absent.
        {R"(<meta property="og:title" content="it's">)", "og:title", "it"},
        {R"(<meta name="og:title" content="Named">)", "og:title", std::nullopt},
        {R"(<meta property="og:description" content="D">)", "og:title", std::nullopt},
        // The colon is literal: "ogXtitle" is another property.
        {R"(<meta property="ogXtitle" content="No">)", "og:title", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OgService::extractOg(QString::fromUtf8(c.html), QString::fromUtf8(c.property)), c.expected) << c.html;
}

TEST(OgExtraction, DecodesByTheNamedCharsetStrictly)
{
    const QByteArray latin = "caf\xe9";
    EXPECT_EQ(OgService::decodeBody(latin, "text/html", false), QStringLiteral("café"));
    EXPECT_EQ(OgService::decodeBody(latin, "text/html; charset=ISO-8859-1", false), QStringLiteral("café"));
    EXPECT_EQ(OgService::decodeBody("caf\xc3\xa9", "application/json", false), QStringLiteral("café"));
    EXPECT_EQ(OgService::decodeBody("caf\xc3\xa9", "text/html; charset=\"utf-8\"", false), QStringLiteral("café"));
    EXPECT_EQ(OgService::decodeBody(latin, "text/html; charset=utf-8", false), std::nullopt);
    EXPECT_EQ(OgService::decodeBody("abc", "text/html; charset=no-such-charset", false), std::nullopt);
    // A body cut off on purpose may end inside a character; the complete ones are kept.
    EXPECT_EQ(OgService::decodeBody("ab\xc3", "text/html; charset=utf-8", true), QStringLiteral("ab"));
    EXPECT_EQ(OgService::decodeBody(QByteArray(40000, 'a'), "text/html", false)->size(), OgService::keptCharacters);
}

TEST(OgService, FetchesTagsAndResolvesARootRelativeImage)
{
    LoopbackHttpServer server;
    server.route("/article", page(R"(<html><head><meta property="og:title" content="A &quot;quoted&quot; title">
        <meta content="Some description" property="og:description">
        <meta property="og:image" content="/img/cover.png"></head></html>)"));
    server.route("/image-only", page(R"(<meta property="og:image" content="/pic.png">)"));
    server.route("/plain", page("<html><title>nothing here</title></html>"));
    OgService service;

    const auto article = fetch(service, QString::fromUtf8(server.url("/article")));
    ASSERT_TRUE(article);
    EXPECT_EQ(article->title, QStringLiteral("A \"quoted\" title"));
    EXPECT_EQ(article->description, QStringLiteral("Some description"));
    EXPECT_EQ(article->imageUrl, QString::fromUtf8(server.url("/img/cover.png")));

    const auto imageOnly = fetch(service, QString::fromUtf8(server.url("/image-only")));
    ASSERT_TRUE(imageOnly);
    EXPECT_EQ(imageOnly->title, std::nullopt);
    EXPECT_EQ(imageOnly->description, std::nullopt);
    EXPECT_EQ(imageOnly->imageUrl, QString::fromUtf8(server.url("/pic.png")));

    EXPECT_EQ(fetch(service, QString::fromUtf8(server.url("/plain"))), std::nullopt);

    const auto request = server.requests().front();
    EXPECT_EQ(request.headers.value("accept"), "text/html");
    EXPECT_TRUE(request.headers.value("user-agent").startsWith("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)"));
}

TEST(OgService, SharesOneDownloadAndCachesResultsAndFailures)
{
    LoopbackHttpServer server;
    server.route("/once", page(R"(<meta property="og:title" content="Once">)"));
    server.route("/bad-charset", page(R"(<meta property="og:title" content="Never">)", "text/html; charset=x-unknown"));
    OgService service;
    const QString link = QString::fromUtf8(server.url("/once"));

    // Two quick copies of one link: both wait on the same download.
    std::optional<OgService::Result> first, second;
    auto a = fetchInto(&service, link, &first);
    auto b = fetchInto(&service, link, &second);
    ASSERT_TRUE(testing_support::waitUntil([&] { return first && second; }));
    EXPECT_EQ((*first)->title, QStringLiteral("Once"));
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(fetch(service, link)->title, QStringLiteral("Once"));
    EXPECT_EQ(server.requestCount("/once"), 1);

    // A failure is cached as nothing: no second try until the cache is cleared.
    const QString bad = QString::fromUtf8(server.url("/bad-charset"));
    EXPECT_EQ(fetch(service, bad), std::nullopt);
    EXPECT_EQ(fetch(service, bad), std::nullopt);
    EXPECT_EQ(server.requestCount("/bad-charset"), 1);
    service.clearCache();
    EXPECT_EQ(fetch(service, bad), std::nullopt);
    EXPECT_EQ(server.requestCount("/bad-charset"), 2);
}

TEST(OgService, FetchesNothingForOtherSchemesOrAddressesWithoutOne)
{
    LoopbackHttpServer server;
    OgService service;
    const QString hostAndPath = QString::fromUtf8(server.url("/x")).mid(7); // "127.0.0.1:port/x"
    for (const QString &text : {QStringLiteral("ftp://") + hostAndPath, hostAndPath, QStringLiteral("example.com/page"),
                                QStringLiteral("not a link")})
        EXPECT_EQ(fetch(service, text), std::nullopt) << text.toStdString();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(OgService, StopsDownloadingAHugeBodyOnceEnoughHasArrived)
{
    LoopbackHttpServer server;
    const qint64 filler = 64LL * 1024 * 1024;
    server.route("/huge", {200, {{"Content-Type", "text/html"}}, R"(<meta property="og:title" content="Big">)", filler});
    OgService service;

    const auto result = fetch(service, QString::fromUtf8(server.url("/huge")));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->title, QStringLiteral("Big"));
    // The transfer was stopped: only a small part of the body ever left the server.
    EXPECT_LT(server.streamedBytes(), filler / 4);
}

TEST(OgService, FollowsRedirectsAndReadsErrorPages)
{
    LoopbackHttpServer server;
    server.route("/moved", {301, {{"Location", server.url("/target")}}, {}, 0});
    server.route("/target", page(R"(<meta property="og:title" content="Arrived">)"));
    server.route("/gone", {404, {{"Content-Type", "text/html"}}, R"(<meta property="og:title" content="Missing page">)", 0});
    OgService service;
    EXPECT_EQ(fetch(service, QString::fromUtf8(server.url("/moved")))->title, QStringLiteral("Arrived"));
    EXPECT_EQ(fetch(service, QString::fromUtf8(server.url("/gone")))->title, QStringLiteral("Missing page"));
}
