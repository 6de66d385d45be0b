/*
 * Caches one preview map per trimmed link in previews_. preview() answers from the cache, or
 * stores a "loading" entry and starts load(). load() awaits the fetch function given at
 * construction and replaces that entry with "ready" or "none". revision_ rises with each finished
 * load, so QML calls preview() again. Without a fetch function every link is "none", and nothing
 * is cached.
 */
#include "features/shell/dashboard/link_previews.h"

#include <QPointer>
#include <QUrl>

namespace {

const QString stateKey = QStringLiteral("state");

QVariantMap withState(const char *state)
{
    return {{stateKey, QString::fromLatin1(state)}};
}

// An image the page names, when it is on the web (a page may not make the app show local files).
QString webImage(const std::optional<QString> &address)
{
    // No image named gives an empty string.
    if (!address)
        return {};
    const QUrl url(address->trimmed());
    const QString scheme = url.scheme().toLower();
    // file:, relative and other non-web addresses give an empty string.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) ? url.toString()
                                                                                                   : QString();
}

} // namespace

LinkPreviews::LinkPreviews(Fetch fetch, QObject *parent) : QObject(parent), fetch_(std::move(fetch)) {}

QVariantMap LinkPreviews::preview(const QString &link)
{
    const QString key = link.trimmed();
    if (key.isEmpty() || !fetch_)
        return withState("none");
    const auto found = previews_.constFind(key);
    if (found != previews_.constEnd())
        return *found;
    // The "loading" entry is stored first, so calls made during the fetch find it and start no
    // second fetch.
    previews_.insert(key, withState("loading"));
    load(key);
    // Read again because load() may already have replaced the entry when its fetch finished
    // without waiting.
    return previews_.value(key);
}

QCoro::Task<> LinkPreviews::load(QString link)
{
    QPointer<LinkPreviews> self(this);
    std::optional<OgData> data;
    try {
        data = co_await fetch_(link);
    } catch (...) {
        // A failed fetch is a link without a preview.
    }
    // Nothing is stored when the object went away during the fetch.
    if (!self)
        co_return;
    QVariantMap result = withState("none");
    if (data) {
        result = withState("ready");
        result.insert(QStringLiteral("title"), data->title.value_or(QString()));
        result.insert(QStringLiteral("description"), data->description.value_or(QString()));
        result.insert(QStringLiteral("imageUrl"), webImage(data->imageUrl));
    }
    // Failed fetches stay cached as "none" and are not tried again.
    previews_.insert(link, result);
    ++revision_;
    emit changed();
}
