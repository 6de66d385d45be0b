/*
 * Tests the bridge codec. It checks that each Value kind survives encode and decode, and that
 * exact bytes follow the wire layout: tags, compact sizes, and alignment measured from the message
 * start. It checks that typed lists decode as plain lists and that truncated, malformed or deeply
 * nested input is refused. It also checks that method calls and result envelopes round-trip, with
 * not implemented carried as an empty envelope.
 */
#include "bridge/codec.h"

#include "bridge/wire_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using bridge::Value;
using bridge::ValueList;
using bridge::ValueMap;

namespace {

struct RoundTrip
{
    const char *name;
    Value value;
};

// Each int is narrowed to one byte, so 0xff and 255 give the same byte.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

} // namespace

TEST(Codec, EveryValueKindRoundTrips)
{
    // 70000 is more than a uint16 size can hold (65535), so this string needs a larger size form
    // than the 300-byte one.
    const QByteArray big(70000, 'x');
    const RoundTrip cases[] = {
        {"null", Value()},
        {"true", Value(true)},
        {"false", Value(false)},
        {"small int", Value(qint64(-5))},
        {"int32 max", Value(qint64(std::numeric_limits<qint32>::max()))},
        {"int64", Value(qint64(1) << 40)},
        {"int64 min", Value(std::numeric_limits<qint64>::min())},
        {"double", Value(3.25)},
        {"nan", Value(std::nan(""))},
        {"empty string", Value(QString())},
        {"unicode string", Value(QStringLiteral("héllo — 👋"))},
        {"string of 300 bytes", Value(QString(300, u'a'))},
        {"string of 70000 bytes", Value(QString::fromLatin1(big))},
        {"bytes", Value(QByteArray("\x89PNG\0\1", 6))},
        {"list", Value(ValueList{1, "two", 3.0, Value(), ValueList{true}})},
        {"map", Value(ValueMap{{"a", 1}, {"b", ValueMap{{"c", 2.5}}}, {"d", QByteArray("z")}})},
    };
    for (const auto &c : cases) {
        const QByteArray encoded = bridge::encodeMessage(c.value);
        auto decoded = bridge::decodeMessage(encoded);
        ASSERT_TRUE(decoded.has_value()) << c.name;
        EXPECT_EQ(*decoded, c.value) << c.name << ": " << decoded->debugString().toStdString();
    }
}

TEST(Codec, UsesTheStandardWireLayout)
{
    // int that fits in 32 bits: tag 3 + little-endian int32
    EXPECT_EQ(bridge::encodeMessage(Value(qint64(1))), bytes({3, 1, 0, 0, 0}));
    // string: tag 7, size, UTF-8
    EXPECT_EQ(bridge::encodeMessage(Value("ab")), bytes({7, 2, 'a', 'b'}));
    // a double inside a list is aligned to 8 bytes from the message start
    EXPECT_EQ(bridge::encodeMessage(Value(ValueList{1.0})),
              bytes({12, 1, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));
    // sizes of 254 and more take the 254 + uint16 form
    const QByteArray encoded = bridge::encodeMessage(Value(QByteArray(300, 'q')));
    // 300 is 0x012c, written after the 254 marker as little-endian 0x2c, 0x01.
    EXPECT_EQ(encoded.left(4), bytes({8, 254, 0x2c, 0x01}));
}

TEST(Codec, DecodesTypedListsAsLists)
{
    // int32 list [1, 2] (tag 9, size, aligned to 4), then float64 list [0.5] (tag 11, aligned to 8)
    const Value ints = *bridge::decodeMessage(bytes({9, 2, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(ints, Value(ValueList{1, 2}));
    // Tag and count take two bytes, six zero bytes pad to offset 8, then 0.5 follows as a
    // little-endian double.
    const Value doubles = *bridge::decodeMessage(bytes({11, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xe0, 0x3f}));
    EXPECT_EQ(doubles, Value(ValueList{0.5}));
}

TEST(Codec, RejectsMalformedAndTruncatedInput)
{
    const QByteArray valid = bridge::encodeMessage(
        Value(ValueMap{{"text", "hello"}, {"n", qint64(1) << 40}, {"d", 2.0}, {"b", QByteArray("xyz")}}));
    // Every proper prefix of a valid message is truncated.
    for (qsizetype n = 0; n < valid.size(); ++n)
        EXPECT_FALSE(bridge::decodeMessage(valid.left(n)).has_value()) << "prefix of " << n;

    const struct
    {
        const char *name;
        QByteArray input;
    } bad[] = {
        {"unknown tag", bytes({99})},
        {"large int tag", bytes({5, 1, '1'})},
        {"trailing bytes", bytes({0, 0})},
        {"string longer than input", bytes({7, 10, 'a'})},
        {"uint32 size beyond input", bytes({8, 255, 0xff, 0xff, 0xff, 0xff})},
        {"list count beyond input", bytes({12, 255, 0xff, 0xff, 0xff, 0x7f, 0})},
        {"map with int key", bytes({13, 1, 3, 1, 0, 0, 0, 0})},
        {"typed list beyond input", bytes({10, 200, 0, 0, 0, 0, 0, 0})},
    };
    for (const auto &b : bad)
        EXPECT_FALSE(bridge::decodeMessage(b.input).has_value()) << b.name;

    // A deeply nested message is refused rather than exhausting the stack.
    QByteArray deep;
    // Each pair opens a one-element list inside the one before it, and the final null tag closes
    // them all, so the message is well formed but 100000 levels deep.
    for (int i = 0; i < 100000; ++i)
        deep += bytes({12, 1});
    deep += bytes({0});
    EXPECT_FALSE(bridge::decodeMessage(deep).has_value());
}

TEST(Codec, MethodCallsAndEnvelopesRoundTrip)
{
    // A null value inside the argument map must survive the round trip too.
    const bridge::MethodCall call{bridge::Methods::Clipboard::onTextCopied, ValueMap{{"text", "hi"}, {"sourceApp", Value()}}};
    auto decoded = bridge::decodeMethodCall(bridge::encodeMethodCall(call));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->method, call.method);
    EXPECT_EQ(decoded->arguments, call.arguments);

    auto success = bridge::decodeEnvelope(bridge::encodeEnvelope(bridge::MethodResult::success(true)));
    ASSERT_TRUE(success && success->isSuccess());
    EXPECT_EQ(success->value, Value(true));

    auto error = bridge::decodeEnvelope(
        bridge::encodeEnvelope(bridge::MethodResult::error("REGISTER_FAILED", "denied", ValueList{1})));
    ASSERT_TRUE(error && error->isError());
    EXPECT_EQ(error->code, "REGISTER_FAILED");
    EXPECT_EQ(error->message, "denied");
    EXPECT_EQ(error->value, Value(ValueList{1}));

    // Not implemented has no bytes at all, and an empty envelope decodes back to it.
    EXPECT_TRUE(bridge::encodeEnvelope(bridge::MethodResult::notImplemented()).isEmpty());
    EXPECT_TRUE(bridge::decodeEnvelope({})->isNotImplemented());

    // A method call must begin with a string name; this one begins with an int tag.
    EXPECT_FALSE(bridge::decodeMethodCall(bytes({3, 1, 0, 0, 0, 0})).has_value()) << "name is no string";
    EXPECT_FALSE(bridge::decodeEnvelope(bytes({2, 0})).has_value()) << "unknown envelope flag";
    // Flag 1 marks an error, and an error with a code but no message is refused.
    EXPECT_FALSE(bridge::decodeEnvelope(bytes({1, 7, 1, 'E'})).has_value()) << "error without message";
}
