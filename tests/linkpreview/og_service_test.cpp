/*
 * Tests OgService in two layers. The static parsers extractOg and decodeBody are checked on fixed
 * inputs. fetch is then run against loopback HTTP servers for caching, shared downloads, scheme
 * checks, early stop of large bodies, redirects, and the limits on time, header size, redirect
 * count and credentials. Each test builds its own server and service, so caches never carry over.
 * The fetch helper blocks in await, while fetchInto writes into an optional, so several fetches
 * can run at once and be polled with waitUntil.
 */
#include "features/clipboard/services/og_service.h"

#include "loopback_http_server.h"
#include "stream_capture.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using testing_support::await;

namespace {

LoopbackHttpServer::Response page(const QByteArray &html, const QByteArray &contentType = "text/html; charset=utf-8")
{
    // The fourth field, 0 here, is the filler length; the huge-body test sets it to 64 MiB.
    return {200, {{"Content-Type", contentType}}, html, 0};
}

OgService::Result fetch(OgService &service, const QString &text)
{
    // When await gives up, value_or puts in a result titled "timed out". A fetch that hangs then
    // fails a test that expects nullopt, instead of passing as one.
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
    // The expected values fix the entity order: &amp; is decoded before &lt; and &gt;, so
    // "&amp;lt;tag&amp;gt;" becomes "<tag>", while "&amp;amp;" becomes "&amp;" in one pass. The
    // second case covers upper-case names, single quotes, content placed before property, and
    // trimmed blanks.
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
    // \xe9 is é in Latin-1; a text/html body with no charset decodes as Latin-1.
    EXPECT_EQ(OgService::decodeBody(latin, "text/html", false), QStringLiteral("café"));
    EXPECT_EQ(OgService::decodeBody(latin, "text/html; charset=ISO-8859-1", false), QStringLiteral("café"));
    // With no charset, application/json decodes as UTF-8, here the bytes C3 A9 as é.
    EXPECT_EQ(OgService::decodeBody("caf\xc3\xa9", "application/json", false), QStringLiteral("café"));
    EXPECT_EQ(OgService::decodeBody("caf\xc3\xa9", "text/html; charset=\"utf-8\"", false), QStringLiteral("café"));
    // Decoding is strict: one byte that is invalid in the named charset fails the whole body,
    // rather than becoming a replacement character.
    EXPECT_EQ(OgService::decodeBody(latin, "text/html; charset=utf-8", false), std::nullopt);
    EXPECT_EQ(OgService::decodeBody("abc", "text/html; charset=no-such-charset", false), std::nullopt);
    // A body cut off on purpose may end inside a character; the complete ones are kept.
    EXPECT_EQ(OgService::decodeBody("ab\xc3", "text/html; charset=utf-8", true), QStringLiteral("ab"));
    // The body is cut to keptCharacters, so this check holds only while keptCharacters is at most
    // 40000.
    EXPECT_EQ(OgService::decodeBody(QByteArray(40000, 'a'), "text/html", false)->size(), OgService::keptCharacters);
}

TEST(OgService, FetchesTagsAndResolvesARootRelativeImage)
{
    LoopbackHttpServer server;
    // Three pages: one with both attribute orders, an entity and a root-relative image; one with
    // only an image; one with no og tag at all.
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
    // The root-relative /img/cover.png is resolved against the page's URL, so it keeps the
    // loopback host and port.
    EXPECT_EQ(article->imageUrl, QString::fromUtf8(server.url("/img/cover.png")));

    const auto imageOnly = fetch(service, QString::fromUtf8(server.url("/image-only")));
    ASSERT_TRUE(imageOnly);
    EXPECT_EQ(imageOnly->title, std::nullopt);
    EXPECT_EQ(imageOnly->description, std::nullopt);
    EXPECT_EQ(imageOnly->imageUrl, QString::fromUtf8(server.url("/pic.png")));

    // A page without any og tag gives nullopt, not an empty result.
    EXPECT_EQ(fetch(service, QString::fromUtf8(server.url("/plain"))), std::nullopt);

    // The first request is the one for /article; header names are looked up in lower case.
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
    // Both fetches start before either finishes; a and b hold the tasks for the rest of the test.
    auto a = fetchInto(&service, link, &first);
    auto b = fetchInto(&service, link, &second);
    ASSERT_TRUE(testing_support::waitUntil([&] { return first && second; }));
    EXPECT_EQ((*first)->title, QStringLiteral("Once"));
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(fetch(service, link)->title, QStringLiteral("Once"));
    // Three fetches of one link reach the server once: the two concurrent ones share a download,
    // and the third is served from the cache.
    EXPECT_EQ(server.requestCount("/once"), 1);

    // A failure is cached as nothing: no second try until the cache is cleared.
    const QString bad = QString::fromUtf8(server.url("/bad-charset"));
    // The unknown charset makes decoding fail, so the page counts as a failure even though its tag
    // is well formed.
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
    // Four inputs: an ftp link, a host and port with no scheme, a bare domain and plain text; none
    // of them may lead to a request.
    for (const QString &text : {QStringLiteral("ftp://") + hostAndPath, hostAndPath, QStringLiteral("example.com/page"),
                                QStringLiteral("not a link")})
        EXPECT_EQ(fetch(service, text), std::nullopt) << text.toStdString();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(OgService, StopsDownloadingAHugeBodyOnceEnoughHasArrived)
{
    LoopbackHttpServer server;
    const qint64 filler = 64LL * 1024 * 1024;
    // The meta tag comes first and 64 MiB of filler follows, so the title is known long before the
    // body would end.
    server.route("/huge", {200, {{"Content-Type", "text/html"}}, R"(<meta property="og:title" content="Big">)", filler});
    OgService service;
    // Standard error is captured across the fetch to check that aborting the transfer logs
    // nothing.
    StreamCapture errors(stderr);

    const auto result = fetch(service, QString::fromUtf8(server.url("/huge")));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->title, QStringLiteral("Big"));
    EXPECT_EQ(errors.text(), QString()) << "the stopped download warned";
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

namespace {

// A server that answers every connection with a status line and then header lines forever: one
// every intervalMs, or as fast as the connection takes them when intervalMs is 0.
class HeaderFloodServer : public QObject
{
public:
    explicit HeaderFloodServer(int intervalMs) : intervalMs_(intervalMs)
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                // The headers are never closed by a blank line, so the client never reaches a
                // body.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n");
                auto *timer = new QTimer(socket);
                QObject::connect(timer, &QTimer::timeout, socket, [socket] {
                    // Writing pauses while 64 KiB or more is still unsent, so a client that stops
                    // reading cannot grow the server's buffer without bound. Each line is 211
                    // bytes: 9 for the name, 200 for the value and 2 for CRLF.
                    if (socket->bytesToWrite() < 65536)
                        socket->write("X-Flood: " + QByteArray(200, 'a') + "\r\n");
                });
                // At 0 ms the timer fires on every pass of the event loop.
                timer->start(intervalMs_);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/page").arg(server_.serverPort()); }

private:
    int intervalMs_;
    QTcpServer server_;
};

} // namespace

TEST(OgServiceLimits, AHeaderFloodEndsAtTheTimeLimitWhileOtherPreviewsGoOn)
{
    // At one 211-byte line per 50 ms, about 4 KB arrives each second, so this flood can end only
    // at the time limit.
    HeaderFloodServer slow(50);
    // With no interval the headers grow as fast as they are read, so this flood ends at the header
    // size limit, well before the time limit.
    HeaderFloodServer fast(0);
    LoopbackHttpServer server;
    server.route("/article", page(R"(<meta property="og:title" content="Meanwhile">)"));
    OgService service;

    QElapsedTimer clock;
    clock.start();
    std::optional<OgService::Result> slowResult, fastResult, article;
    qint64 slowDone = 0, fastDone = 0, articleDone = 0;
    auto a = fetchInto(&service, slow.url(), &slowResult);
    auto b = fetchInto(&service, fast.url(), &fastResult);
    auto c = fetchInto(&service, QString::fromUtf8(server.url("/article")), &article);
    // Each finish time is taken at the first poll that sees its result, so it is late by at most
    // one polling interval.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        if (fastResult && !fastDone)
            fastDone = clock.elapsed();
        if (article && !articleDone)
            articleDone = clock.elapsed();
        if (slowResult && !slowDone)
            slowDone = clock.elapsed();
        return slowResult && fastResult && article;
    }, 20000));

    EXPECT_EQ(*slowResult, std::nullopt);
    EXPECT_EQ(*fastResult, std::nullopt);
    ASSERT_TRUE(*article);
    EXPECT_EQ((*article)->title, QStringLiteral("Meanwhile"));
    // The limit is hard, the header size bounded, and neither holds up the other preview.
    EXPECT_LE(slowDone, 11000);
    EXPECT_LT(fastDone, slowDone);
    // The article must finish within a second of the fast flood and under 5 s overall, so neither
    // flood held it up.
    EXPECT_LT(articleDone, fastDone + 1000);
    EXPECT_LT(articleDone, 5000);
}

TEST(OgServiceLimits, CredentialsRedirectLoopsTrimmedLinksAndRetryAfterAFailure)
{
    LoopbackHttpServer server;
    server.route("/article", page(R"(<meta property="og:title" content="Plain">)"));
    server.route("/loop", {302, {{"Location", server.url("/loop")}}, {}, 0});
    server.route("/flaky", page("caf\xe9", "text/html; charset=utf-8")); // does not decode: a failure
    // The 300 ms is the retry time for cached failures that the end of this test relies on.
    OgService service(nullptr, 300);
    StreamCapture errors(stderr);

    // A user name and password in the link are never sent anywhere.
    const QString withCredentials = QString::fromUtf8(server.url("/article")).replace(QStringLiteral("http://"), QStringLiteral("http://user:secret@"));
    EXPECT_EQ(fetch(service, withCredentials), std::nullopt);
    EXPECT_EQ(server.requestCount("/article"), 0);

    // Blanks and a final line break around a copied link are no part of it.
    const auto trimmed = fetch(service, QStringLiteral("  ") + QString::fromUtf8(server.url("/article")) + QStringLiteral("\n"));
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->title, QStringLiteral("Plain"));

    // A redirect loop is followed five times, then given up.
    EXPECT_EQ(fetch(service, QString::fromUtf8(server.url("/loop"))), std::nullopt);
    // One request for the link itself, plus one for each redirect followed up to maxRedirects.
    EXPECT_EQ(server.requestCount("/loop"), 1 + OgService::maxRedirects);

    // A failure is kept for the retry time only; then the link is fetched again.
    const QString flaky = QString::fromUtf8(server.url("/flaky"));
    EXPECT_EQ(fetch(service, flaky), std::nullopt);
    // The route now serves a good page, but the cached failure still answers without any request.
    server.route("/flaky", page(R"(<meta property="og:title" content="Back">)"));
    EXPECT_EQ(fetch(service, flaky), std::nullopt);
    EXPECT_EQ(server.requestCount("/flaky"), 1);
    // 350 ms is past the 300 ms retry time given to the service.
    QTest::qWait(350);
    const auto retried = fetch(service, flaky);
    ASSERT_TRUE(retried);
    EXPECT_EQ(retried->title, QStringLiteral("Back"));
    EXPECT_EQ(server.requestCount("/flaky"), 2);

    // Nothing of this, the stopped transfers included, is written to standard error.
    EXPECT_EQ(errors.text(), QString());
}
