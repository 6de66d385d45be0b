/*
 * Runs the Quick Paste overlay: typed text waits out a single-shot debounce before it becomes
 * query_. runQuery builds a live source, either the latest clips or search results, filtered by
 * the chosen kind, and feeds it to the results model. Keyboard focus is an index into those
 * results, reset to none on each new query or filter. paste checks the accessibility permission,
 * falls back to copying when it is missing, dismisses the overlay and pastes through
 * QuickSearchChannel. The surface size is recomputed whenever results or the menu change and is
 * sent to the host only when it differs.
 */
#include "features/shell/panel/quick_search_view_model.h"

#include "bridge/wire_names.h"
#include "bridge/method_channel.h"
#include "core/controls/clip_kinds.h"
#include "core/utils/logger.h"
#include "data/local/app_database.h"
#include "data/local/clipboard_dao.h"
#include "features/shell/panel/filtered_query.h"
#include "features/shell/panel/panel_text.h"
#include "features/shell/services/quick_search_channel.h"

#include <QVariantMap>

namespace {

const QString tag = QStringLiteral("QuickSearch");

bool isImageKind(ClipboardItemType type)
{
    return type == ClipboardItemType::image || type == ClipboardItemType::screenshot;
}

} // namespace

// Each results change also refreshes the surface size and the focused clip, since both read the
// rows.
QuickSearchViewModel::QuickSearchViewModel(Services services, QObject *parent)
    : QObject(parent), services_(std::move(services)), results_(std::make_unique<PanelClipListModel>())
{
    results_->setTheme(services_.theme);
    debounce_.setSingleShot(true);
    debounce_.setInterval(debounceMs);
    connect(&debounce_, &QTimer::timeout, this, &QuickSearchViewModel::applyText);
    connect(results_.get(), &QAbstractItemModel::modelReset, this, &QuickSearchViewModel::resultsChanged);
    connect(results_.get(), &QAbstractItemModel::rowsInserted, this, &QuickSearchViewModel::resultsChanged);
    connect(results_.get(), &QAbstractItemModel::rowsRemoved, this, &QuickSearchViewModel::resultsChanged);
    connect(this, &QuickSearchViewModel::resultsChanged, this, &QuickSearchViewModel::updateSurface);
    connect(this, &QuickSearchViewModel::resultsChanged, this, &QuickSearchViewModel::focusChanged);
    // Runs once at creation, so the latest clips show before anything is typed.
    runQuery();
}

QuickSearchViewModel::~QuickSearchViewModel() = default;

QString QuickSearchViewModel::kindFilter() const
{
    return kindFilter_ ? ClipboardItemTypes::name(*kindFilter_) : QString();
}

QString QuickSearchViewModel::kindFilterLabel() const
{
    return kindFilter_ ? ClipboardItemTypes::label(*kindFilter_) : QString();
}

QVariantList QuickSearchViewModel::filterKinds() const
{
    QVariantList kinds;
    for (ClipboardItemType kind : PanelText::quickSearchFilterKinds()) {
        kinds.append(QVariantMap{{"name", ClipboardItemTypes::name(kind)},
                                 {"label", ClipboardItemTypes::label(kind)},
                                 {"icon", ClipKinds::iconName(kind)}});
    }
    return kinds;
}

bool QuickSearchViewModel::hasContent() const
{
    // This reads the applied query_, not the pending text_.
    return !query_.trimmed().isEmpty() || results_->count() > 0;
}

QVariantMap QuickSearchViewModel::focusedClip() const
{
    // -1 means no focus; an index left past the end after the results shrink also gives an empty
    // map.
    if (focusedIndex_ < 0 || focusedIndex_ >= results_->count())
        return {};
    QVariantMap roles;
    const QModelIndex index = results_->index(focusedIndex_);
    const auto names = results_->roleNames();
    // Every role name is copied with its value, so QML reads the same keys as the list delegates.
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        roles.insert(QString::fromUtf8(it.value()), results_->data(index, it.key()));
    return roles;
}

void QuickSearchViewModel::runQuery()
{
    if (!services_.database)
        return;
    ClipboardDao &dao = services_.database->clipboardDao();
    const std::optional<ClipboardItemType> kind = kindFilter_;
    // The kind is captured by value, so a later filter change needs a new source.
    const FilteredQuery::Keep keep = [kind](const ClipboardItem &item) { return !kind || item.type == *kind; };
    const QString query = query_.trimmed();
    // A blank query watches the latest clips; otherwise search is fetched again after each write.
    LiveQueryPtr<QList<ClipboardItem>> source =
        query.isEmpty() ? FilteredQuery::of(&services_.database->connection(), dao.watchLatestCopiedForQuickSearch(), keep)
                        : FilteredQuery::fetched(&services_.database->connection(),
                                                 [&dao, query] { return dao.searchForQuickSearch(query); }, keep);
    results_->setSource(source);
    emit resultsChanged();
}

void QuickSearchViewModel::setText(const QString &text)
{
    // The timer restarts on every keystroke, so only the text after a debounceMs pause is applied.
    // resultsChanged fires at once to show the searching state.
    text_ = text;
    debounce_.start();
    emit resultsChanged(); // searching
}

void QuickSearchViewModel::flush()
{
    // Does nothing when no text is waiting.
    if (debounce_.isActive()) {
        debounce_.stop();
        applyText();
    }
}

void QuickSearchViewModel::applyText()
{
    query_ = text_;
    // Focus resets to none, so the arrow keys start again from the top.
    focusedIndex_ = -1;
    runQuery();
    emit focusChanged();
}

void QuickSearchViewModel::focusNext()
{
    if (results_->count() == 0)
        return;
    // From -1 focus goes to 0; at the last row it stays there: with 3 results, 2 stays 2.
    setFocusedIndex(std::clamp(focusedIndex_ + 1, 0, results_->count() - 1));
}

void QuickSearchViewModel::focusPrevious()
{
    if (results_->count() == 0)
        return;
    // From -1 this clamps -2 up to 0, so Up also lands on the first row.
    setFocusedIndex(std::clamp(focusedIndex_ - 1, 0, results_->count() - 1));
}

void QuickSearchViewModel::setFocusedIndex(int index)
{
    if (index == focusedIndex_)
        return;
    focusedIndex_ = index;
    emit focusChanged();
}

void QuickSearchViewModel::submitFocused()
{
    // Enter right after typing pastes from the results of what was typed.
    flush();
    // No focus means the first row; with no results, 0 < 0 fails and nothing is pasted.
    setFocusedIndex(std::max(focusedIndex_, 0));
    if (focusedIndex_ < results_->count())
        select(focusedIndex_);
}

void QuickSearchViewModel::select(int index)
{
    const QList<ClipboardItem> items = results_->items();
    if (index < 0 || index >= items.size())
        return;
    // The paste task is discarded here.
    paste(items.at(index));
}

QCoro::Task<bool> QuickSearchViewModel::paste(ClipboardItem clip)
{
    QPointer<QuickSearchViewModel> self(this);
    QuickSearchChannel channel(services_.messenger);
    // Copied before the first await, like the channel.
    auto track = services_.track;
    bool granted = false;
    try {
        // An exception here counts as permission not granted.
        granted = co_await channel.checkAccessibility();
    } catch (const std::exception &e) {
        Logger::error(tag, QStringLiteral("checkAccessibility failed"), QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return false;
    if (!granted) {
        if (track)
            track(QStringLiteral("accessibility_missing"), {});
        // Nothing may type for the user here; the clip waits on the clipboard instead.
        bool copied = false;
        try {
            copied = services_.copyItem && co_await services_.copyItem(clip);
        } catch (const std::exception &e) {
            Logger::error(tag, QStringLiteral("copy failed"), QString::fromUtf8(e.what()));
        }
        if (!self)
            co_return false;
        // Tells the permission dialog whether the clip is already waiting on the clipboard.
        clipOnClipboard_ = copied;
        permissionDialogShown_ = true;
        emit permissionChanged();
        co_return false;
    }
    if (track)
        track(QStringLiteral("quick_search_paste"), {{"type", ClipboardItemTypes::name(clip.type)}});
    // Copied into locals, so the rest of the paste reads no members of this object once the
    // overlay has been dismissed.
    AppDatabase *database = services_.database;
    bridge::Messenger *messenger = services_.messenger;
    // The overlay goes first: the paste goes to the window that was in front of it.
    dismiss();
    // A list reads only the start of long texts: paste the whole clip.
    if (database && clip.textIsPrefix) {
        // If the full clip is gone, the listed clip with its partial text is pasted.
        if (const auto whole = database->clipboardDao().getItemsByIds({clip.id}); !whole.isEmpty())
            clip = whole.first();
    }
    bool pasted = false;
    try {
        // An image kind with a path pastes the image; otherwise non-empty text pastes; a clip with
        // neither leaves pasted false.
        if (isImageKind(clip.type) && clip.imagePath && !clip.imagePath->isEmpty())
            pasted = co_await channel.pasteImage(*clip.imagePath);
        else if (clip.textContent && !clip.textContent->isEmpty())
            pasted = co_await channel.pasteText(*clip.textContent);
    } catch (const std::exception &e) {
        Logger::error(tag, QStringLiteral("paste failed"), QString::fromUtf8(e.what()));
    }
    // The sound and the pasted mark follow only a successful paste. A failed mark is only logged
    // and the paste still reports true.
    if (pasted) {
        if (messenger)
            bridge::MethodChannel(messenger, bridge::Messenger::Side::App, bridge::Channels::clipboard)
                .invokeMethod(QStringLiteral("playSound"), QStringLiteral("paste"));
        try {
            if (database)
                database->clipboardDao().markQuickSearchPasted(clip.id);
        } catch (const std::exception &e) {
            Logger::error(tag, QStringLiteral("Could not mark the clip as pasted"), QString::fromUtf8(e.what()));
        }
    }
    co_return pasted;
}

void QuickSearchViewModel::setKindFilter(const QString &kindName)
{
    // An empty name clears the filter.
    const std::optional<ClipboardItemType> kind = kindName.isEmpty() ? std::nullopt : ClipboardItemTypes::fromName(kindName);
    if (kind && !PanelText::quickSearchFilterKinds().contains(*kind))
        return; // the sensitive kinds are never offered
    kindFilter_ = kind;
    focusedIndex_ = -1;
    runQuery();
    emit focusChanged();
}

void QuickSearchViewModel::dismiss()
{
    // Stopping the timer keeps a pending keystroke from querying after the overlay is gone.
    debounce_.stop();
    if (services_.messenger)
        bridge::MethodChannel(services_.messenger, bridge::Messenger::Side::App, bridge::Channels::quicksearch)
            .invokeMethod(QStringLiteral("dismissQuickSearch"));
}

void QuickSearchViewModel::setScreenSize(const QSize &size)
{
    screen_ = size;
    updateSurface();
}

void QuickSearchViewModel::setMenuOpen(bool open)
{
    menuOpen_ = open;
    updateSurface();
}

void QuickSearchViewModel::updateSurface()
{
    // An open filter menu counts as content, so the surface grows even with an empty bar: on
    // 1920×1080 that is 940×500 rather than 760×76.
    const QSize size = PanelText::quickSearchSurfaceSize(screen_, hasContent() || menuOpen_);
    // The host hears only of real size changes.
    if (size == surface_)
        return;
    surface_ = size;
    emit surfaceChanged();
    if (services_.messenger) {
        bridge::MethodChannel(services_.messenger, bridge::Messenger::Side::App, bridge::Channels::quicksearch)
            .invokeMethod(QStringLiteral("updateOverlaySurface"),
                          bridge::ValueMap{{"width", double(size.width())}, {"height", double(size.height())}, {"top", surfaceTop}});
    }
}

void QuickSearchViewModel::openAccessibilitySettings()
{
    if (services_.messenger)
        bridge::MethodChannel(services_.messenger, bridge::Messenger::Side::App, bridge::Channels::quicksearch)
            .invokeMethod(QStringLiteral("openAccessibilitySettings"));
}

void QuickSearchViewModel::closePermissionDialog()
{
    permissionDialogShown_ = false;
    emit permissionChanged();
}

QVariantMap QuickSearchViewModel::snippet(const QString &text) const
{
    // Excerpts follow the applied query_, not the text still being typed; an empty map means no
    // match.
    const auto s = PanelText::extractSnippet(text, query_);
    if (!s)
        return {};
    return {{"before", s->before}, {"match", s->match}, {"after", s->after}};
}

QString QuickSearchViewModel::oneLine(const QString &text) const
{
    return PanelText::oneLine(text);
}
