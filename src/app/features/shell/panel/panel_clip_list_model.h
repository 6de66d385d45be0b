#pragma once

#include "data/local/clip_list_model.h"

// The clips of a panel list with what the drawer's cards and Quick Paste's rows and preview show
// beyond the shared card roles: a link's two parts, its page preview, and the preview's tags.
class PanelClipListModel : public ClipListModel
{
    Q_OBJECT
public:
    enum PanelRole {
        LeadRole = Qt::UserRole + 1000, // a link's first line; the text of any other clip
        LinkRestRole,                   // a link's further lines, trimmed; empty for other kinds
        PreviewTitleRole,               // a link's page title, else the clip's title
        PreviewDescriptionRole,         // a link's page description; empty when none
        PreviewTextRole,                // what the preview shows as text (page title, description and address for a link)
        PreviewTagsRole,                // up to three tags
    };
    static constexpr int previewTagCount = 3;

    using ClipListModel::ClipListModel;

    QHash<int, QByteArray> roleNames() const override;
    QVariant data(const QModelIndex &index, int role) const override;
};
