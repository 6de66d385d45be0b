#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The kind of a clip. The order is fixed: a value's position is its index.
enum class ClipboardItemType {
    plainText,
    image,
    screenshot,
    colorCode,
    address,
    phoneNumber,
    email,
    codeSnippet,
    link,
    creditCard,
    sensitiveData,
    password,
};

namespace ClipboardItemTypes {

inline constexpr std::array all = {
    ClipboardItemType::plainText,   ClipboardItemType::image,  ClipboardItemType::screenshot,
    ClipboardItemType::colorCode,   ClipboardItemType::address, ClipboardItemType::phoneNumber,
    ClipboardItemType::email,       ClipboardItemType::codeSnippet, ClipboardItemType::link,
    ClipboardItemType::creditCard,  ClipboardItemType::sensitiveData, ClipboardItemType::password,
};

inline int index(ClipboardItemType type) { return int(type); }

// The stored name: the value's own name, as kept in the database and written out everywhere.
QString name(ClipboardItemType type);
// Exact lookup of a stored name; nothing when it names no kind.
std::optional<ClipboardItemType> fromName(const QString &name);

// The short label of cards and filters; a code clip with a language shows "<Language> Snippet".
QString label(ClipboardItemType type, const std::optional<QString> &detectedLanguage = std::nullopt);
// The label the export writes.
QString exportLabel(ClipboardItemType type, const std::optional<QString> &detectedLanguage = std::nullopt);

// sensitiveData, creditCard and password: masked until revealed, hidden from quick search.
bool isSensitive(ClipboardItemType type);
// The sensitive kinds, in the order of all.
QList<ClipboardItemType> sensitiveKinds();

} // namespace ClipboardItemTypes
