#pragma once

#include "core/records/og_data.h"

#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace bridge {
class Engine;
}

// Link previews: fetches a web page and reads its Open Graph title, description and image.
// Each result, a failure included (as nothing), is kept for the engine's life or until
// clearCache; concurrent requests for one link share one download.
class OgService : public QObject
{
    Q_OBJECT
public:
    using Result = std::optional<OgData>;

    static constexpr int timeLimitMs = 10000;
    static constexpr int keptCharacters = 32000;
    // Enough bytes for the kept characters in any encoding (at most 4 bytes each); the rest of
    // a larger body is never downloaded.
    static constexpr qint64 maxBodyBytes = 4 * keptCharacters;

    explicit OgService(QObject *parent = nullptr);

    // The engine's service, made on first use.
    static OgService *instance(bridge::Engine &engine);

    // Never fails: a text that is no http(s) address, a failed download or a page without tags
    // gives nothing.
    QCoro::Task<Result> fetch(QString text);
    void clearCache() { cache_.clear(); }

    // The content of a <meta property=... content=...> tag (either attribute order), trimmed and
    // with entities decoded.
    static std::optional<QString> extractOg(const QString &html, const QString &property);
    static QString decodeEntities(QString text);
    // The body as text in the charset of the Content-Type (Latin-1 when none is named, UTF-8 for
    // JSON); nothing when the charset is unknown or the bytes do not decode. A truncated body may
    // end inside a character.
    static std::optional<QString> decodeBody(const QByteArray &body, const QByteArray &contentType, bool truncated);
    // The tags of a page's text; nothing when none of the three is there.
    static Result parsePage(const QString &text, const QUrl &pageUrl);

private:
    QCoro::Task<> download(QString text, QUrl url, std::shared_ptr<QPromise<Result>> promise);

    QNetworkAccessManager network_;
    QHash<QString, Result> cache_;
    QHash<QString, QFuture<Result>> inFlight_;
};
