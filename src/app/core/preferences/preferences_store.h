#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QMap>

#include <optional>
#include <stdexcept>

// A write to the preferences file failed.
class PreferencesError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One engine's copy of the preferences file. The whole file is read once, when the store is
// made; reads are served from memory and never see later writes by the other engine or the
// host. A write updates the copy and the file. Keys are given without the namespace prefix.
class PreferencesStore : public QObject
{
    Q_OBJECT
public:
    explicit PreferencesStore(QString filePath, QObject *parent = nullptr);

    const QString &filePath() const { return filePath_; }

    bool contains(const QString &key) const { return values_.contains(key); }
    QStringList keys() const { return values_.keys(); }

    // Typed reads: the stored value when it reads as that type, else nothing.
    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;

    // Writes throw PreferencesError when the file cannot be written.
    void setString(const QString &key, const QString &value);
    void setBool(const QString &key, bool value);
    void setInt(const QString &key, qint64 value);
    void setDouble(const QString &key, double value);
    void remove(const QString &key);

    // Text forms as the file holds them: "true"/"false", decimal numbers.
    static std::optional<bool> parseBool(const QString &text);
    static std::optional<qint64> parseInt(const QString &text);
    static std::optional<double> parseDouble(const QString &text);

private:
    // Before each rewrite: private modes, and a copy of a file with lines the rewrite would drop.
    void prepareRewrite();
    void write(const QString &key, const QVariant &value, const QString &text);

    QString filePath_;
    QMap<QString, QString> values_; // unprefixed key -> the value's text in the file
};
