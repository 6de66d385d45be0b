#pragma once

#include "core/records/clipboard_item.h"

// The one sensitivity test of a clip: in the vault, or of a sensitive kind. Such a clip is masked
// until revealed, and the PIN guards what shows or copies its content.
inline bool isSensitiveClip(const ClipboardItem &item)
{
    return item.isVaultItem || ClipboardItemTypes::isSensitive(item.type);
}
