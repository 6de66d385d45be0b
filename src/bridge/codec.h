#pragma once

#include "bridge/value.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace bridge {

// The standard binary message codec: one tag byte per value, sizes in the compact size encoding
// (one byte below 254, 254 + uint16, 255 + uint32), little-endian numbers, doubles aligned to
// 8 bytes from the start of the message.
QByteArray encodeMessage(const Value &value);
// The value of a whole message; nothing when the bytes are truncated, malformed or have bytes
// left over. Never reads past the input.
std::optional<Value> decodeMessage(const QByteArray &bytes);

struct MethodCall
{
    QString method;
    Value arguments;
};

// The reply to a method call: a success value, an error, or "not implemented" (an empty reply).
struct MethodResult
{
    enum class Kind { Success, Error, NotImplemented };
    Kind kind = Kind::NotImplemented;
    Value value;   // success value, or error details
    QString code;  // error code
    QString message;

    static MethodResult success(Value v = {}) { return {Kind::Success, std::move(v), {}, {}}; }
    static MethodResult error(QString code, QString message = {}, Value details = {})
    {
        return {Kind::Error, std::move(details), std::move(code), std::move(message)};
    }
    static MethodResult notImplemented() { return {}; }

    bool isSuccess() const { return kind == Kind::Success; }
    bool isError() const { return kind == Kind::Error; }
    bool isNotImplemented() const { return kind == Kind::NotImplemented; }
};

QByteArray encodeMethodCall(const MethodCall &call);
std::optional<MethodCall> decodeMethodCall(const QByteArray &bytes);

// Reply envelopes: 0 + value for success, 1 + code + message + details for an error, and no
// bytes at all for not implemented.
QByteArray encodeEnvelope(const MethodResult &result);
std::optional<MethodResult> decodeEnvelope(const QByteArray &bytes);

} // namespace bridge
