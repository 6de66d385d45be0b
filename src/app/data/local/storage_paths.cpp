#include "data/local/storage_paths.h"

#include <QDir>
#include <QStandardPaths>

#include <stdexcept>

namespace StoragePaths {

QString appSupportDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/copyloom");
}

QString ensureDirectory(const QString &path)
{
    if (!QDir().mkpath(path))
        throw std::runtime_error(QStringLiteral("Cannot create folder %1").arg(path).toStdString());
    return path;
}

} // namespace StoragePaths
