#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

// One capture delivered by the clipboard watcher: a text or an image.
struct ClipboardEvent
{
    struct Text
    {
        QString text; // an absent text arrives as the empty text
        QDateTime timestamp;
        std::optional<QString> sourceApp;
        std::optional<QString> sourceUrl;
        std::optional<QString> sourceDetail;

        bool operator==(const Text &) const = default;
    };
    struct Image
    {
        QByteArray bytes;
        QDateTime timestamp;
        std::optional<QString> imageFileName;
        std::optional<QString> sourceApp;
        std::optional<QString> sourceUrl;
        std::optional<QString> sourceDetail;
        // Set when the app itself put a stored image clip back on the clipboard: that clip's id.
        std::optional<QString> copiedClipId;

        bool operator==(const Image &) const = default;
    };

    std::variant<Text, Image> content;

    static ClipboardEvent text(Text value) { return {std::move(value)}; }
    static ClipboardEvent image(Image value) { return {std::move(value)}; }

    const Text *asText() const { return std::get_if<Text>(&content); }
    const Image *asImage() const { return std::get_if<Image>(&content); }
    const QDateTime &timestamp() const;

    bool operator==(const ClipboardEvent &) const = default;
};

size_t qHash(const ClipboardEvent &event, size_t seed = 0);
