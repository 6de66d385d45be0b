/*
 * Turns clip and board records into JSON objects through overloads of json, one for each stored
 * field type. clipJson lets forEachStoredField pass each field, and the compiler picks the
 * matching overload, so a field type with no overload fails to build.
 */
#include "cli/record_json.h"

#include <QJsonValue>

namespace {

QJsonValue json(const QString &value)
{
    return value;
}

QJsonValue json(bool value)
{
    return value;
}

QJsonValue json(const QDateTime &value)
{
    return qint64(value.toMSecsSinceEpoch());
}

QJsonValue json(ClipboardItemType type)
{
    return ClipboardItemTypes::name(type);
}

template <typename T>
QJsonValue json(const std::optional<T> &value)
{
    // An empty optional becomes JSON null. A present one goes to the overload for its inner type.
    return value ? json(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

QJsonObject clipJson(const ClipboardItem &item)
{
    QJsonObject object;
    forEachStoredField(item, [&](const char *member, const char *, const auto &field) {
        object.insert(QLatin1String(member), json(field));
    });
    return object;
}

QJsonObject boardJson(const Board &b)
{
    return {{"id", b.id}, {"name", b.name}, {"createdAt", qint64(b.createdAt.toMSecsSinceEpoch())},
            {"deletedAt", json(b.deletedAt)}};
}
