/*
 * Exposes clip kinds to QML as integers and maps each to its stored type, name, label, icon,
 * accent colour and sensitivity. typeOf turns an integer into a ClipboardItemType by its position
 * in ClipboardItemTypes::all. Each method returns an empty value for an integer out of range.
 * Accents come from the theme given at creation, or from the light palette when there is none.
 */
#include "core/controls/clip_kinds.h"

#include "core/controls/theme.h"
#include "core/qml/engine_singletons.h"

#include <QQmlEngine>

// Kinds are looked up by position, so ClipKinds values must match ClipboardItemType values. This
// assert checks Password and CodeSnippet and stops the build if either pair differs.
static_assert(int(ClipKinds::Password) == int(ClipboardItemType::password)
              && int(ClipKinds::CodeSnippet) == int(ClipboardItemType::codeSnippet));

ClipKinds::ClipKinds(Theme *theme, QObject *parent) : QObject(parent), theme_(theme) {}

ClipKinds *ClipKinds::create(QQmlEngine *engine, QJSEngine *)
{
    // The theme is taken from the same engine's singletons, so accents follow that engine's
    // palette.
    return new ClipKinds(EngineSingletons::get<Theme>(engine));
}

std::optional<ClipboardItemType> ClipKinds::typeOf(int kind)
{
    // Negative kinds such as -1, and kinds past the end of all, give nothing.
    if (kind < 0 || kind >= int(ClipboardItemTypes::all.size()))
        return std::nullopt;
    return ClipboardItemTypes::all[std::size_t(kind)];
}

QString ClipKinds::name(int kind) const
{
    const auto type = typeOf(kind);
    return type ? ClipboardItemTypes::name(*type) : QString();
}

QString ClipKinds::label(int kind, const QString &language) const
{
    const auto type = typeOf(kind);
    if (!type)
        return QString();
    // An empty language passes no language to label at all.
    return ClipboardItemTypes::label(*type, language.isEmpty() ? std::nullopt : std::optional<QString>(language));
}

QString ClipKinds::icon(int kind) const
{
    const auto type = typeOf(kind);
    return type ? iconName(*type) : QString();
}

QColor ClipKinds::accent(int kind) const
{
    const auto type = typeOf(kind);
    if (!type)
        return QColor();
    const LmPalette &palette = theme_ ? theme_->palette() : LmPalette::light();
    // The accent is looked up by the kind number, which relies on kindAccents holding one entry
    // per kind in the same order.
    return palette.kindAccents[std::size_t(kind)];
}

bool ClipKinds::isSensitive(int kind, bool locked) const
{
    const auto type = typeOf(kind);
    // locked makes any kind sensitive, even one that is out of range.
    return locked || (type && ClipboardItemTypes::isSensitive(*type));
}

QString ClipKinds::iconName(ClipboardItemType type)
{
    switch (type) {
    case ClipboardItemType::plainText: return QStringLiteral("text");
    case ClipboardItemType::image: return QStringLiteral("image");
    case ClipboardItemType::screenshot: return QStringLiteral("screenshot");
    case ClipboardItemType::colorCode: return QStringLiteral("palette");
    case ClipboardItemType::address: return QStringLiteral("map-pin");
    case ClipboardItemType::phoneNumber: return QStringLiteral("phone");
    case ClipboardItemType::email: return QStringLiteral("mail");
    case ClipboardItemType::codeSnippet: return QStringLiteral("code");
    case ClipboardItemType::link: return QStringLiteral("link");
    case ClipboardItemType::creditCard: return QStringLiteral("credit-card");
    case ClipboardItemType::sensitiveData: return QStringLiteral("key");
    case ClipboardItemType::password: return QStringLiteral("lock");
    }
    // Reached only for a value that is none of the listed enumerators.
    return QString();
}
