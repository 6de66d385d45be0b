#pragma once

#include "core/records/clipboard_item_type.h"

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// The rules behind what the panel and Quick Paste show: time labels, excerpts around a match,
// which clips a panel list holds and how large the Quick Paste surface is.
namespace PanelText {

// "Just now", "5m ago", "3h ago", "2d ago", then month/day ("3/14").
QString relativeTime(const QDateTime &then, const QDateTime &now);

// An excerpt around the first match of the query (case does not count): up to 35 characters on
// either side, with "…" where more text goes on. Line breaks count as spaces and runs of spaces
// as one. Nothing when either is empty or the query does not occur.
struct Snippet
{
    QString before, match, after;
    bool operator==(const Snippet &) const = default;
};
std::optional<Snippet> extractSnippet(const QString &text, const QString &query);

// A clip's text on one line: line breaks as spaces, runs of spaces as one, at most 350 characters
// and "…".
QString oneLine(const QString &text);

// A link card's two parts: its first line, and the further lines joined with line breaks and
// trimmed (empty when there are none). Lines end at "\n", "\r\n" or "\r".
QString linkLead(const QString &text);
QString linkRest(const QString &text);

// What Quick Paste's preview shows as a link's text: the page's title, its description and the
// address, those that are not blank, with a blank line between them.
QString linkPreviewText(const std::optional<QString> &pageTitle, const std::optional<QString> &pageDescription,
                        const QString &address);

// The Quick Paste surface within a screen: the bare search bar without results.
QSize quickSearchSurfaceSize(const QSize &screen, bool hasContent);

// The panel's filter tabs, "All" first; a tab's kind (none for "All" or an unknown label).
const QStringList &filterTabs();
std::optional<ClipboardItemType> tabKind(const QString &tab);
// The kinds Quick Paste's filter menu offers, in order (never a sensitive one).
const QList<ClipboardItemType> &quickSearchFilterKinds();

// Which clips a panel list holds.
struct ListState
{
    QString tab = QStringLiteral("All");
    bool pinnedOnly = false;
    QString query;
    std::optional<QString> viewedBoard;
};
struct ListPlan
{
    enum class Source { search, pinned, board, all, kind };
    Source source;
    std::optional<ClipboardItemType> kind; // for Source::kind
    bool onlyViewedBoard = false;          // keep the viewed board's clips of the source
    bool onlyPinned = false;               // keep the pinned clips of the source
    bool operator==(const ListPlan &) const = default;
};
ListPlan planList(const ListState &state);
// The notice "Showing results from pinned items only" shows.
bool showsPinnedNotice(const ListState &state);

} // namespace PanelText
