/*
 * Finds the program's data folder under the platform's generic data location and keeps what lies
 * beneath it private to its owner. ensureDirectory creates a path, then uses keepPrivate to narrow
 * the mode of every folder from that path up to the data folder.
 */
#include "data/local/storage_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

#include <sys/stat.h>

namespace StoragePaths {

QString appSupportDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/copyloom");
}

QString ensureDirectory(const QString &path)
{
    if (!QDir().mkpath(path))
        throw std::runtime_error(QStringLiteral("Cannot create folder %1").arg(path).toStdString());
    // The history is private: the parents we share with other programs keep their modes.
    const QString root = appSupportDirectory();
    // Walks from the path up through its parents while the text still starts with the root, and
    // stops after the root itself; a path outside the root has nothing narrowed.
    for (QString folder = QDir::cleanPath(path); folder.startsWith(root); folder = QFileInfo(folder).path()) {
        keepPrivate(folder);
        if (folder == root)
            break;
    }
    return path;
}

void keepPrivate(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return;
    const mode_t allowed = S_ISDIR(info.st_mode) ? S_IRWXU : (S_IRUSR | S_IWUSR);
    const mode_t mode = info.st_mode & 07777;
    if ((mode & ~allowed) != 0)
        ::chmod(native.constData(), mode & allowed);
}

} // namespace StoragePaths
