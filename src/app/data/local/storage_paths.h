#pragma once

#include <QString>

namespace StoragePaths {

// $XDG_DATA_HOME/copyloom: the parent of the database folder and the image folder.
QString appSupportDirectory();
// Makes sure a folder exists, with any missing parents; throws std::runtime_error when it cannot.
QString ensureDirectory(const QString &path);

} // namespace StoragePaths
