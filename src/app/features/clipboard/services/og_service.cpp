#include "features/clipboard/services/og_service.h"

#include "bridge/engine.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

namespace {

const QByteArray userAgent = QByteArrayLiteral(
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.0.0 Safari/537.36");

// The charset parameter of a Content-Type value, lower-cased; empty when none is named.
QByteArray charsetOf(const QByteArray &contentType)
{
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

// An HTTP error status still comes with a page to read; the status is not examined.
bool answeredInFull(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return error == QNetworkReply::NoError || (code >= 201 && code < 300) || (code >= 401 && code < 500);
}

} // namespace

OgService::OgService(QObject *parent) : QObject(parent)
{
}

OgService *OgService::instance(bridge::Engine &engine)
{
    if (auto *existing = engine.findChild<OgService *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new OgService(&engine);
}

QCoro::Task<OgService::Result> OgService::fetch(QString text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return std::nullopt;
    if (const auto cached = cache_.constFind(text); cached != cache_.constEnd())
        co_return *cached;
    if (const auto pending = inFlight_.constFind(text); pending != inFlight_.constEnd()) {
        const QFuture<Result> shared = *pending;
        co_return co_await shared;
    }
    auto promise = std::make_shared<QPromise<Result>>();
    const QFuture<Result> future = promise->future();
    promise->start();
    inFlight_.insert(text, future);
    download(text, url, promise);
    co_return co_await future;
}

QCoro::Task<> OgService::download(QString text, QUrl url, std::shared_ptr<QPromise<Result>> promise)
{
    QPointer<OgService> self(this);
    Result result;
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", userAgent);
    request.setRawHeader("Accept", "text/html");
    QPointer<QNetworkReply> reply = network_.get(request);

    QByteArray body;
    bool truncated = false;
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&timedOut, r = reply.data()] {
        timedOut = true;
        r->abort();
    });
    deadline.start(timeLimitMs);
    // Reads as the body arrives and stops the transfer once enough of it is here.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&body, &truncated, r = reply.data()] {
        body += r->read(maxBodyBytes - body.size());
        if (body.size() >= maxBodyBytes && !truncated) {
            truncated = true;
            r->abort();
        }
    });
    co_await qCoro(reply.data()).waitForFinished(std::chrono::milliseconds(timeLimitMs + 1000));
    if (!self || !reply) {
        promise->addResult(Result());
        promise->finish();
        co_return;
    }
    if (!truncated)
        body += reply->read(maxBodyBytes - body.size());
    const bool ok = !timedOut && reply->isFinished() && (truncated || answeredInFull(reply->error()));
    if (ok) {
        const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        if (const auto page = decodeBody(body, contentType, truncated))
            result = parsePage(*page, url);
    }
    reply->disconnect();
    reply->abort();
    reply->deleteLater();

    cache_.insert(text, result);
    inFlight_.remove(text);
    promise->addResult(result);
    promise->finish();
}

std::optional<QString> OgService::decodeBody(const QByteArray &body, const QByteArray &contentType, bool truncated)
{
    QByteArray charset = charsetOf(contentType);
    if (charset.isEmpty()) {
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
    text.truncate(keptCharacters);
    return text;
}

OgService::Result OgService::parsePage(const QString &text, const QUrl &pageUrl)
{
    const auto title = extractOg(text, QStringLiteral("og:title"));
    const auto description = extractOg(text, QStringLiteral("og:description"));
    auto image = extractOg(text, QStringLiteral("og:image"));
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
