#pragma once

#include "core/records/og_data.h"

#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

// Link previews: fetches a web page and reads its Open Graph title, description and image.
// Each result is kept for the engine's life or until clearCache; a failed download (as nothing)
// for failureRetryMs, after which the link is fetched again. Concurrent requests for one link
// share one download; downloads of different links run side by side, a few at once, each ended
// after timeLimitMs whatever it is doing. A link that carries a user name or password is never
// fetched: its credentials would go to the server.
class OgService : public QObject
{
    Q_OBJECT
public:
    using Result = std::optional<OgData>;

    static constexpr int timeLimitMs = 10000;
    static constexpr int maxRedirects = 5;
    static constexpr int parallelDownloads = 4;
    static constexpr qint64 maxHeaderBytes = 64 * 1024;
    static constexpr qint64 defaultFailureRetryMs = 10 * 60 * 1000;
    static constexpr int keptCharacters = 32000;
    // Enough bytes for the kept characters in any encoding (at most 4 bytes each); the rest of
    // a larger body is never downloaded.
    static constexpr qint64 maxBodyBytes = 4 * keptCharacters;

    explicit OgService(QObject *parent = nullptr, qint64 failureRetryMs = defaultFailureRetryMs);
    ~OgService() override;

    // Never fails: a text that is no http(s) address (blanks around it aside), a failed download or
    // a page without tags gives nothing.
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

    // What one download brought: the start of the body and its content type.
    struct Page
    {
        bool ok = false;
        bool truncated = false;
        QByteArray body;
        QByteArray contentType;
    };
    // Downloads on the calling thread; stops early once cancelled is set.
    static Page downloadPage(const QUrl &url, const std::shared_ptr<std::atomic<bool>> &cancelled);

private:
    struct CacheEntry
    {
        Result result;
        std::optional<qint64> failedAt; // on clock_, for a download that failed
    };

    QCoro::Task<> download(QString text, QUrl url, std::shared_ptr<QPromise<Result>> promise);

    qint64 failureRetryMs_;
    QElapsedTimer clock_;
    std::shared_ptr<std::atomic<bool>> cancelled_;
    QHash<QString, CacheEntry> cache_;
    QHash<QString, QFuture<Result>> inFlight_;
};
