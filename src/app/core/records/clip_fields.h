#pragma once

// Every field of a clip, once. Adding a field here gives the record its member, its change in
// copyWith, its place in the hash and, for a stored field, its table column (with the schema
// version that added it, so older files gain it), its reading and writing, its list-model role
// and its JSON key (both the member's name).
//
//   STORED(member, Type, column, SQL declaration, schema version that added it)
//   MEMORY(member, Type)   held in memory only, never written to the database
//
// Stored fields come in the order of a new file's table.
#define COPYLOOM_CLIP_FIELDS(STORED, MEMORY)                                                                      \
    STORED(id, QString, "id", "TEXT NOT NULL", 1)                                                                 \
    STORED(type, ClipboardItemType, "type", "TEXT NOT NULL", 1)                                                   \
    STORED(textContent, std::optional<QString>, "text_content", "TEXT NULL", 1)                                   \
    /* Held between capture and storing only; never read back from the database. */                              \
    MEMORY(imageBytes, std::optional<QByteArray>)                                                                 \
    STORED(imagePath, std::optional<QString>, "image_path", "TEXT NULL", 1)                                       \
    STORED(imageFileName, std::optional<QString>, "image_file_name", "TEXT NULL", 9)                              \
    STORED(capturedAt, QDateTime, "captured_at", "INTEGER NOT NULL", 1)                                           \
    STORED(isPinned, bool, "is_pinned", R"(INTEGER NOT NULL DEFAULT 0 CHECK ("is_pinned" IN (0, 1)))", 1)         \
    STORED(isVaultItem, bool, "is_vault_item", R"(INTEGER NOT NULL DEFAULT 0 CHECK ("is_vault_item" IN (0, 1)))", \
           1)                                                                                                     \
    STORED(detectedLanguage, std::optional<QString>, "detected_language", "TEXT NULL", 1)                         \
    STORED(colorHex, std::optional<QString>, "color_hex", "TEXT NULL", 1)                                         \
    STORED(boardId, std::optional<QString>, "board_id", "TEXT NULL", 2)                                           \
    STORED(sourceApp, std::optional<QString>, "source_app", "TEXT NULL", 3)                                       \
    STORED(sourceUrl, std::optional<QString>, "source_url", "TEXT NULL", 3)                                       \
    STORED(sourceDetail, std::optional<QString>, "source_detail", "TEXT NULL", 4)                                 \
    STORED(deletedAt, std::optional<QDateTime>, "deleted_at", "INTEGER NULL", 5)                                  \
    STORED(ogTitle, std::optional<QString>, "og_title", "TEXT NULL", 6)                                           \
    STORED(ogDescription, std::optional<QString>, "og_description", "TEXT NULL", 6)                               \
    STORED(customTitle, std::optional<QString>, "custom_title", "TEXT NULL", 7)                                   \
    STORED(tags, std::optional<QString>, "tags", "TEXT NULL", 7)                                                  \
    STORED(lastPastedAt, std::optional<QDateTime>, "last_pasted_at", "INTEGER NULL", 10)                          \
    STORED(recoveryKeyId, std::optional<QString>, "recovery_key_id", "TEXT NULL", 11)

// The column of a stored field, for the code that builds SQL.
struct ClipColumn
{
    const char *member;
    const char *name;
    const char *declaration;
    int since;
};

#define COPYLOOM_CLIP_COLUMN(member, Type, column, declaration, since) ClipColumn{#member, column, declaration, since},
#define COPYLOOM_CLIP_NO_COLUMN(member, Type)
inline constexpr ClipColumn clipColumns[] = {COPYLOOM_CLIP_FIELDS(COPYLOOM_CLIP_COLUMN, COPYLOOM_CLIP_NO_COLUMN)};
#undef COPYLOOM_CLIP_COLUMN
#undef COPYLOOM_CLIP_NO_COLUMN

// Calls visit(memberName, columnName, field) for every stored field of a clip, in table order;
// the field is const when the clip is.
template <typename Item, typename Visit>
void forEachStoredField(Item &item, Visit &&visit)
{
#define COPYLOOM_CLIP_VISIT(member, Type, column, declaration, since) visit(#member, column, item.member);
#define COPYLOOM_CLIP_SKIP(member, Type)
    COPYLOOM_CLIP_FIELDS(COPYLOOM_CLIP_VISIT, COPYLOOM_CLIP_SKIP)
#undef COPYLOOM_CLIP_VISIT
#undef COPYLOOM_CLIP_SKIP
}
