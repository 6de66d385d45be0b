#pragma once

#include "data/local/keyed_list_model.h"
#include "data/local/live_query.h"

#include <stdexcept>
#include <string_view>
#include "core/records/clipboard_item.h"

// The clips of an observable query as a list model keyed by clip id. Roles carry the record's
// field names; "type" is the stored kind name, absent values are null.
class ClipListModel : public KeyedListModel
{
    Q_OBJECT
public:
    // One role for each stored field of the record, named and ordered as in clip_fields.h, then
    // the roles computed from the record.
    enum Role {
        FirstFieldRole = Qt::UserRole + 1,
        TypeIndexRole = FirstFieldRole + int(std::size(clipColumns)),
        LabelRole,       // the kind's short label, with the code language where known
        DisplayTextRole, // the one line a list shows: the text, else the image's file name, else the label
    };
    // The role of a record field, by its member name ("textContent").
    static constexpr int fieldRole(std::string_view member)
    {
        for (size_t i = 0; i < std::size(clipColumns); ++i) {
            if (member == clipColumns[i].member)
                return FirstFieldRole + int(i);
        }
        throw std::invalid_argument("no such clip field");
    }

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
