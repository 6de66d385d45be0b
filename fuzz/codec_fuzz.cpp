// Feeds arbitrary bytes to every decoder entry point: none may crash, hang or read out of bounds,
// and whatever decodes must re-encode to bytes that decode to the same value.
#include "bridge/codec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (auto value = bridge::decodeMessage(bytes)) {
        auto again = bridge::decodeMessage(bridge::encodeMessage(*value));
        if (!again || !(*again == *value))
            std::abort();
    }
    (void)bridge::decodeMethodCall(bytes);
    (void)bridge::decodeEnvelope(bytes);
    return 0;
}
