/*
 * Converts the ignored-apps list to and from compact JSON text; the defaults come from the bridge.
 * fromJson drops malformed elements but rejects any document that is not an array.
 */
#include "core/preferences/ignored_apps.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

const QList<IgnoredApp> &IgnoredApps::defaults()
{
    return bridge::defaultIgnoredApps();
}

QString IgnoredApps::toJson(const QList<IgnoredApp> &apps)
{
    // Objects keep their keys sorted, so "bundleId" comes before "name".
    QJsonArray list;
    for (const auto &app : apps)
        list.append(QJsonObject{{QStringLiteral("bundleId"), app.bundleId}, {QStringLiteral("name"), app.name}});
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

std::optional<QList<IgnoredApp>> IgnoredApps::fromJson(const QString &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // A bare JSON scalar is valid JSON but no list; QJsonDocument only parses containers.
        const QJsonDocument wrapped = QJsonDocument::fromJson('[' + json.toUtf8() + ']');
        if (wrapped.isNull() && error)
            *error = parseError.errorString();
        return std::nullopt;
    }
    if (!document.isArray())
        return std::nullopt;
    QList<IgnoredApp> apps;
    for (const auto &element : document.array()) {
        // toObject gives an empty object for a non-object element, so the lookups below are
        // harmless; the isObject test still drops that element.
        const QJsonObject object = element.toObject();
        const QJsonValue bundleId = object.value(QLatin1String("bundleId"));
        const QJsonValue name = object.value(QLatin1String("name"));
        if (element.isObject() && bundleId.isString() && name.isString())
            apps.append({bundleId.toString(), name.toString()});
    }
    // An array whose elements were all dropped yields an empty list, not nothing.
    return apps;
}
