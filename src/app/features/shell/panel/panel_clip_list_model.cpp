/*
 * Adds panel roles to ClipListModel and computes each one on demand from the base model's roles,
 * keeping no state of its own.
 */
#include "features/shell/panel/panel_clip_list_model.h"

#include "features/shell/panel/panel_text.h"

namespace {

std::optional<QString> trimmedOrNone(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    // Text that is empty after trimming counts as absent, so callers can fall back with value_or.
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

QHash<int, QByteArray> PanelClipListModel::roleNames() const
{
    QHash<int, QByteArray> names = ClipListModel::roleNames();
    names.insert(LeadRole, "lead");
    names.insert(LinkRestRole, "linkRest");
    names.insert(PreviewTitleRole, "previewTitle");
    names.insert(PreviewDescriptionRole, "previewDescription");
    names.insert(PreviewTextRole, "previewText");
    names.insert(PreviewTagsRole, "previewTags");
    return names;
}

QVariant PanelClipListModel::data(const QModelIndex &index, int role) const
{
    // Roles below LeadRole, invalid indices and rows past count() go to the base model unchanged.
    if (role < LeadRole || !index.isValid() || index.row() >= count())
        return ClipListModel::data(index, role);
    auto field = [&](std::string_view member) { return ClipListModel::data(index, fieldRole(member)); };
    const bool link = field("type").toString() == ClipboardItemTypes::name(ClipboardItemType::link);
    const QString text = field("textContent").toString();
    const QString title = ClipListModel::data(index, TitleRole).toString();
    switch (role) {
    case LeadRole:
        return link ? PanelText::linkLead(text) : text;
    case LinkRestRole:
        return link ? PanelText::linkRest(text) : QString();
    case PreviewTitleRole:
        // A link with a blank page title falls back to the clip's title.
        return link ? trimmedOrNone(field("ogTitle")).value_or(title) : title;
    case PreviewDescriptionRole:
        return link ? trimmedOrNone(field("ogDescription")).value_or(QString()) : QString();
    case PreviewTextRole:
        if (link)
            return PanelText::linkPreviewText(trimmedOrNone(field("ogTitle")), trimmedOrNone(field("ogDescription")), text);
        // A clip that is not a link and has empty text shows its title instead.
        return text.isEmpty() ? title : text;
    case PreviewTagsRole: {
        ClipboardItem tagged;
        tagged.tags = trimmedOrNone(field("tags"));
        // The tags field goes through a ClipboardItem so that tagList splits it, and the result is
        // cut to at most previewTagCount entries.
        return tagged.tagList().mid(0, previewTagCount);
    }
    default:
        return ClipListModel::data(index, role);
    }
}
