#pragma once

#include "core/records/clipboard_item_type.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class Theme;
class QQmlEngine;
class QJSEngine;

// The twelve clip kinds as QML sees them: the enum in kind order, and per kind its stored name,
// short label, icon and accent, and the sensitive test.
class ClipKinds : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count CONSTANT)
public:
    enum Kind {
        PlainText,
        Image,
        Screenshot,
        ColorCode,
        Address,
        PhoneNumber,
        Email,
        CodeSnippet,
        Link,
        CreditCard,
        SensitiveData,
        Password,
    };
    Q_ENUM(Kind)

    explicit ClipKinds(Theme *theme, QObject *parent = nullptr);
    static ClipKinds *create(QQmlEngine *engine, QJSEngine *);

    int count() const { return int(ClipboardItemTypes::all.size()); }
    Q_INVOKABLE QString name(int kind) const;
    // The short label; a code clip with a language shows "<Language> Snippet".
    Q_INVOKABLE QString label(int kind, const QString &language = QString()) const;
    Q_INVOKABLE QString icon(int kind) const;
    // The kind's accent in the engine's current palette.
    Q_INVOKABLE QColor accent(int kind) const;
    // A clip is sensitive when it is locked or of a sensitive kind.
    Q_INVOKABLE bool isSensitive(int kind, bool locked = false) const;

    // The name of the kind's icon in the Controls module's icon set.
    static QString iconName(ClipboardItemType type);

private:
    static std::optional<ClipboardItemType> typeOf(int kind);

    QPointer<Theme> theme_;
};
