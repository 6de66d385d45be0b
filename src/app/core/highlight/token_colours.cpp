/*
 * Holds one constant table that pairs highlight.js scope names with a light and a dark ARGB
 * colour, shared through table(). colourFor scans the table for an exact name match. Dotted names
 * such as title.function need entries of their own, because there is no fallback to a shorter
 * prefix. A scope that matches no entry gets defaultColour.
 */
#include "core/highlight/token_colours.h"

#include <array>

namespace token_colours {

namespace {

// When a name appears more than once, the first entry wins in colourFor. The scope literals are
// char16_t, so they compare directly with QStringView.
constexpr std::array entries = {
    Entry{u"keyword", 0xFFCF222E, 0xFFC586C0},
    Entry{u"doctag", 0xFFCF222E, 0xFF608B4E},
    Entry{u"string", 0xFF0A3069, 0xFFCE9178},
    Entry{u"regexp", 0xFF0A3069, 0xFFD16969},
    Entry{u"number", 0xFF0550AE, 0xFFB5CEA8},
    Entry{u"comment", 0xFF6E7781, 0xFF6A9955},
    Entry{u"meta.prompt", 0xFF6E7781, 0xFF608B4E},
    Entry{u"function", 0xFF8250DF, 0xFFDCDCAA},
    Entry{u"title", 0xFF8250DF, 0xFFDCDCAA},
    Entry{u"title.function", 0xFF8250DF, 0xFFDCDCAA},
    Entry{u"title.function.invoke", 0xFF8250DF, 0xFFDCDCAA},
    Entry{u"class", 0xFF953800, 0xFF4EC9B0},
    Entry{u"type", 0xFF953800, 0xFF4EC9B0},
    Entry{u"built_in", 0xFF953800, 0xFF4EC9B0},
    Entry{u"title.class", 0xFF953800, 0xFF4EC9B0},
    Entry{u"title.class.inherited", 0xFF953800, 0xFF4EC9B0},
    Entry{u"variable", 0xFF0550AE, 0xFF9CDCFE},
    Entry{u"attr", 0xFF0550AE, 0xFF9CDCFE},
    Entry{u"params", 0xFF0550AE, 0xFF9CDCFE},
    Entry{u"literal", 0xFF0550AE, 0xFF569CD6},
    Entry{u"meta", 0xFF0550AE, 0xFF569CD6},
    Entry{u"subst", 0xFF0550AE, 0xFF9CDCFE},
    Entry{u"template-variable", 0xFF0550AE, 0xFF9CDCFE},
    Entry{u"section", 0xFF0550AE, 0xFF608B4E},
    Entry{u"variable.constant", 0xFF0550AE, 0xFF4FC1FF},
    Entry{u"variable.language", 0xFFCF222E, 0xFF569CD6},
    Entry{u"char.escape", 0xFF0A3069, 0xFFD7BA7D},
    Entry{u"property", 0xFF0550AE, 0xFF9CDCFE},
    Entry{u"attribute", 0xFF0550AE, 0xFF9CDCFE},
    Entry{u"tag", 0xFF116329, 0xFF569CD6},
    Entry{u"name", 0xFF116329, 0xFF4EC9B0},
    Entry{u"selector-tag", 0xFF116329, 0xFFC586C0},
    Entry{u"symbol", 0xFF0A3069, 0xFFCE9178},
    Entry{u"module", 0xFF0A3069, 0xFFCE9178},
    Entry{u"link", 0xFF0A3069, 0xFF4FC1FF},
    Entry{u"selector-class", 0xFF6639BA, 0xFF4EC9B0},
    Entry{u"selector-id", 0xFF0550AE, 0xFF9CDCFE},
};

} // namespace

std::span<const Entry> table()
{
    // The span views static storage and stays valid for the life of the program.
    return entries;
}

QColor defaultColour(bool dark)
{
    return QColor::fromRgba(dark ? 0xFFD4D4D4 : 0xFF1F2328);
}

QColor colourFor(QStringView scope, bool dark)
{
    for (const Entry &entry : entries) {
        // The comparison is exact and case-sensitive: "keyword" matches, but "Keyword" gets the
        // default colour.
        if (scope == QStringView(entry.scope))
            return QColor::fromRgba(dark ? entry.dark : entry.light);
    }
    return defaultColour(dark);
}

} // namespace token_colours
