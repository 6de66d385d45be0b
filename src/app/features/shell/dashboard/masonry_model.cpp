/*
 * Lays every source row out by the card height dashboardCardHeight gives for its roles, and lists
 * only the run of source rows [first_, last_] whose cards reach into the view window. Rows
 * inserted at the end extend the layout. Every other source change, and every layout input change,
 * goes through relayout, which resets the whole list. A change of a view edge goes through
 * followView, which inserts and removes rows only at the run's two ends. A data change that keeps
 * every height is only forwarded for listed rows.
 */
#include "features/shell/dashboard/masonry_model.h"

#include "features/shell/dashboard/card_height.h"

#include <cmath>

MasonryModel::MasonryModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void MasonryModel::setSource(QObject *object)
{
    auto *source = qobject_cast<QAbstractItemModel *>(object);
    // Anything that is not an item model casts to null and so clears the source; the same model
    // again does nothing.
    if (source == source_)
        return;
    for (const auto &connection : std::as_const(connections_))
        disconnect(connection);
    connections_.clear();
    source_ = source;
    if (source_) {
        const auto names = source_->roleNames();
        // Role numbers are looked up by name once for each source; a name the source lacks gives
        // -1.
        typeRole_ = names.key("type", -1);
        titleRole_ = names.key("title", -1);
        bodyRole_ = names.key("body", -1);
        textRole_ = names.key("textContent", -1);
        sensitiveRole_ = names.key("sensitive", -1);
        connections_ << connect(source_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int from, int) {
            // Only an insertion that starts exactly at the number of cards already placed is
            // appended, leaving earlier cards where they are. Example: with 10 cards placed, rows
            // inserted from 10 are appended, while rows inserted at 0 shift every row and cause a
            // relayout.
            if (from == layout_.count())
                appendFrom(from);
            else
                relayout();
        });
        connections_ << connect(source_, &QAbstractItemModel::rowsRemoved, this, &MasonryModel::relayout);
        connections_ << connect(source_, &QAbstractItemModel::rowsMoved, this, &MasonryModel::relayout);
        connections_ << connect(source_, &QAbstractItemModel::modelReset, this, &MasonryModel::relayout);
        connections_ << connect(source_, &QAbstractItemModel::layoutChanged, this, &MasonryModel::relayout);
        connections_ << connect(source_, &QAbstractItemModel::dataChanged, this, &MasonryModel::sourceDataChanged);
        connections_ << connect(source_, &QObject::destroyed, this, [this] {
            connections_.clear();
            relayout(); // source_ is already null: nothing is listed
            emit sourceChanged();
        });
    }
    // This also runs for a null source, so the list empties and the height drops to 0.
    relayout();
    emit sourceChanged();
}

void MasonryModel::setInput(auto &member, auto value)
{
    // An unchanged value neither relays out nor emits.
    if (member == value)
        return;
    member = value;
    relayout();
    emit layoutInputChanged();
}

void MasonryModel::setColumns(int columns)
{
    setInput(columns_, std::max(1, columns));
}

void MasonryModel::setCardWidth(qreal width)
{
    setInput(cardWidth_, width);
}

void MasonryModel::setSpacing(qreal spacing)
{
    setInput(spacing_, spacing);
}

void MasonryModel::setFontScale(qreal scale)
{
    setInput(fontScale_, scale);
}

void MasonryModel::setShowSensitive(bool show)
{
    setInput(showSensitive_, show);
}

void MasonryModel::setView(qreal &edge, qreal value)
{
    if (edge == value)
        return;
    edge = value;
    // A view edge change never relays out; it only moves the listed run.
    followView();
    emit viewChanged();
}

void MasonryModel::setViewTop(qreal top)
{
    setView(viewTop_, top);
}

void MasonryModel::setViewBottom(qreal bottom)
{
    setView(viewBottom_, bottom);
}

qreal MasonryModel::heightOf(int sourceRow) const
{
    const QModelIndex index = source_->index(sourceRow, 0);
    CardContent card;
    card.type = index.data(typeRole_).toString();
    card.title = index.data(titleRole_).toString();
    card.body = index.data(bodyRole_).toString();
    if (card.type == QLatin1String("codeSnippet"))
        card.textContent = index.data(textRole_).toString();
    // A sensitive clip is measured as masked unless showSensitive is set, which is why that
    // setting is a layout input.
    card.masked = !showSensitive_ && index.data(sensitiveRole_).toBool();
    return dashboardCardHeight(card, cardWidth_, fontScale_);
}

void MasonryModel::relayout()
{
    // The old height is read before the reset, so contentHeightChanged is emitted only when the
    // total really changes.
    const qreal before = layout_.height();
    beginResetModel();
    layout_.reset(columns_, spacing_);
    placeRowsFrom(0);
    // The listed run is picked inside the reset, so views get the new rows with the reset and
    // without separate inserts.
    std::tie(first_, last_) = layout_.indicesWithin(viewTop_, viewBottom_);
    endResetModel();
    if (layout_.height() != before)
        emit contentHeightChanged();
}

void MasonryModel::placeRowsFrom(int sourceRow)
{
    const int rows = source_ ? source_->rowCount() : 0;
    for (int row = sourceRow; row < rows; ++row)
        layout_.append(heightOf(row));
}

void MasonryModel::appendFrom(int sourceRow)
{
    placeRowsFrom(sourceRow);
    // Appending only extends the layout, so the height is signalled without comparing, and
    // followView lists any new cards that reach into the view.
    emit contentHeightChanged();
    followView();
}

void MasonryModel::sourceDataChanged(const QModelIndex &from, const QModelIndex &to)
{
    for (int row = from.row(); row <= to.row(); ++row) {
        // A changed height in any row forces a full relayout, since every later card's column and
        // top depend on it.
        if (heightOf(row) != layout_.place(row).height) {
            relayout();
            return;
        }
    }
    // Otherwise only the listed part of the range is forwarded, shifted to listed row numbers.
    // Example: source rows 5..12 changed while 8..20 are listed gives listed rows 0..4.
    const int top = std::max(from.row(), first_);
    const int bottom = std::min(to.row(), last_);
    if (top <= bottom)
        emit dataChanged(index(top - first_), index(bottom - first_));
}

// Moves the listed run to the cards now in view: rows leave and join at its two ends.
void MasonryModel::followView()
{
    const auto [first, last] = layout_.indicesWithin(viewTop_, viewBottom_);
    if (first == first_ && last == last_)
        return;
    // The runs overlap only when both are non-empty and each starts no later than the other ends;
    // disjoint runs are removed whole and then inserted whole.
    const bool overlaps = last_ >= first_ && last >= first && first <= last_ && last >= first_;
    if (!overlaps) {
        if (last_ >= first_) {
            beginRemoveRows({}, 0, last_ - first_);
            first_ = 0;
            last_ = -1;
            endRemoveRows();
        }
        if (last >= first) {
            beginInsertRows({}, 0, last - first);
            first_ = first;
            last_ = last;
            endInsertRows();
        }
        return;
    }
    // The top end is adjusted first and first_ is updated, so the bottom step's row numbers count
    // from the new start. Example: with 10..20 listed and 12..25 in view, rows 0..1 go, then rows
    // 9..13 (source 21..25) are inserted.
    if (first > first_) {
        beginRemoveRows({}, 0, first - first_ - 1);
        first_ = first;
        endRemoveRows();
    } else if (first < first_) {
        beginInsertRows({}, 0, first_ - first - 1);
        first_ = first;
        endInsertRows();
    }
    if (last < last_) {
        beginRemoveRows({}, last - first_ + 1, last_ - first_);
        last_ = last;
        endRemoveRows();
    } else if (last > last_) {
        beginInsertRows({}, last_ - first_ + 1, last - first_);
        last_ = last;
        endInsertRows();
    }
}

int MasonryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : last_ - first_ + 1;
}

QVariant MasonryModel::data(const QModelIndex &index, int role) const
{
    if (!source_ || !index.isValid() || index.row() > last_ - first_)
        return {};
    // A listed row maps to a source row by the offset first_. The three card roles come from the
    // layout and every other role from the source row.
    const int row = first_ + index.row();
    switch (role) {
    case CardColumnRole:
        return layout_.place(row).column;
    case CardYRole:
        return layout_.place(row).y;
    case CardHeightRole:
        return layout_.place(row).height;
    default:
        return source_->index(row, 0).data(role);
    }
}

QHash<int, QByteArray> MasonryModel::roleNames() const
{
    QHash<int, QByteArray> names = source_ ? source_->roleNames() : QHash<int, QByteArray>{};
    names.insert(CardColumnRole, "cardColumn");
    names.insert(CardYRole, "cardY");
    names.insert(CardHeightRole, "cardHeight");
    return names;
}
