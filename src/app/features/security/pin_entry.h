#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The four-digit field behind the PIN boxes: keeps digits only, at most four, and tells a screen
// reader how many digits are typed, never which.
class PinEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a PIN dialog's model owns its entry")
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(int digitCount READ digitCount NOTIFY textChanged)
    Q_PROPERTY(QString accessibleDescription READ accessibleDescription NOTIFY textChanged)
public:
    static constexpr int length = 4;

    using QObject::QObject;

    const QString &text() const { return text_; }
    int digitCount() const { return int(text_.size()); }
    bool isComplete() const { return text_.size() == length; }
    QString accessibleDescription() const;

    // Keeps what the field may hold; true when the text changed.
    bool setText(const QString &typed);
    void clear() { setText({}); }

signals:
    void textChanged();

private:
    QString text_;
};
