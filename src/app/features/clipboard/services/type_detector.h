#pragma once

#include "core/records/clipboard_event.h"
#include "core/records/clipboard_item.h"
#include "core/records/clipboard_item_type.h"

#include <QList>
#include <QString>

#include <optional>

namespace Ecma {
class Subject;
}

// What the detector found for one copied text.
struct TypeDetection
{
    ClipboardItemType type = ClipboardItemType::plainText;
    std::optional<QString> detectedLanguage; // code clips only
    std::optional<QString> colorHex;         // colour clips only: the trimmed text as copied

    bool operator==(const TypeDetection &) const = default;
};

// Decides the kind of every captured clip. Pure functions: the same input always gives the same kind.
// The patterns are compiled once per process and shared; matching is thread-safe.
class TypeDetector
{
public:
    // A copied text: the first rule that holds, in a fixed order; secrets win over everything.
    static TypeDetection detect(const QString &text);
    // A copied image: screenshot or image.
    static ClipboardItemType detectImage(const std::optional<QString> &sourceApp,
                                         const std::optional<QString> &sourceDetail);
    // The new clip for a capture: kind, extra value and the event's source fields (a plain-text clip
    // drops the source detail).
    static ClipboardItem createItem(const ClipboardEvent &event);

    // The kinds offered for a manual change of a clip's kind, in the order they are offered.
    static QList<ClipboardItemType> compatibleManualTypesFor(const ClipboardItem &item);
    static bool isManualTypeCompatible(const ClipboardItem &item, ClipboardItemType candidate);

    // The single rules, each given the text as detect() hands it over: trimmed, except
    // detectCodeLanguage, which sees the text as copied.
    static bool isScreenshot(const std::optional<QString> &sourceApp, const std::optional<QString> &sourceDetail);
    static bool isSensitiveData(const QString &trimmed);
    static bool isPassword(const QString &trimmed);
    static bool isCreditCard(const QString &trimmed);
    static std::optional<QString> matchColorCode(const QString &trimmed);
    static bool isEmail(const QString &trimmed);
    static bool isPhoneNumber(const QString &trimmed);
    static bool isLink(const QString &trimmed);
    static bool isAddress(const QString &trimmed);
    static bool isShellCommand(const QString &trimmed);
    // The language of a piece of code, "Unknown" for code without a language cue, nothing for non-code.
    static std::optional<QString> detectCodeLanguage(const QString &text);

    // Shannon entropy in bits per character: code points counted, divided by the UTF-16 length.
    static double entropy(const QString &text);
    // The Luhn check over a string of ASCII digits.
    static bool passesLuhn(QStringView digits);

private:
    static bool isShellCommand(const Ecma::Subject &trimmed);
    static std::optional<QString> detectCodeLanguage(const Ecma::Subject &text);
};
