#pragma once

#include "core/records/clipboard_item_type.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct ClipboardItemChanges;

// One stored clip. An immutable value: change it by building a modified copy with copyWith.
struct ClipboardItem
{
    QString id;
    ClipboardItemType type = ClipboardItemType::plainText;
    std::optional<QString> textContent;
    // Held in memory between capture and storing only; never read back from the database.
    std::optional<QByteArray> imageBytes;
    std::optional<QString> imagePath;
    std::optional<QString> imageFileName;
    QDateTime capturedAt;
    bool isPinned = false;
    bool isVaultItem = false;
    std::optional<QString> detectedLanguage;
    std::optional<QString> colorHex;
    std::optional<QString> boardId;
    std::optional<QString> sourceApp;
    std::optional<QString> sourceUrl;
    std::optional<QString> sourceDetail;
    std::optional<QDateTime> deletedAt;
    std::optional<QString> ogTitle;
    std::optional<QString> ogDescription;
    std::optional<QString> customTitle;
    std::optional<QString> tags;
    std::optional<QDateTime> lastPastedAt;
    std::optional<QString> recoveryKeyId;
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

    std::optional<QString> id;
    std::optional<ClipboardItemType> type;
    Nullable<QString> textContent;
    Nullable<QByteArray> imageBytes;
    Nullable<QString> imagePath;
    Nullable<QString> imageFileName;
    std::optional<QDateTime> capturedAt;
    std::optional<bool> isPinned;
    std::optional<bool> isVaultItem;
    Nullable<QString> detectedLanguage;
    Nullable<QString> colorHex;
    Nullable<QString> boardId;
    Nullable<QString> sourceApp;
    Nullable<QString> sourceUrl;
    Nullable<QString> sourceDetail;
    Nullable<QDateTime> deletedAt;
    Nullable<QString> ogTitle;
    Nullable<QString> ogDescription;
    Nullable<QString> customTitle;
    Nullable<QString> tags;
    Nullable<QDateTime> lastPastedAt;
    Nullable<QString> recoveryKeyId;
};

size_t qHash(const ClipboardItem &item, size_t seed = 0);

// A fresh version-4 UUID without braces, as clip and board ids are written.
QString newRecordId();
