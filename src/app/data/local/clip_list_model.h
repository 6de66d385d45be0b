#pragma once

#include "data/local/keyed_list_model.h"
#include "data/local/live_query.h"

#include <stdexcept>
#include <string_view>
#include "core/records/clipboard_item.h"

#include <QDateTime>
#include <QPointer>

#include <functional>

class Theme;

// The clips of an observable query as a list model keyed by clip id. Roles carry the record's
// field names ("type" is the stored kind name, absent values are null) and what a card or row
// shows of the clip: title, body, masked title, kind label and icon, accent, source line, and the
// age and expiry labels, which follow the shared minute tick.
class ClipListModel : public KeyedListModel
{
    Q_OBJECT
public:
    // One role for each stored field of the record, named and ordered as in clip_fields.h, then
    // the roles computed from the record.
    enum Role {
        FirstFieldRole = Qt::UserRole + 1,
        TypeIndexRole = FirstFieldRole + int(std::size(clipColumns)),
        KindLabelRole,   // the kind's short label, with the code language where known
        KindIconRole,    // the kind's icon name
        AccentRole,      // the kind's accent in the theme's palette (the light one without a theme)
        TitleRole,
        BodyRole,        // null when the clip has none
        MaskedTitleRole,
        SensitiveRole,   // locked or of a sensitive kind
        SourceLineRole,
        AgeRole,         // "5m ago"
        ExpiryLabelRole, // "Expires in 3 days" for a trashed clip, else empty
        ExpiryUrgentRole,
        ColorFormatsRole, // a colour clip's {color, primary, secondary: [two texts]}, else null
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
    QVariant data(const QModelIndex &index, int role) const override;

    // The palette the accents come from; they change with it.
    void setTheme(Theme *theme);
    // The time the age and expiry labels count from (the current time unless set).
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

protected:
    void reload() override;

private:
    void refreshRoles(const QList<int> &roles);

    LiveQueryPtr<QList<ClipboardItem>> source_;
    QPointer<Theme> theme_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
};
