#pragma once

#include "core/records/clip_fields.h"
#include "core/records/clipboard_item_type.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct ClipboardItemChanges;

// One stored clip, its fields listed once in clip_fields.h. An immutable value: change it by
// building a modified copy with copyWith.
struct ClipboardItem
{
#define COPYLOOM_CLIP_MEMBER(member, Type, ...) Type member{};
    COPYLOOM_CLIP_FIELDS(COPYLOOM_CLIP_MEMBER, COPYLOOM_CLIP_MEMBER)
#undef COPYLOOM_CLIP_MEMBER
    // Set on a summary read for a list whose text was longer than the list reads: textContent
    // holds only its start. Such a record is never written back (the stores refuse it); read the
    // clip whole (ClipboardDao::getItemsByIds or withWholeTexts) to copy, show, edit or export it.
    bool textIsPrefix = false;

    struct CreateArgs
    {
        std::optional<QString> textContent;
        std::optional<QByteArray> imageBytes;
        std::optional<QString> imageFileName;
        std::optional<QString> detectedLanguage;
        std::optional<QString> colorHex;
        std::optional<QString> sourceApp;
        std::optional<QString> sourceUrl;
        std::optional<QString> sourceDetail;
    };
    // A new clip: fresh UUID, captured now, not pinned, not in the vault, no board.
    static ClipboardItem create(ClipboardItemType type, const CreateArgs &args = {});

    // The tags split at commas, trimmed, empty pieces dropped, order kept.
    QStringList tagList() const;
    bool isActive() const { return !deletedAt.has_value(); }

    ClipboardItem copyWith(const ClipboardItemChanges &changes) const;

    bool operator==(const ClipboardItem &other) const = default;
};

// The fields a modified copy changes. For a nullable field the outer optional says whether the
// field is given; an inner std::nullopt sets the field to null:
//   item.copyWith({.boardId = std::optional<QString>{}})   // takes the clip out of its board
//   item.copyWith({.isPinned = true})
struct ClipboardItemChanges
{
    template <typename T>
    using Nullable = std::optional<std::optional<T>>;

#define COPYLOOM_CLIP_CHANGE(member, Type, ...) std::optional<Type> member;
    COPYLOOM_CLIP_FIELDS(COPYLOOM_CLIP_CHANGE, COPYLOOM_CLIP_CHANGE)
#undef COPYLOOM_CLIP_CHANGE
};

size_t qHash(const ClipboardItem &item, size_t seed = 0);

// A fresh version-4 UUID without braces, as clip and board ids are written.
QString newRecordId();
