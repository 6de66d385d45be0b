/*
 * Reads .desktop files from the standard application folders into DesktopApplication records and
 * offers three views of them. installed keeps only visible entries, sorted by name. all keeps
 * every entry in folder order. match picks one entry for a window by class, id or program.
 * allEntries walks the folders in the order QStandardPaths gives, the first file for an id
 * winning, and readEntry parses only the [Desktop Entry] group. icon resolves the Icon key to a
 * file or theme icon, and iconPng renders it to PNG.
 */
#include "platform/DesktopApplications.h"

#include "platform/PngEncoding.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>

namespace {

// visible is cleared by NoDisplay=true or Hidden=true. installed drops such entries, while all
// keeps them.
struct Entry
{
    DesktopApplication application;
    bool visible = true;
};

QString programName(const QString &exec)
{
    // The first word of Exec, without quotes or folder; "env VAR=x prog" names prog.
    const QStringList words = exec.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Example: env LANG=C "/usr/bin/foo" --x skips env and LANG=C and returns foo. An Exec made
    // only of env and assignments returns an empty name.
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString word = words.at(i);
        word.remove(QLatin1Char('"'));
        if (word == QLatin1String("env") || word.contains(QLatin1Char('=')))
            continue;
        return QFileInfo(word).fileName();
    }
    return {};
}

std::optional<Entry> readEntry(const QString &path, const QString &id)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    Entry entry;
    entry.application.id = id;
    bool inMainGroup = false;
    bool isApplication = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any group header switches groups, so keys from groups after [Desktop Entry] never
            // overwrite Name or Exec.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without '=' are skipped. A key repeated in the group keeps its last value, and
        // localised keys such as Name[de] do not match Name.
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Type"))
            isApplication = value == QLatin1String("Application");
        else if (key == QLatin1String("Name"))
            entry.application.name = value;
        else if (key == QLatin1String("Icon"))
            entry.application.icon = value;
        else if (key == QLatin1String("StartupWMClass"))
            entry.application.wmClass = value;
        else if (key == QLatin1String("Exec"))
            entry.application.executable = programName(value);
        else if ((key == QLatin1String("NoDisplay") || key == QLatin1String("Hidden")) && value == QLatin1String("true"))
            entry.visible = false;
    }
    // A file whose Type is not Application, or that has no Type key, yields nothing.
    if (!isApplication)
        return std::nullopt;
    if (entry.application.name.isEmpty())
        entry.application.name = id;
    return entry;
}

// Every application entry, visible or not, the first folder's entry winning for an id.
QList<Entry> allEntries()
{
    QList<Entry> entries;
    QSet<QString> seen;
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Ids of entries in sub-folders join the folder names with "-".
            QString id = QDir(folder).relativeFilePath(path);
            // Example: sub/app.desktop under a folder becomes the id sub-app.
            id.chop(int(qstrlen(".desktop")));
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            // The id is marked seen even when the file then fails to parse, so a later folder's
            // file with the same id is never read.
            if (seen.contains(id))
                continue;
            seen.insert(id);
            if (auto entry = readEntry(path, id))
                entries.append(*entry);
        }
    }
    return entries;
}

} // namespace

namespace DesktopApplications {

QList<DesktopApplication> installed()
{
    QList<DesktopApplication> apps;
    for (const Entry &entry : allEntries()) {
        if (entry.visible)
            apps.append(entry.application);
    }
    // Sorted by display name, ignoring case. std::sort is not stable, so equal names keep no fixed
    // order.
    std::sort(apps.begin(), apps.end(), [](const DesktopApplication &a, const DesktopApplication &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return apps;
}

QList<DesktopApplication> all()
{
    QList<DesktopApplication> apps;
    for (const Entry &entry : allEntries())
        apps.append(entry.application);
    return apps;
}

std::optional<DesktopApplication> match(const QList<DesktopApplication> &applications, const QString &wmInstance,
                                        const QString &wmClass, const QString &executable)
{
    // Empty fields never match, so an application without StartupWMClass cannot match a window
    // whose class is empty.
    auto same = [](const QString &a, const QString &b) { return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0; };
    // Example: org.example.Editor gives Editor. An id without dots is returned whole, because
    // lastIndexOf yields -1.
    auto lastIdPart = [](const QString &id) { return id.mid(id.lastIndexOf(QLatin1Char('.')) + 1); };
    // Strongest evidence first: the declared window class, then the id, then the program.
    for (const DesktopApplication &app : applications) {
        // Each pass scans the whole list before the next, weaker pass runs. Within a pass, the
        // first match in list order wins.
        if (same(app.wmClass, wmClass) || same(app.wmClass, wmInstance))
            return app;
    }
    for (const DesktopApplication &app : applications) {
        const QString &id = app.id;
        if (same(id, wmClass) || same(id, wmInstance) || same(lastIdPart(id), wmClass) || same(lastIdPart(id), wmInstance))
            return app;
    }
    for (const DesktopApplication &app : applications) {
        if (same(app.executable, executable))
            return app;
    }
    return std::nullopt;
}

QIcon icon(const DesktopApplication &application)
{
    if (application.icon.isEmpty())
        return {};
    // An absolute path loads that file, and a bare name is looked up in the current icon theme.
    return QFileInfo(application.icon).isAbsolute() ? QIcon(application.icon) : QIcon::fromTheme(application.icon);
}

std::optional<QByteArray> iconPng(const DesktopApplication &application)
{
    const QIcon drawn = icon(application);
    if (drawn.isNull())
        return std::nullopt;
    // Drawn into a transparent 64×64 canvas, so every PNG has the same size whatever sizes the
    // icon offers.
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter is scoped so that painting has ended before the image is encoded.
        QPainter painter(&image);
        drawn.paint(&painter, QRect(0, 0, 64, 64));
    }
    return encodePng(image);
}

} // namespace DesktopApplications
