#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace bridge {

class Value;
using ValueList = std::vector<Value>;
using ValueMap = std::map<QString, Value>;

// A value that can cross a channel: null, bool, 64-bit int, double, string, bytes, list or a
// string-keyed map. Values are plain copies; nothing is shared between sender and receiver.
class Value
{
public:
    enum class Kind { Null, Bool, Int, Double, String, Bytes, List, Map };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : data_(v) {}
    Value(int v) : data_(qint64(v)) {}
    Value(qint64 v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(const QString &v) : data_(v) {}
    Value(const char *v) : data_(QString::fromUtf8(v)) {}
    Value(const QByteArray &v) : data_(v) {}
    Value(ValueList v) : data_(std::move(v)) {}
    Value(ValueMap v) : data_(std::move(v)) {}

    Kind kind() const { return Kind(data_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInt() const { return kind() == Kind::Int; }
    bool isDouble() const { return kind() == Kind::Double; }
    bool isString() const { return kind() == Kind::String; }
    bool isBytes() const { return kind() == Kind::Bytes; }
    bool isList() const { return kind() == Kind::List; }
    bool isMap() const { return kind() == Kind::Map; }

    // Typed reads: the value when it is of that kind, else nothing. No conversions.
    std::optional<bool> toBool() const;
    std::optional<qint64> toInt() const;
    std::optional<double> toDouble() const; // a double, or an int read as double
    std::optional<QString> toString() const;
    std::optional<QByteArray> toBytes() const;
    const ValueList *list() const { return std::get_if<ValueList>(&data_); }
    const ValueMap *map() const { return std::get_if<ValueMap>(&data_); }

    // The entry under key in a map value; null when this is no map or the key is absent.
    Value operator[](const QString &key) const;

    // Conversion to and from QVariant for QML and Qt APIs.
    QVariant toVariant() const;
    static Value fromVariant(const QVariant &v);

    QString debugString() const;

    // Doubles compare by value, except that NaN equals NaN so that values round-trip.
    friend bool operator==(const Value &a, const Value &b);

private:
    std::variant<std::monostate, bool, qint64, double, QString, QByteArray, ValueList, ValueMap> data_;
};

} // namespace bridge
