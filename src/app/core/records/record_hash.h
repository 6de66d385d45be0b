#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHashFunctions>
#include <QString>

#include <optional>

// Combines the fields of a record into one hash, in field order. Date-times hash by instant, so
// the hash agrees with QDateTime equality; an absent value hashes apart from any present one.
class RecordHash
{
public:
    explicit RecordHash(size_t seed) : value_(seed) {}

    template <typename T>
    RecordHash &add(const T &field)
    {
        value_ = qHashMulti(value_, field);
        return *this;
    }
    RecordHash &add(const QDateTime &time) { return add(time.toMSecsSinceEpoch()); }
    template <typename T>
    RecordHash &add(const std::optional<T> &field)
    {
        add(field.has_value());
        return field ? add(*field) : *this;
    }

    size_t value() const { return value_; }

private:
    size_t value_;
};
