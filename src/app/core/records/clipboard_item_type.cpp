/*
 * Maps each clipboard item kind to its stored name, display label and export label through one
 * table indexed by the kind's position, and decides which kinds count as sensitive. Lookups by
 * kind go through index(type), while fromName scans the kinds in order and compares names exactly,
 * so an unknown or differently cased name gives nothing. A code snippet with a detected language
 * gets a label built from that language instead of its table entry.
 */
#include "core/records/clipboard_item_type.h"

namespace ClipboardItemTypes {
namespace {

struct TypeInfo
{
    const char *name;
    const char *label;
    const char *exportLabel;
};

// Rows are read by index(type), so they must stay in the same order as the kinds in all.
constexpr std::array<TypeInfo, all.size()> infos = {{
    {"plainText", "Text", "Text"},
    {"image", "Image", "Image"},
    {"screenshot", "Screenshot", "Screenshot"},
    {"colorCode", "Color", "Color"},
    {"address", "Address", "Address"},
    {"phoneNumber", "Phone", "Phone Number"},
    {"email", "Email", "Email"},
    {"codeSnippet", "Code", "Code"},
    {"link", "Link", "Link"},
    {"creditCard", "Payment", "Payment"},
    {"sensitiveData", "API Key", "Sensitive Data"},
    {"password", "Password", "Password"},
}};

// An empty language counts as none, so the table label is used.
bool hasLanguage(ClipboardItemType type, const std::optional<QString> &language)
{
    return type == ClipboardItemType::codeSnippet && language && !language->isEmpty();
}

} // namespace

QString name(ClipboardItemType type)
{
    return QString::fromLatin1(infos[size_t(index(type))].name);
}

std::optional<ClipboardItemType> fromName(const QString &name)
{
    for (auto type : all) {
        if (name == QLatin1String(infos[size_t(index(type))].name))
            return type;
    }
    return std::nullopt;
}

QString label(ClipboardItemType type, const std::optional<QString> &detectedLanguage)
{
    // Only the first letter is raised: "python" gives "Python Snippet".
    if (hasLanguage(type, detectedLanguage))
        return detectedLanguage->left(1).toUpper() + detectedLanguage->mid(1) + QStringLiteral(" Snippet");
    return QString::fromLatin1(infos[size_t(index(type))].label);
}

QString exportLabel(ClipboardItemType type, const std::optional<QString> &detectedLanguage)
{
    // The language is kept as given: "python" gives "Code (python)".
    if (hasLanguage(type, detectedLanguage))
        return QStringLiteral("Code (") + *detectedLanguage + u')';
    return QString::fromLatin1(infos[size_t(index(type))].exportLabel);
}

bool isSensitive(ClipboardItemType type)
{
    return type == ClipboardItemType::sensitiveData || type == ClipboardItemType::creditCard
           || type == ClipboardItemType::password;
}

QList<ClipboardItemType> sensitiveKinds()
{
    QList<ClipboardItemType> kinds;
    // The result follows the order of all, holding exactly the kinds isSensitive accepts.
    for (auto type : all) {
        if (isSensitive(type))
            kinds.append(type);
    }
    return kinds;
}

} // namespace ClipboardItemTypes
