/*
 * Pure functions that turn clip text, times and the panel's filter state into what the drawer and
 * Quick Paste show. Nothing here keeps state between calls; the regular expressions and lookup
 * tables are function-local statics built on first use. planList is the one decision point:
 * PanelViewModel::requery turns its answer into a live query, and the QuickSearchViewModel uses
 * the snippet, one-line and surface-size helpers. filterTabs, tabKind and quickSearchFilterKinds
 * are fixed lists that the view models check their input against.
 */
#include "features/shell/panel/panel_text.h"

#include <QRegularExpression>

#include <algorithm>

namespace PanelText {

namespace {

// Characters kept on each side of a match: a match at 100 keeps from 65.
constexpr int snippetContext = 35;
constexpr int oneLineLimit = 350;

// Line breaks become spaces first and the space runs collapse second, so "a\n  b" goes "a   b" and
// then "a b". Tabs and other whitespace are left as they are.
QString flatten(const QString &text)
{
    // "\r\n" comes first in the alternation so that a CRLF pair turns into one space rather than
    // two.
    static const QRegularExpression lineBreaks(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression spaces(QStringLiteral(" {2,}"));
    QString flat = text;
    flat.replace(lineBreaks, QStringLiteral(" "));
    flat.replace(spaces, QStringLiteral(" "));
    return flat;
}

// Empty pieces are kept, so an empty text still gives a one-element list.
QStringList textLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

} // namespace

QString relativeTime(const QDateTime &then, const QDateTime &now)
{
    // A time in the future clamps to 0 and reads "Just now".
    const qint64 seconds = std::max<qint64>(0, then.secsTo(now));
    if (seconds < 60)
        return QStringLiteral("Just now");
    // Integer division floors: 3599 s gives "59m ago" and 3600 s gives "1h ago".
    if (seconds < 60 * 60)
        return QStringLiteral("%1m ago").arg(seconds / 60);
    if (seconds < 24 * 60 * 60)
        return QStringLiteral("%1h ago").arg(seconds / 3600);
    if (seconds < 7 * 24 * 60 * 60)
        return QStringLiteral("%1d ago").arg(seconds / 86400);
    // From 7 days on, it shows month/day in local time, with no year.
    const QDate date = then.toLocalTime().date();
    return QStringLiteral("%1/%2").arg(date.month()).arg(date.day());
}

std::optional<Snippet> extractSnippet(const QString &text, const QString &query)
{
    const QString needle = query.trimmed();
    if (text.isEmpty() || needle.isEmpty())
        return std::nullopt;
    // The search runs on the flattened text, so "foo bar" finds "foo\nbar", and every offset below
    // indexes flat.
    const QString flat = flatten(text);
    const qsizetype at = flat.indexOf(needle, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    const qsizetype end = at + needle.size();
    // With flat of 200 characters, a match at 100 and a 5-character needle, from is 65 and to is
    // 140: before is "…" plus 65–99, after is 105–139 plus "…".
    const qsizetype from = std::max<qsizetype>(0, at - snippetContext);
    const qsizetype to = std::min<qsizetype>(flat.size(), end + snippetContext);
    Snippet s;
    s.before = (from > 0 ? QStringLiteral("…") : QString()) + flat.mid(from, at - from);
    // The match is cut from the text, so it keeps the text's case rather than the query's.
    s.match = flat.mid(at, needle.size());
    s.after = flat.mid(end, to - end) + (to < flat.size() ? QStringLiteral("…") : QString());
    return s;
}

QString oneLine(const QString &text)
{
    const QString flat = flatten(text).trimmed();
    // The limit counts after trimming: 400 characters become the first 350 plus "…".
    return flat.size() > oneLineLimit ? flat.left(oneLineLimit) + QStringLiteral("…") : flat;
}

QSize quickSearchSurfaceSize(const QSize &screen, bool hasContent)
{
    // The width is the screen minus 32, at least 320 and at most 940 (760 without content): 1920
    // wide with content gives 940, 600 wide without gives 568. The height with content is the
    // screen minus 88, kept between 76 and 500.
    const int width = std::min(std::max(screen.width() - 32, 320), hasContent ? 940 : 760);
    const int height = hasContent ? std::min(std::max(screen.height() - 88, 76), 500) : 76;
    return {width, height};
}

const QStringList &filterTabs()
{
    static const QStringList tabs{"All",  "Text",     "Image",    "Screenshot", "Color", "Code",   "Link",
                                  "API Key", "Password", "Email", "Phone",      "Address", "Payment"};
    return tabs;
}

std::optional<ClipboardItemType> tabKind(const QString &tab)
{
    using T = ClipboardItemType;
    // "All" is absent, so it maps to no kind and planList falls through to Source::all.
    static const QList<std::pair<QString, T>> kinds{
        {"Text", T::plainText},     {"Image", T::image},         {"Screenshot", T::screenshot},
        {"Color", T::colorCode},    {"Code", T::codeSnippet},    {"Link", T::link},
        {"API Key", T::sensitiveData}, {"Password", T::password}, {"Email", T::email},
        {"Phone", T::phoneNumber},  {"Address", T::address},     {"Payment", T::creditCard},
    };
    for (const auto &[label, kind] : kinds) {
        if (label == tab)
            return kind;
    }
    return std::nullopt;
}

const QList<ClipboardItemType> &quickSearchFilterKinds()
{
    using T = ClipboardItemType;
    // setKindFilter rejects any kind not in this list.
    static const QList<T> kinds{T::plainText, T::image, T::screenshot, T::colorCode, T::codeSnippet,
                                T::link,      T::email, T::phoneNumber, T::address};
    return kinds;
}

ListPlan planList(const ListState &state)
{
    using S = ListPlan::Source;
    const bool board = state.viewedBoard.has_value();
    // Precedence is query, then pinned, then board, then tab. A lower choice survives only as a
    // keep-filter: a query with pinned and a board gives search with both flags. The tab is
    // ignored whenever any of the three is set.
    if (!state.query.isEmpty())
        return {S::search, std::nullopt, board, state.pinnedOnly};
    if (state.pinnedOnly)
        return {S::pinned, std::nullopt, board, false};
    if (board)
        return {S::board, std::nullopt, false, false};
    if (const auto kind = tabKind(state.tab))
        return {S::kind, kind, false, false};
    return {S::all, std::nullopt, false, false};
}

bool showsPinnedNotice(const ListState &state)
{
    // The notice needs the pinned filter and a non-blank query.
    return state.pinnedOnly && !state.query.trimmed().isEmpty();
}

QString linkLead(const QString &text)
{
    // first() always has an element because textLines never returns an empty list.
    return textLines(text).first();
}

QString linkRest(const QString &text)
{
    // A single-line text leaves nothing after mid(1), so this gives "".
    return textLines(text).mid(1).join(QLatin1Char('\n')).trimmed();
}

QString linkPreviewText(const std::optional<QString> &pageTitle, const std::optional<QString> &pageDescription,
                        const QString &address)
{
    QStringList parts;
    // Missing or blank parts are skipped and the rest are trimmed: a title "T", no description and
    // an address "a" give "T\n\na".
    for (const QString &part : {pageTitle.value_or(QString()), pageDescription.value_or(QString()), address}) {
        if (!part.trimmed().isEmpty())
            parts.append(part.trimmed());
    }
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace PanelText
