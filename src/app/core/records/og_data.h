#pragma once

#include <QString>

#include <optional>

// The result of a link-preview fetch. Made only when at least one field is present; only title
// and description are stored on the clip, the image address is for display.
struct OgData
{
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> imageUrl;

    bool operator==(const OgData &) const = default;
};
