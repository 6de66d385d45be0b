/*
 * Implements Value's typed reads, map lookup, QVariant conversion both ways, a readable dump and
 * equality. A read returns nothing when the kind does not match, with one widening from int to
 * double. Conversion to QVariant recurses through lists and maps. fromVariant maps every listed Qt
 * integer type to qint64 and tries any other type as a list, then a map, and finally as its string
 * form.
 */
#include "bridge/value.h"

#include <QVariantList>
#include <QVariantMap>

#include <cmath>

namespace bridge {

std::optional<bool> Value::toBool() const
{
    if (auto v = std::get_if<bool>(&data_))
        return *v;
    return std::nullopt;
}

std::optional<qint64> Value::toInt() const
{
    if (auto v = std::get_if<qint64>(&data_))
        return *v;
    return std::nullopt;
}

std::optional<double> Value::toDouble() const
{
    if (auto v = std::get_if<double>(&data_))
        return *v;
    if (auto v = std::get_if<qint64>(&data_))
        return double(*v);
    return std::nullopt;
}

std::optional<QString> Value::toString() const
{
    if (auto v = std::get_if<QString>(&data_))
        return *v;
    return std::nullopt;
}

std::optional<QByteArray> Value::toBytes() const
{
    if (auto v = std::get_if<QByteArray>(&data_))
        return *v;
    return std::nullopt;
}

// Returns a copy of the entry, not a reference; a missing key and a non-map both give Null, so
// chained lookups such as v["a"]["b"] never fail.
Value Value::operator[](const QString &key) const
{
    if (auto m = map()) {
        auto it = m->find(key);
        if (it != m->end())
            return it->second;
    }
    return {};
}

QVariant Value::toVariant() const
{
    switch (kind()) {
    // Null becomes a QVariant holding nullptr rather than an invalid one; fromVariant maps both to
    // Null through isNull, so the round trip holds.
    case Kind::Null: return QVariant::fromValue(nullptr);
    case Kind::Bool: return std::get<bool>(data_);
    case Kind::Int: return std::get<qint64>(data_);
    case Kind::Double: return std::get<double>(data_);
    case Kind::String: return std::get<QString>(data_);
    case Kind::Bytes: return std::get<QByteArray>(data_);
    case Kind::List: {
        QVariantList out;
        for (const auto &v : std::get<ValueList>(data_))
            out.append(v.toVariant());
        return out;
    }
    case Kind::Map: {
        QVariantMap out;
        for (const auto &[k, v] : std::get<ValueMap>(data_))
            out.insert(k, v.toVariant());
        return out;
    }
    }
    // Reached only when kind() falls outside the enum; the result is an invalid QVariant.
    return {};
}

Value Value::fromVariant(const QVariant &v)
{
    // Both an invalid QVariant and one holding null give a Null Value before the type switch is
    // reached.
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    // Every signed type and every unsigned type narrower than 64 bits fits in qint64 unchanged.
    case QMetaType::UShort: return v.toLongLong();
    case QMetaType::ULong:
    // The unsigned 64-bit value is reinterpreted as qint64, so 18446744073709551615 reads back as
    // -1.
    case QMetaType::ULongLong: return qint64(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    case QMetaType::QString: return v.toString();
    case QMetaType::QByteArray: return v.toByteArray();
    case QMetaType::QVariantList:
    // A QStringList arrives as a list of String values.
    case QMetaType::QStringList: {
        ValueList out;
        for (const auto &item : v.toList())
            out.push_back(fromVariant(item));
        return out;
    }
    case QMetaType::QVariantMap: {
        ValueMap out;
        const auto m = v.toMap();
        for (auto it = m.begin(); it != m.end(); ++it)
            out.emplace(it.key(), fromVariant(it.value()));
        return out;
    }
    default:
        break;
    }
    // A type the switch does not name is tried first as a sequence and then as an associative
    // container.
    if (v.canConvert<QVariantList>() && v.typeId() != QMetaType::QString) {
        ValueList out;
        for (const auto &item : v.value<QVariantList>())
            out.push_back(fromVariant(item));
        return out;
    }
    if (v.canConvert<QVariantMap>()) {
        ValueMap out;
        const auto m = v.value<QVariantMap>();
        for (auto it = m.begin(); it != m.end(); ++it)
            out.emplace(it.key(), fromVariant(it.value()));
        return out;
    }
    // Anything else keeps only its string form; a type with no string conversion gives an empty
    // String.
    return v.toString();
}

// Strings are quoted but not escaped, bytes show only their length (four bytes print as bytes[4]),
// and map entries print in key order because ValueMap is a std::map.
QString Value::debugString() const
{
    switch (kind()) {
    case Kind::Null: return QStringLiteral("null");
    case Kind::Bool: return std::get<bool>(data_) ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Int: return QString::number(std::get<qint64>(data_));
    case Kind::Double: return QString::number(std::get<double>(data_));
    case Kind::String: return u'"' + std::get<QString>(data_) + u'"';
    case Kind::Bytes: return QStringLiteral("bytes[%1]").arg(std::get<QByteArray>(data_).size());
    case Kind::List: {
        QStringList parts;
        for (const auto &v : std::get<ValueList>(data_))
            parts << v.debugString();
        return u'[' + parts.join(u", ") + u']';
    }
    case Kind::Map: {
        QStringList parts;
        for (const auto &[k, v] : std::get<ValueMap>(data_))
            parts << k + QStringLiteral(": ") + v.debugString();
        return u'{' + parts.join(u", ") + u'}';
    }
    }
    return {};
}

bool operator==(const Value &a, const Value &b)
{
    if (a.kind() != b.kind())
        return false;
    if (a.isDouble()) {
        const double x = *a.toDouble(), y = *b.toDouble();
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    return a.data_ == b.data_;
}

} // namespace bridge
