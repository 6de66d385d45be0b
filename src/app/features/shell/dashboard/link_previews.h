#pragma once

#include "core/records/og_data.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The link previews the cards show, fetched once per address while the page lives: a card asks
// for its link's preview, which is "loading" (a skeleton) until the fetch ends, then "ready"
// with a title, description and image, or "none". Only http(s) images are shown.
class LinkPreviews : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The dashboard's view model holds the link previews.")
    // Moves on with every fetch that ends, so bindings that call preview() read it again.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
public:
    using Fetch = std::function<QCoro::Task<std::optional<OgData>>(QString)>;

    explicit LinkPreviews(Fetch fetch, QObject *parent = nullptr);

    int revision() const { return revision_; }
    // {state: "loading" | "ready" | "none", title, description, imageUrl}; starts the fetch on
    // the first call for a link.
    Q_INVOKABLE QVariantMap preview(const QString &link);

signals:
    void changed();

private:
    QCoro::Task<> load(QString link);

    Fetch fetch_;
    QHash<QString, QVariantMap> previews_;
    int revision_ = 0;
};
