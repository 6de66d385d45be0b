#pragma once

#include <QString>

namespace StoragePaths {

// $XDG_DATA_HOME/copyloom: the parent of the database folder and the image folder.
QString appSupportDirectory();
// Makes sure a folder exists, with any missing parents, and that only its owner may enter it
// (a looser mode found is narrowed); throws std::runtime_error when it cannot.
QString ensureDirectory(const QString &path);
// Takes the group's and others' rights from an existing file or folder: folders end 0700 at
// most, files 0600. Missing paths are left alone.
void keepPrivate(const QString &path);

} // namespace StoragePaths
