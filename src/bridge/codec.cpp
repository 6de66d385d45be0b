/*
 * Turns Value trees, method calls and reply envelopes into the binary wire format and back. Writer
 * appends tags, compact sizes and little-endian numbers to one growing buffer. Reader walks a
 * borrowed byte array with a cursor, and every read checks how many bytes are left before it
 * consumes any. The public functions are thin wrappers: a call is two values back to back, and an
 * envelope is a flag byte and then values. Each decoder refuses input that has bytes left over
 * after the expected values.
 */
#include "bridge/codec.h"

#include <QtEndian>

#include <cstring>
#include <limits>

namespace bridge {
namespace {

// Writer never emits LargeInt or the Int32, Int64, Float32 and Float64 list tags; Reader accepts
// those four list tags and refuses LargeInt.
enum Tag : quint8 {
    Null = 0, True = 1, False = 2, Int32 = 3, Int64 = 4, LargeInt = 5, Float64 = 6, String = 7,
    Uint8List = 8, Int32List = 9, Int64List = 10, Float64List = 11, List = 12, Map = 13, Float32List = 14,
};

// Deep nesting is refused so that a hostile message cannot exhaust the stack.
constexpr int maxDepth = 256;

// Offsets for alignment are counted from the start of out, so the buffer must begin empty for the
// padding to match what Reader expects.
class Writer
{
public:
    QByteArray out;

    void byte(quint8 b) { out.append(char(b)); }
    template<typename T> void number(T v)
    {
        char buf[sizeof(T)];
        qToLittleEndian(v, buf);
        out.append(buf, sizeof(T));
    }
    // Examples: 253 takes one byte; 254 becomes 254 followed by FE 00; 70000 becomes 255 followed
    // by four little-endian bytes.
    void size(qsizetype n)
    {
        if (n < 254) {
            byte(quint8(n));
        } else if (n <= 0xffff) {
            byte(254);
            number<quint16>(quint16(n));
        } else {
            byte(255);
            number<quint32>(quint32(n));
        }
    }
    // Pads with zero bytes up to the next multiple of to. A top-level double has its tag at offset
    // 0 and gets 7 padding bytes, so its bits start at 8 and the message is 16 bytes long.
    void align(int to)
    {
        while (out.size() % to)
            byte(0);
    }
    void value(const Value &v)
    {
        switch (v.kind()) {
        case Value::Kind::Null: byte(Null); break;
        case Value::Kind::Bool: byte(*v.toBool() ? True : False); break;
        // An int that fits in 32 bits takes 5 bytes (tag + qint32), any other takes 9; 2147483648
        // therefore goes out as Int64. Reader widens both back to qint64.
        case Value::Kind::Int: {
            const qint64 n = *v.toInt();
            if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max()) {
                byte(Int32);
                number<qint32>(qint32(n));
            } else {
                byte(Int64);
                number<qint64>(n);
            }
            break;
        }
        case Value::Kind::Double: {
            byte(Float64);
            align(8);
            // The double's bit pattern is copied into an integer so it can be written
            // little-endian like any other number.
            quint64 bits;
            const double d = *v.toDouble();
            std::memcpy(&bits, &d, sizeof bits);
            number<quint64>(bits);
            break;
        }
        case Value::Kind::String: {
            byte(String);
            const QByteArray utf8 = v.toString()->toUtf8();
            size(utf8.size());
            out.append(utf8);
            break;
        }
        // Bytes are written as a Uint8List with no padding, unlike the other typed lists, which
        // Reader aligns to their element width.
        case Value::Kind::Bytes: {
            byte(Uint8List);
            const QByteArray bytes = *v.toBytes();
            size(bytes.size());
            out.append(bytes);
            break;
        }
        case Value::Kind::List:
            byte(List);
            size(qsizetype(v.list()->size()));
            for (const auto &item : *v.list())
                value(item);
            break;
        // Entries go out in the map's own iteration order, key then value. Reader accepts only
        // string keys.
        case Value::Kind::Map:
            byte(Map);
            size(qsizetype(v.map()->size()));
            for (const auto &[k, item] : *v.map()) {
                value(k);
                value(item);
            }
            break;
        }
    }
};

// Reader keeps a reference to the byte array, not a copy, so the array must outlive it, as it does
// in each decode function below.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : data_(bytes) {}

    bool atEnd() const { return pos_ == data_.size(); }

    std::optional<quint8> byte()
    {
        if (pos_ >= data_.size())
            return std::nullopt;
        return quint8(data_[pos_++]);
    }
    template<typename T> std::optional<T> number()
    {
        // The test compares against the bytes remaining instead of computing pos_ + sizeof(T).
        if (data_.size() - pos_ < qsizetype(sizeof(T)))
            return std::nullopt;
        T v = qFromLittleEndian<T>(data_.constData() + pos_);
        pos_ += sizeof(T);
        return v;
    }
    std::optional<qsizetype> size()
    {
        auto b = byte();
        if (!b)
            return std::nullopt;
        if (*b < 254)
            return qsizetype(*b);
        if (*b == 254) {
            auto n = number<quint16>();
            return n ? std::optional<qsizetype>(*n) : std::nullopt;
        }
        auto n = number<quint32>();
        return n ? std::optional<qsizetype>(qsizetype(*n)) : std::nullopt;
    }
    bool align(int to)
    {
        // Moves to the next multiple of to from the message start: at pos 1 with to 8 the skip is
        // 7, and at pos 8 it is 0. The read fails when the padding itself is cut short.
        const qsizetype skip = (to - pos_ % to) % to;
        if (data_.size() - pos_ < skip)
            return false;
        pos_ += skip;
        return true;
    }
    std::optional<QByteArray> raw(qsizetype n)
    {
        // n comes from a size on the wire, and any length the remaining input cannot supply is
        // refused before mid() is called.
        if (n < 0 || data_.size() - pos_ < n)
            return std::nullopt;
        QByteArray out = data_.mid(pos_, n);
        pos_ += n;
        return out;
    }
    // A count of elements each taking at least `minBytes`: refused when the input cannot hold them,
    // so that a forged size never makes us reserve memory the message does not have.
    std::optional<qsizetype> count(qsizetype minBytes)
    {
        auto n = size();
        // Example: a list that claims 1000 items with 10 bytes left fails, since 1000 > 10/1,
        // before anything is reserved. Maps pass 2 because each entry needs at least a key tag and
        // a value tag.
        if (!n || *n > (data_.size() - pos_) / minBytes)
            return std::nullopt;
        return n;
    }

    std::optional<Value> value(int depth = 0)
    {
        // The top level is depth 0 and each container's elements are one level deeper; a value at
        // depth 257 fails the whole decode.
        if (depth > maxDepth)
            return std::nullopt;
        auto tag = byte();
        if (!tag)
            return std::nullopt;
        switch (*tag) {
        case Null: return Value();
        case True: return Value(true);
        case False: return Value(false);
        case Int32: {
            auto n = number<qint32>();
            return n ? std::optional<Value>(Value(qint64(*n))) : std::nullopt;
        }
        case Int64: {
            auto n = number<qint64>();
            return n ? std::optional<Value>(Value(*n)) : std::nullopt;
        }
        case Float64: {
            if (!align(8))
                return std::nullopt;
            // The tag byte has already been read, so the padding is measured from the payload's
            // offset, the same way Writer::align measures it.
            return float64();
        }
        case String: {
            auto n = size();
            if (!n)
                return std::nullopt;
            auto bytes = raw(*n);
            // Bytes that are not valid UTF-8 are converted by QString::fromUtf8, not refused.
            return bytes ? std::optional<Value>(Value(QString::fromUtf8(*bytes))) : std::nullopt;
        }
        case Uint8List: {
            auto n = size();
            if (!n)
                return std::nullopt;
            auto bytes = raw(*n);
            return bytes ? std::optional<Value>(Value(*bytes)) : std::nullopt;
        }
        // Typed lists decode to a plain List of ints or doubles. Writer has no typed-list case, so
        // encoding the result again writes a List.
        case Int32List: return typedList<qint32>(4);
        case Int64List: return typedList<qint64>(8);
        case Float64List: return typedList<double>(8);
        case Float32List: return typedList<float>(4);
        case List: {
            auto n = count(1);
            if (!n)
                return std::nullopt;
            ValueList out;
            out.reserve(size_t(*n));
            for (qsizetype i = 0; i < *n; ++i) {
                auto item = value(depth + 1);
                if (!item)
                    return std::nullopt;
                out.push_back(std::move(*item));
            }
            return Value(std::move(out));
        }
        case Map: {
            auto n = count(2);
            if (!n)
                return std::nullopt;
            ValueMap out;
            for (qsizetype i = 0; i < *n; ++i) {
                auto key = value(depth + 1);
                // A key that does not decode to a string fails the whole message. A repeated key
                // keeps the last value read.
                if (!key || !key->isString())
                    return std::nullopt;
                auto item = value(depth + 1);
                if (!item)
                    return std::nullopt;
                out.insert_or_assign(*key->toString(), std::move(*item));
            }
            return Value(std::move(out));
        }
        default:
            return std::nullopt; // LargeInt and unknown tags are malformed here
        }
    }

private:
    std::optional<Value> float64()
    {
        auto bits = number<quint64>();
        if (!bits)
            return std::nullopt;
        double d;
        std::memcpy(&d, &*bits, sizeof d);
        return Value(d);
    }

    // The size is checked after the alignment, so padding is not counted toward the elements. Once
    // the check passes, every per-element read in the loop has its bytes, which is why those
    // results are dereferenced directly. Example: a Float32List of 3 needs 12 bytes after the
    // padding.
    template<typename T> std::optional<Value> typedList(int width)
    {
        auto n = size();
        if (!n || !align(width) || *n > (data_.size() - pos_) / width)
            return std::nullopt;
        ValueList out;
        out.reserve(size_t(*n));
        for (qsizetype i = 0; i < *n; ++i) {
            if constexpr (std::is_same_v<T, double>) {
                out.push_back(*float64());
            } else if constexpr (std::is_same_v<T, float>) {
                auto bits = number<quint32>();
                float f;
                // Single-precision elements are widened to double before they are stored as a
                // Value.
                std::memcpy(&f, &*bits, sizeof f);
                out.push_back(Value(double(f)));
            } else {
                out.push_back(Value(qint64(*number<T>())));
            }
        }
        return Value(std::move(out));
    }

    const QByteArray &data_;
    qsizetype pos_ = 0;
};

} // namespace

// A message is one value with no length prefix or framing; its length is the buffer's length.
QByteArray encodeMessage(const Value &value)
{
    Writer w;
    w.value(value);
    return w.out;
}

std::optional<Value> decodeMessage(const QByteArray &bytes)
{
    Reader r(bytes);
    auto v = r.value();
    // Bytes left over make the message invalid, so two values written one after the other are
    // refused.
    if (!v || !r.atEnd())
        return std::nullopt;
    return v;
}

QByteArray encodeMethodCall(const MethodCall &call)
{
    Writer w;
    w.value(call.method);
    w.value(call.arguments);
    return w.out;
}

std::optional<MethodCall> decodeMethodCall(const QByteArray &bytes)
{
    Reader r(bytes);
    auto method = r.value();
    // The first value must be a string to serve as the method name; the arguments may be any
    // value.
    if (!method || !method->isString())
        return std::nullopt;
    auto args = r.value();
    if (!args || !r.atEnd())
        return std::nullopt;
    return MethodCall{*method->toString(), std::move(*args)};
}

QByteArray encodeEnvelope(const MethodResult &result)
{
    Writer w;
    switch (result.kind) {
    case MethodResult::Kind::NotImplemented:
        break;
    case MethodResult::Kind::Success:
        w.byte(0);
        w.value(result.value);
        break;
    case MethodResult::Kind::Error:
        w.byte(1);
        w.value(result.code);
        // A null message is written as a null value and a set but empty one as an empty string.
        // decodeEnvelope turns the null back into a null QString.
        w.value(result.message.isNull() ? Value() : Value(result.message));
        w.value(result.value);
        break;
    }
    return w.out;
}

std::optional<MethodResult> decodeEnvelope(const QByteArray &bytes)
{
    // Empty bytes are the not-implemented reply. Messenger also delivers empty bytes when no
    // handler exists or a handler drops its reply unanswered.
    if (bytes.isEmpty())
        return MethodResult::notImplemented();
    Reader r(bytes);
    auto flag = r.byte();
    // bytes is not empty at this point, so the flag byte is always there.
    if (*flag == 0) {
        auto v = r.value();
        if (!v || !r.atEnd())
            return std::nullopt;
        return MethodResult::success(std::move(*v));
    }
    if (*flag != 1)
        return std::nullopt;
    auto code = r.value();
    // Each read runs only if the one before it succeeded. One failure leaves the later ones empty,
    // and the check below then refuses the whole reply.
    auto message = code ? r.value() : std::nullopt;
    auto details = message ? r.value() : std::nullopt;
    if (!details || !r.atEnd() || !code->isString() || !(message->isString() || message->isNull()))
        return std::nullopt;
    return MethodResult::error(*code->toString(), message->toString().value_or(QString()), std::move(*details));
}

} // namespace bridge
