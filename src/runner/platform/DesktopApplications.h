#pragma once

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QString>

#include <optional>

// One installed application as its desktop entry describes it.
struct DesktopApplication
{
    QString id;          // the desktop-file id, e.g. "org.keepassxc.KeePassXC"
    QString name;        // the entry's Name
    QString icon;        // icon-theme name or absolute path
    QString wmClass;     // StartupWMClass, may be empty
    QString executable;  // file name of the Exec program, e.g. "keepassxc"
};

// The applications installed for this user: the desktop entries under the XDG data folders
// ($XDG_DATA_HOME first, then $XDG_DATA_DIRS), a user's entry hiding a system one with the same id.
namespace DesktopApplications {

// Every visible application (NoDisplay and Hidden entries are left out), sorted by name.
QList<DesktopApplication> installed();
// Every application entry, visible or not. Each call reads the desktop entries again.
QList<DesktopApplication> all();
// The application among these that a window belongs to, from its WM_CLASS (instance and class)
// and the file name of its process's program; nothing when none matches.
std::optional<DesktopApplication> match(const QList<DesktopApplication> &applications, const QString &wmInstance,
                                        const QString &wmClass, const QString &executable);
// The icon from the icon theme, or from the file the entry names.
QIcon icon(const DesktopApplication &application);
// The application's icon drawn at 64 by 64 pixels as PNG; nothing when it has no icon.
std::optional<QByteArray> iconPng(const DesktopApplication &application);

} // namespace DesktopApplications
