/*
 * Declares the catalog of preference keys with their types, defaults, choices or ranges and
 * optional text rules, and checks and formats stored text against it. all() builds the catalog
 * once in a function static, and the other functions read it. problem checks the type, then the
 * range, then the rule, and stops at the first fault. effectiveText falls back to the default
 * whenever the stored text has any fault.
 */
#include "core/preferences/preference_keys.h"

#include "core/preferences/ignored_apps.h"

#include "bridge/paste_keys.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUuid>

namespace {

using T = PreferenceKeyInfo::Type;
using Fault = std::optional<QString>;

PreferenceKeyInfo flag(const QString &key, bool defaultValue)
{
    // Flags carry no choices, range or rule.
    return {key, T::Bool, defaultValue};
}

PreferenceKeyInfo choice(const QString &key, const QString &defaultValue, QStringList choices)
{
    // problem rejects any text not in choices.
    return {.key = key, .type = T::String, .defaultValue = defaultValue, .choices = std::move(choices)};
}

PreferenceKeyInfo number(const QString &key, T type, QVariant defaultValue, double minimum, double maximum)
{
    // Both bounds are set, so allowedValues shows the range.
    return {.key = key, .type = type, .defaultValue = std::move(defaultValue), .minimum = minimum, .maximum = maximum};
}

PreferenceKeyInfo text(const QString &key, std::optional<QVariant> defaultValue, PreferenceKeyInfo::Rule rule = {})
{
    // A nullopt default means the key has no default text, and effectiveText then yields nothing
    // when nothing valid is stored.
    return {.key = key, .type = T::String, .defaultValue = std::move(defaultValue), .rule = std::move(rule)};
}

// The keys a global hotkey can use: those the desktop side can grab on a US layout.
Fault hotkeyCharacter(const QString &text)
{
    static const QString punctuation = QStringLiteral("=-][';\\,/.");
    // Exactly one UTF-16 unit is allowed; upper-case letters such as "V" are refused.
    const bool known = text.size() == 1
                       && ((text[0] >= u'a' && text[0] <= u'z') || (text[0] >= u'0' && text[0] <= u'9') || punctuation.contains(text[0]));
    if (known)
        return std::nullopt;
    return QStringLiteral("a hotkey key is one lower-case letter, digit or one of = - ] [ ' ; \\ , / .");
}

// The sum of the Shift, Control, Alt and Super flags, at least one of them.
Fault hotkeyModifiers(const QString &text)
{
    using namespace bridge::HotkeyModifiers;
    constexpr qint64 all = shift | control | option | command;
    // Text that is not a number converts to 0 and fails like an empty set. Any bit outside the
    // four flags also fails, even when a valid flag is present.
    const qint64 flags = text.trimmed().toLongLong();
    if (flags != 0 && (flags & ~all) == 0)
        return std::nullopt;
    return QStringLiteral("modifiers are a sum of 131072 (Shift), 262144 (Control), 524288 (Alt) and 1048576 (Super), at least one");
}

Fault ignoredAppsList(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("not JSON: ") + error.errorString();
    if (!document.isArray())
        return QStringLiteral("not a JSON array");
    for (const auto &element : document.array()) {
        const QJsonObject o = element.toObject();
        // This is the same element test IgnoredApps::fromJson uses, but here one bad element
        // rejects the whole text instead of being dropped.
        if (!element.isObject() || !o.value(QLatin1String("bundleId")).isString() || !o.value(QLatin1String("name")).isString())
            return QStringLiteral("every element needs the strings \"bundleId\" and \"name\"");
    }
    return std::nullopt;
}

Fault uuid(const QString &text)
{
    // Unparsable text gives a null QUuid and fails.
    if (!QUuid::fromString(text).isNull())
        return std::nullopt;
    return QStringLiteral("not a UUID");
}

Fault eightDigitDate(const QString &text)
{
    // The size check demands all eight digits, and QDate also rejects impossible days such as
    // month 13.
    if (text.size() == 8 && QDate::fromString(text, QStringLiteral("yyyyMMdd")).isValid())
        return std::nullopt;
    return QStringLiteral("not a date written as eight digits, year-month-day");
}

Fault webAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // A host is required, so a scheme with only a path, such as "https:/x", fails.
    if (url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty())
        return std::nullopt;
    return QStringLiteral("not an http or https address");
}

// A postgresql:// URI that holds no password (the password lives in the secret store), or empty.
Fault syncDatabaseUrl(const QString &text)
{
    // Empty text passes; it is the default.
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype schemeEnd = text.indexOf(QLatin1String("://"));
    const QString scheme = text.left(schemeEnd);
    // With no "://", left(-1) returns the whole text, so the schemeEnd test decides that case.
    if (schemeEnd < 0 || (scheme != u"postgresql" && scheme != u"postgres"))
        return QStringLiteral("a sync URL begins with postgresql://");
    const QString rest = text.mid(schemeEnd + 3);
    // The authority ends at the first slash or question mark; with neither, left(-1) takes the
    // whole rest.
    const qsizetype authorityEnd = rest.indexOf(QRegularExpression(QStringLiteral("[/?]")));
    const QString authority = rest.left(authorityEnd);
    const qsizetype at = authority.lastIndexOf(u'@');
    bool password = at >= 0 && authority.left(at).contains(u':');
    const qsizetype query = rest.indexOf(u'?');
    if (query >= 0) {
        // A query parameter named password in any case, percent-encoded or not, also counts:
        // "?sslmode=require&Password=x" is refused.
        for (const QString &pair : rest.mid(query + 1).split(u'&')) {
            const QString key = QUrl::fromPercentEncoding(pair.section(u'=', 0, 0).toUtf8()).trimmed();
            password = password || key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0;
        }
    }
    if (password)
        return QStringLiteral("a sync URL holds no password: copyloom sync setup keeps it in the secret store");
    return std::nullopt;
}

QString numberText(double value)
{
    // Gives the shortest text that reads back as the same value: 0.5 becomes "0.5" and 3.0 becomes
    // "3".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

const std::vector<PreferenceKeyInfo> &PreferenceCatalog::all()
{
    // Built on the first call and never changed afterwards, so pointers returned by find stay
    // valid.
    static const std::vector<PreferenceKeyInfo> keys = [] {
        std::vector<PreferenceKeyInfo> k = {
            choice(PrefKeys::themeMode, QStringLiteral("system"), {"system", "light", "dark"}),
            number(PrefKeys::fontScale, T::Double, 1.0, 0.5, 3.0),
            choice(PrefKeys::retentionPeriod, QStringLiteral("forever"), {"thirtyDays", "threeMonths", "oneYear", "forever"}),
            flag(PrefKeys::retentionInitialized, false),
            text(PrefKeys::ignoredApps, IgnoredApps::toJson(IgnoredApps::defaults()), ignoredAppsList),
            flag(PrefKeys::ignoreConfidential, true),
            flag(PrefKeys::ignoreTransient, true),
            flag(PrefKeys::showDuringScreenSharing, true),
            flag(PrefKeys::soundsEnabled, true),
        };
        // One flag per sound effect name, all on by default, placed between the general flags and
        // the rest, which fixes the catalog order.
        for (const QString &effect : PrefKeys::soundEffectNames)
            k.push_back(flag(PrefKeys::soundEffect(effect), true));
        PreferenceKeyInfo secret = text(PrefKeys::analyticsApiSecret, QStringLiteral("Rk7mWq2vYt9_bNcLpXhEsG"));
        // Only the flag is set here; otherwise this is an ordinary text key with no rule.
        secret.secret = true;
        const std::vector<PreferenceKeyInfo> rest = {
            flag(PrefKeys::quickSearchEnabled, false),
            text(PrefKeys::quickSearchChar, QStringLiteral("v"), hotkeyCharacter),
            {.key = PrefKeys::quickSearchModifiers, .type = T::Int, .defaultValue = bridge::HotkeyModifiers::commandShift, .rule = hotkeyModifiers},
            flag(PrefKeys::quickShareEnabled, false),
            text(PrefKeys::quickShareChar, QStringLiteral("s"), hotkeyCharacter),
            {.key = PrefKeys::quickShareModifiers, .type = T::Int, .defaultValue = bridge::HotkeyModifiers::commandShift, .rule = hotkeyModifiers},
            flag(PrefKeys::screenshotWatcherEnabled, false),
            flag(PrefKeys::launchAtLogin, false),
            flag(PrefKeys::launchAtLoginInitialized, false),
            flag(PrefKeys::quickPasteTipShown, false),
            text(PrefKeys::destinationBoardId, std::nullopt),
            text(bridge::pasteShiftClassesKey, bridge::defaultPasteShiftClasses),
            text(PrefKeys::analyticsClientId, std::nullopt, uuid),
            text(PrefKeys::analyticsLastDau, std::nullopt, eightDigitDate),
            text(PrefKeys::analyticsEndpoint, QStringLiteral("https://www.google-analytics.com/mp/collect"), webAddress),
            text(PrefKeys::analyticsMeasurementId, QString()),
            secret,
            text(PrefKeys::syncUrl, QString(), syncDatabaseUrl),
            text(PrefKeys::syncCaFile, QString()),
        };
        // The rest follow the sound flags, so all() lists keys in exactly this order.
        k.insert(k.end(), rest.begin(), rest.end());
        return k;
    }();
    return keys;
}

const PreferenceKeyInfo *PreferenceCatalog::find(const QString &key)
{
    for (const auto &info : all()) {
        // Linear search in catalog order.
        if (info.key == key)
            return &info;
    }
    return nullptr;
}

QString PreferenceCatalog::typeName(PreferenceKeyInfo::Type type)
{
    switch (type) {
    case PreferenceKeyInfo::Type::String: return QStringLiteral("string");
    case PreferenceKeyInfo::Type::Bool: return QStringLiteral("bool");
    case PreferenceKeyInfo::Type::Int: return QStringLiteral("int");
    case PreferenceKeyInfo::Type::Double: return QStringLiteral("double");
    }
    return {};
}

QString PreferenceCatalog::allowedValues(const PreferenceKeyInfo &info)
{
    if (!info.choices.isEmpty())
        return QStringLiteral("one of ") + info.choices.join(QStringLiteral(", "));
    switch (info.type) {
    case PreferenceKeyInfo::Type::Bool: return QStringLiteral("true or false");
    case PreferenceKeyInfo::Type::Int:
    case PreferenceKeyInfo::Type::Double: {
        const QString kind = info.type == PreferenceKeyInfo::Type::Int ? QStringLiteral("a whole number") : QStringLiteral("a number");
        // A range is shown only when both bounds exist: fontScale gives "a number from 0.5 to 3".
        if (info.minimum && info.maximum)
            return kind + QStringLiteral(" from %1 to %2").arg(numberText(*info.minimum), numberText(*info.maximum));
        return kind;
    }
    case PreferenceKeyInfo::Type::String: return QStringLiteral("any text");
    }
    return {};
}

std::optional<QString> PreferenceCatalog::problem(const PreferenceKeyInfo &info, const QString &text)
{
    // Type checks use the trimmed text, but the choice test and the rule get the text as given, so
    // " dark" is not a choice of themeMode.
    const QString t = text.trimmed();
    std::optional<double> number;
    switch (info.type) {
    case PreferenceKeyInfo::Type::Bool:
        // "1" and "0" are accepted as well as the words.
        if (t != u"true" && t != u"false" && t != u"1" && t != u"0")
            return QStringLiteral("not true or false");
        break;
    case PreferenceKeyInfo::Type::Int: {
        bool ok = false;
        // toLongLong fails on fractions such as "2.5" and on overflow. The value becomes a double
        // so that one range check serves both number types.
        number = double(t.toLongLong(&ok));
        if (!ok)
            return QStringLiteral("not a whole number");
        break;
    }
    case PreferenceKeyInfo::Type::Double: {
        bool ok = false;
        number = t.toDouble(&ok);
        if (!ok || !qIsFinite(*number))
            return QStringLiteral("not a number");
        break;
    }
    case PreferenceKeyInfo::Type::String:
        if (!info.choices.isEmpty() && !info.choices.contains(text))
            return QStringLiteral("not ") + allowedValues(info);
        break;
    }
    // For fontScale, "3.5" passes the type check but fails here with "not a number from 0.5 to 3".
    if (number && ((info.minimum && *number < *info.minimum) || (info.maximum && *number > *info.maximum)))
        return QStringLiteral("not ") + allowedValues(info);
    if (info.rule)
        return info.rule(text);
    return std::nullopt;
}

std::optional<QString> PreferenceCatalog::defaultText(const PreferenceKeyInfo &info)
{
    if (!info.defaultValue)
        return std::nullopt;
    switch (info.type) {
    // Bools are written as "true" or "false", both of which problem accepts.
    case PreferenceKeyInfo::Type::Bool: return info.defaultValue->toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case PreferenceKeyInfo::Type::Double: return numberText(info.defaultValue->toDouble());
    case PreferenceKeyInfo::Type::Int:
    case PreferenceKeyInfo::Type::String: return info.defaultValue->toString();
    }
    return std::nullopt;
}

std::optional<QString> PreferenceCatalog::effectiveText(const PreferenceKeyInfo &info, const std::optional<QString> &stored)
{
    // A stored value with any fault is replaced by the default, not repaired: a stored fontScale
    // of "9" gives "1".
    if (stored && !problem(info, *stored))
        return stored;
    return defaultText(info);
}
