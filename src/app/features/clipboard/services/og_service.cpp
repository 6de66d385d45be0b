/*
 * Fetches web pages and reads their Open Graph tags for link previews. fetch normalises and checks
 * the link, then answers from cache_ or joins an entry in inFlight_. Otherwise it starts download,
 * which runs downloadPage through libcurl on a shared thread pool. Back on the engine's thread,
 * download decodes and parses the page, caches the result and completes the shared promise. A
 * shared atomic flag, set in the destructor, lets running transfers abort from curl's progress
 * callback. A QPointer keeps download from touching the engine after it is gone.
 */
#include "features/clipboard/services/og_service.h"

#include <QCoroFuture>
#include <QPointer>
#include <QPromise>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <curl/curl.h>

namespace {

const char userAgent[] = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
                         "Chrome/120.0.0.0 Safari/537.36";

// The charset parameter of a Content-Type value, lower-cased; empty when none is named.
QByteArray charsetOf(const QByteArray &contentType)
{
    // Example: text/html; Charset="UTF-8" splits at the semicolon; the second part's key matches
    // case-insensitively, its quotes are stripped and utf-8 is returned. The first part, the media
    // type, is never read as a parameter.
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && (value.startsWith('"') || value.startsWith('\'')) && value.endsWith(value.front()))
            value = value.mid(1, value.size() - 2);
        return value.toLower();
    }
    return {};
}

// The downloads of every engine share these threads: a few run at once, the rest wait their turn.
QThreadPool &downloadThreads()
{
    // A static local is initialised once even when first calls are concurrent, so curl_global_init
    // runs before any transfer starts; the pool is never deleted.
    static QThreadPool *pool = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        auto *p = new QThreadPool;
        p->setMaxThreadCount(OgService::parallelDownloads);
        return p;
    }();
    return *pool;
}

struct Transfer
{
    OgService::Page page;
    qint64 headerBytes = 0;
    // Shared with the engine so the flag outlives it; the destructor's store is seen by transfers
    // still running.
    std::shared_ptr<std::atomic<bool>> cancelled;
};

size_t receiveBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    // Example: with 127000 of the 128000 bytes held, a 4000-byte chunk appends 1000 and returns 0,
    // which ends curl with a write error that downloadPage accepts. A chunk that exactly fills the
    // room is taken whole, and the next one stops the transfer.
    const qint64 room = OgService::maxBodyBytes - t->page.body.size();
    const qint64 length = qint64(size * count);
    t->page.body.append(data, qsizetype(std::min(room, length)));
    if (length > room) {
        t->page.truncated = true;
        return 0; // enough of the page is here: the transfer stops
    }
    return size * count;
}

size_t receiveHeader(char *, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    t->headerBytes += qint64(size * count);
    // Returning less than was given aborts the transfer; the count is never reset, so it covers
    // every header line the callback receives.
    return t->headerBytes > OgService::maxHeaderBytes ? 0 : size * count;
}

int progress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero return aborts the transfer, so setting the flag stops a download in flight at its
    // next progress call.
    return static_cast<Transfer *>(user)->cancelled->load() ? 1 : 0;
}

} // namespace

OgService::OgService(QObject *parent, qint64 failureRetryMs)
    : QObject(parent), failureRetryMs_(failureRetryMs), cancelled_(std::make_shared<std::atomic<bool>>(false))
{
    clock_.start();
}

OgService::~OgService()
{
    *cancelled_ = true;
}

QCoro::Task<OgService::Result> OgService::fetch(QString text)
{
    // A copied link often ends with a line break or has blanks around it.
    text = text.trimmed();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return std::nullopt;
    if (!url.userInfo().isEmpty())
        co_return std::nullopt;
    // The cache is keyed by the trimmed text. A success is reused for good, a failure only while
    // it is younger than failureRetryMs. Example: failed at 1000 ms and asked again at 500000 ms
    // with the default 600000, the cached nothing is returned; at 602000 a new download starts.
    if (const auto cached = cache_.constFind(text); cached != cache_.constEnd()) {
        if (!cached->failedAt || clock_.elapsed() - *cached->failedAt < failureRetryMs_)
            co_return cached->result;
    }
    if (const auto pending = inFlight_.constFind(text); pending != inFlight_.constEnd()) {
        const QFuture<Result> shared = *pending;
        // A concurrent request for the same link waits on the first one's future instead of
        // downloading again.
        co_return co_await shared;
    }
    auto promise = std::make_shared<QPromise<Result>>();
    const QFuture<Result> future = promise->future();
    promise->start();
    // Registered before download starts, because download removes the entry when it completes.
    inFlight_.insert(text, future);
    download(text, url, promise);
    co_return co_await future;
}

OgService::Page OgService::downloadPage(const QUrl &url, const std::shared_ptr<std::atomic<bool>> &cancelled)
{
    Transfer transfer{{}, 0, cancelled};
    CURL *curl = curl_easy_init();
    if (!curl)
        return {};
    const QByteArray address = url.toEncoded();
    curl_slist *headers = curl_slist_append(nullptr, "Accept: text/html");
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(maxRedirects));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeLimitMs));
    // Keeps curl from using signals for its timeouts, as transfers run on pool threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &receiveBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &receiveHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    // A write error counts as success only when receiveBody stopped the body at its cap; the
    // header cap also ends in a write error but leaves truncated false.
    const CURLcode code = curl_easy_perform(curl);
    // The status is not examined: an error page is read like any other.
    transfer.page.ok = code == CURLE_OK || (code == CURLE_WRITE_ERROR && transfer.page.truncated);
    const char *contentType = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        transfer.page.contentType = contentType;
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return transfer.page;
}

QCoro::Task<> OgService::download(QString text, QUrl url, std::shared_ptr<QPromise<Result>> promise)
{
    QPointer<OgService> self(this);
    const Page page = co_await QtConcurrent::run(&downloadThreads(), &OgService::downloadPage, url, cancelled_);
    // When the engine was destroyed during the download, waiters get nothing and no member is
    // touched.
    if (!self) {
        promise->addResult(Result());
        promise->finish();
        co_return;
    }
    Result result;
    bool failed = !page.ok;
    if (page.ok) {
        if (const auto decoded = decodeBody(page.body, page.contentType, page.truncated))
            result = parsePage(*decoded, url);
        else
            failed = true;
    }
    // A page that decoded but had no tags is cached as a success and not fetched again; only a
    // failed download or an undecodable body records failedAt.
    cache_.insert(text, {result, failed ? std::optional<qint64>(clock_.elapsed()) : std::nullopt});
    inFlight_.remove(text);
    promise->addResult(result);
    promise->finish();
}

std::optional<QString> OgService::decodeBody(const QByteArray &body, const QByteArray &contentType, bool truncated)
{
    QByteArray charset = charsetOf(contentType);
    if (charset.isEmpty()) {
        // Example: application/json with no charset decodes as utf-8; text/html with none decodes
        // as Latin-1.
        const QByteArray mediaType = contentType.split(';').front().trimmed().toLower();
        charset = mediaType == "application/json" ? QByteArrayLiteral("utf-8") : QByteArrayLiteral("iso-8859-1");
    }
    // A stateless decoder counts an unfinished character at the end as an error; a body cut off
    // on purpose may end inside one, so that one is decoded with state and the tail dropped.
    QStringDecoder decoder(charset.constData(), truncated ? QStringDecoder::Flag::Default : QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    // Only the first keptCharacters (32000) characters are kept for the tag search.
    text.truncate(keptCharacters);
    return text;
}

OgService::Result OgService::parsePage(const QString &text, const QUrl &pageUrl)
{
    const auto title = extractOg(text, QStringLiteral("og:title"));
    const auto description = extractOg(text, QStringLiteral("og:description"));
    auto image = extractOg(text, QStringLiteral("og:image"));
    // A value not starting with http, such as a path beginning with a slash, is resolved against
    // the page address.
    if (image && !image->startsWith(QLatin1String("http")))
        image = pageUrl.resolved(QUrl(*image)).toString();
    if (!title && !description && !image)
        return std::nullopt;
    return OgData{title, description, image};
}

std::optional<QString> OgService::extractOg(const QString &html, const QString &property)
{
    const QString name = QRegularExpression::escape(property);
    const QString content = QStringLiteral("content=[\"']([^\"']+)[\"']");
    const QString prop = QStringLiteral("property=[\"']") + name + QStringLiteral("[\"']");
    const auto options = QRegularExpression::CaseInsensitiveOption;
    const QRegularExpression propertyFirst(QStringLiteral("<meta[^>]+") + prop + QStringLiteral("[^>]+") + content, options);
    const QRegularExpression contentFirst(QStringLiteral("<meta[^>]+") + content + QStringLiteral("[^>]+") + prop, options);
    // The property-first order is tried first, contentFirst only when it finds nothing. Example:
    // <meta property="og:title" content="A &amp; B"> gives A & B.
    QRegularExpressionMatch match = propertyFirst.match(html);
    if (!match.hasMatch())
        match = contentFirst.match(html);
    if (!match.hasMatch())
        return std::nullopt;
    return decodeEntities(match.captured(1).trimmed());
}

QString OgService::decodeEntities(QString text)
{
    // "&amp;" first, so that a doubly encoded entity comes out decoded.
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"))
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&apos;"), QLatin1String("'"));
}
