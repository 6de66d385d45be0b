/*
 * Turns clips into rows for QML: toRow() lays out every stored field and then the values computed
 * from the record, in the order of the Role enum, and reload() keys the rows by clip id. Accent,
 * age and expiry depend on the theme and the clock rather than the record. Their row slots
 * therefore stay null, and data() computes them on each read. The theme's palette signal and the
 * shared minute tick then mark those roles as changed for every row.
 */
#include "data/local/clip_list_model.h"

#include "core/controls/clip_kinds.h"
#include "core/controls/theme.h"
#include "core/utils/color_formats.h"
#include "core/utils/minute_tick.h"
#include "data/local/clip_display.h"

namespace {

// This overload is not a template, so it wins over the generic one for the kind field and gives
// the kind's stored name.
QVariant roleValue(ClipboardItemType type)
{
    return ClipboardItemTypes::name(type);
}

template <typename T>
QVariant roleValue(const T &value)
{
    return QVariant::fromValue(value);
}

template <typename T>
QVariant roleValue(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// The colour of a colour clip in the notation it was copied in first, then the other two.
QVariant colorFormatsRole(const ClipboardItem &i)
{
    if (i.type != ClipboardItemType::colorCode)
        return {};
    // When the text doesn't parse as a colour, the stored hex is tried next; if neither parses,
    // the role is null.
    auto formats = colorFormatsFrom(i.textContent.value_or(QString()));
    if (!formats)
        formats = colorFormatsFrom(i.colorHex.value_or(QString()));
    if (!formats)
        return {};
    QStringList secondary;
    for (const QString &format : formats->secondaryFormats())
        secondary.append(formats->formatValue(format));
    return QVariantMap{{QStringLiteral("color"), formats->color},
                       {QStringLiteral("primary"), formats->formatValue(formats->sourceFormat)},
                       {QStringLiteral("secondary"), secondary}};
}

KeyedListModel::Row toRow(const ClipboardItem &i)
{
    KeyedListModel::Row row;
    forEachStoredField(i, [&](const char *, const char *, const auto &field) { row.append(roleValue(field)); });
    // These values must keep the order of the Role enum after the field roles; the null
    // placeholders hold the later values at their roles' positions.
    row << ClipboardItemTypes::index(i.type)
        << ClipboardItemTypes::label(i.type, i.detectedLanguage)
        << ClipKinds::iconName(i.type)
        << QVariant() // accent: from the theme when asked
        << ClipDisplay::title(i)
        << roleValue(ClipDisplay::body(i))
        << ClipDisplay::maskedTitle(i)
        << ClipDisplay::isSensitive(i)
        << ClipDisplay::sourceLine(i)
        << QVariant() // age, expiry: from the clock when asked
        << QVariant()
        << QVariant()
        << colorFormatsRole(i);
    return row;
}

} // namespace

ClipListModel::ClipListModel(QObject *parent) : KeyedListModel(parent)
{
    // Age and expiry are computed on read, so each minute tells views to read them again.
    connect(MinuteTick::shared(), &MinuteTick::tick, this,
            [this] { refreshRoles({AgeRole, ExpiryLabelRole, ExpiryUrgentRole}); });
}

void ClipListModel::setTheme(Theme *theme)
{
    // Dropping the old theme's connections stops its palette changes from refreshing this model.
    if (theme_)
        disconnect(theme_, nullptr, this, nullptr);
    theme_ = theme;
    if (theme)
        connect(theme, &Theme::paletteChanged, this, [this] { refreshRoles({AccentRole}); });
    refreshRoles({AccentRole});
}

void ClipListModel::refreshRoles(const QList<int> &roles)
{
    // With no rows there is no last index to give, so nothing is emitted.
    if (count() > 0)
        emit dataChanged(index(0), index(count() - 1), roles);
}

QVariant ClipListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    switch (role) {
    case AccentRole: {
        // theme_ is a QPointer, so a destroyed theme falls back to the light palette. The kind's
        // index then picks its accent.
        const LmPalette &palette = theme_ ? theme_->palette() : LmPalette::light();
        const int kind = KeyedListModel::data(index, TypeIndexRole).toInt();
        return palette.kindAccents[std::size_t(kind)];
    }
    case AgeRole: {
        const QDateTime captured = KeyedListModel::data(index, fieldRole("capturedAt")).toDateTime();
        return captured.isValid() ? QVariant(ClipDisplay::timeAgo(captured, now_())) : QVariant();
    }
    case ExpiryLabelRole:
    case ExpiryUrgentRole: {
        const QDateTime deleted = KeyedListModel::data(index, fieldRole("deletedAt")).toDateTime();
        // A clip that is not in the trash gives an empty label and false, not null.
        if (!deleted.isValid())
            return role == ExpiryLabelRole ? QVariant(QString()) : QVariant(false);
        const auto expiry = ClipDisplay::expiry(deleted, now_());
        return role == ExpiryLabelRole ? QVariant(expiry.label) : QVariant(expiry.urgent);
    }
    default:
        return KeyedListModel::data(index, role);
    }
}

void ClipListModel::setSource(LiveQueryPtr<QList<ClipboardItem>> source)
{
    source_ = source;
    follow(std::move(source));
}

QList<ClipboardItem> ClipListModel::items() const
{
    return source_ ? source_->value() : QList<ClipboardItem>();
}

void ClipListModel::reload()
{
    QList<QString> keys;
    QList<Row> rows;
    for (const auto &item : items()) {
        keys.append(item.id);
        rows.append(toRow(item));
    }
    applyRows(keys, rows);
}

QHash<int, QByteArray> ClipListModel::roleNames() const
{
    // Each field role is named after its record member, the same name fieldRole() looks up.
    QHash<int, QByteArray> names{{KeyRole, "clipId"}};
    for (const auto &column : clipColumns)
        names.insert(fieldRole(column.member), column.member);
    names.insert(TypeIndexRole, "typeIndex");
    names.insert(KindLabelRole, "kindLabel");
    names.insert(KindIconRole, "kindIcon");
    names.insert(AccentRole, "accent");
    names.insert(TitleRole, "title");
    names.insert(BodyRole, "body");
    names.insert(MaskedTitleRole, "maskedTitle");
    names.insert(SensitiveRole, "sensitive");
    names.insert(SourceLineRole, "sourceLine");
    names.insert(AgeRole, "age");
    names.insert(ExpiryLabelRole, "expiryLabel");
    names.insert(ExpiryUrgentRole, "expiryUrgent");
    names.insert(ColorFormatsRole, "colorFormats");
    return names;
}
