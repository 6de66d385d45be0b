#pragma once

#include "data/local/keyed_list_model.h"
#include "data/local/live_query.h"
#include "core/records/clipboard_item.h"

// The clips of an observable query as a list model keyed by clip id. Roles carry the record's
// field names; "type" is the stored kind name, absent values are null.
class ClipListModel : public KeyedListModel
{
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TypeRole,
        TypeIndexRole,
        TextContentRole,
        ImagePathRole,
        ImageFileNameRole,
        CapturedAtRole,
        IsPinnedRole,
        IsVaultItemRole,
        DetectedLanguageRole,
        ColorHexRole,
        BoardIdRole,
        SourceAppRole,
        SourceUrlRole,
        SourceDetailRole,
        DeletedAtRole,
        OgTitleRole,
        OgDescriptionRole,
        CustomTitleRole,
        TagsRole,
        LastPastedAtRole,
        RecoveryKeyIdRole,
        LabelRole,       // the kind's short label, with the code language where known
        DisplayTextRole, // the one line a list shows: the text, else the image's file name, else the label
    };

    explicit ClipListModel(QObject *parent = nullptr);

    // Shows the results of another query, as a difference to the rows shown now.
    void setSource(LiveQueryPtr<QList<ClipboardItem>> source);
    const LiveQueryPtr<QList<ClipboardItem>> &source() const { return source_; }
    // The clips as shown.
    QList<ClipboardItem> items() const;

    QHash<int, QByteArray> roleNames() const override;

protected:
    void reload() override;

private:
    LiveQueryPtr<QList<ClipboardItem>> source_;
};
