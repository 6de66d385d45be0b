#pragma once

#include "features/shell/dashboard/masonry_layout.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The grid's masonry over the clip list: lays every loaded clip out by its card's height (in C++,
// from the roles the list already holds) and lists only the clips whose cards reach into the
// window [viewTop, viewBottom), with their source roles and the roles cardColumn, cardY and
// cardHeight. A view places a Repeater's delegates by those roles, so only visible cards exist.
// Clips appended at the end keep the places of those before them; any other change of the list,
// the columns, the width or the font scale lays it out anew.
class MasonryModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY layoutInputChanged)
    Q_PROPERTY(qreal cardWidth READ cardWidth WRITE setCardWidth NOTIFY layoutInputChanged)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY layoutInputChanged)
    Q_PROPERTY(qreal fontScale READ fontScale WRITE setFontScale NOTIFY layoutInputChanged)
    Q_PROPERTY(bool showSensitive READ showSensitive WRITE setShowSensitive NOTIFY layoutInputChanged)
    Q_PROPERTY(qreal viewTop READ viewTop WRITE setViewTop NOTIFY viewChanged)
    Q_PROPERTY(qreal viewBottom READ viewBottom WRITE setViewBottom NOTIFY viewChanged)
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY contentHeightChanged)

public:
    enum Role { CardColumnRole = Qt::UserRole + 1000, CardYRole, CardHeightRole };

    explicit MasonryModel(QObject *parent = nullptr);

    QObject *source() const { return source_; }
    // Anything but a list model counts as none.
    void setSource(QObject *source);
    int columns() const { return columns_; }
    void setColumns(int columns);
    qreal cardWidth() const { return cardWidth_; }
    void setCardWidth(qreal width);
    qreal spacing() const { return spacing_; }
    void setSpacing(qreal spacing);
    qreal fontScale() const { return fontScale_; }
    void setFontScale(qreal scale);
    // Sensitive clips show in full (the unlocked vault); otherwise their cards are masked.
    bool showSensitive() const { return showSensitive_; }
    void setShowSensitive(bool show);
    qreal viewTop() const { return viewTop_; }
    void setViewTop(qreal top);
    qreal viewBottom() const { return viewBottom_; }
    void setViewBottom(qreal bottom);
    qreal contentHeight() const { return layout_.height(); }

    // The place of the source's row (all loaded rows, listed or not).
    const MasonryLayout::Place &placeOf(int sourceRow) const { return layout_.place(sourceRow); }
    // The source row of a listed row.
    int sourceRow(int row) const { return first_ + row; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sourceChanged();
    void layoutInputChanged();
    void viewChanged();
    void contentHeightChanged();

private:
    qreal heightOf(int sourceRow) const;
    void relayout();
    void placeRowsFrom(int sourceRow);
    void appendFrom(int sourceRow);
    void sourceDataChanged(const QModelIndex &from, const QModelIndex &to);
    void followView();
    void setInput(auto &member, auto value);
    void setView(qreal &edge, qreal value);

    QPointer<QAbstractItemModel> source_;
    QList<QMetaObject::Connection> connections_;
    int typeRole_ = -1, titleRole_ = -1, bodyRole_ = -1, textRole_ = -1, sensitiveRole_ = -1;
    int columns_ = 1;
    qreal cardWidth_ = 0;
    qreal spacing_ = 0;
    qreal fontScale_ = 1;
    bool showSensitive_ = false;
    qreal viewTop_ = 0;
    qreal viewBottom_ = 0;
    MasonryLayout layout_;
    int first_ = 0; // the listed source rows: [first_, last_]
    int last_ = -1;
};
