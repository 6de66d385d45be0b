#include "data/local/clip_list_model.h"

namespace {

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

KeyedListModel::Row toRow(const ClipboardItem &i)
{
    KeyedListModel::Row row;
    forEachStoredField(i, [&](const char *, const char *, const auto &field) { row.append(roleValue(field)); });
    const QString label = ClipboardItemTypes::label(i.type, i.detectedLanguage);
    row << ClipboardItemTypes::index(i.type) << label << i.textContent.value_or(i.imageFileName.value_or(label));
    return row;
}

} // namespace

ClipListModel::ClipListModel(QObject *parent) : KeyedListModel(parent) {}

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
    QHash<int, QByteArray> names;
    for (const auto &column : clipColumns)
        names.insert(fieldRole(column.member), column.member);
    names.insert(TypeIndexRole, "typeIndex");
    names.insert(LabelRole, "label");
    names.insert(DisplayTextRole, "displayText");
    return names;
}
