/*
 * Keeps clip images as files in one folder under the app support directory, named after the clip
 * id. saveImage checks the size and the id, then writes through a temporary file that takes the
 * final name only on commit. loadImage and deleteImage take the path that saveImage returned.
 * keepImagesPrivate narrows the modes of whatever is already there.
 */
#include "data/local/image_storage.h"

#include "data/local/storage_paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

QString ImageStorage::imagesDirectory()
{
    return StoragePaths::ensureDirectory(StoragePaths::appSupportDirectory() + QStringLiteral("/snipwell_images"));
}


QString ImageStorage::saveImage(const QByteArray &bytes, const QString &id)
{
    // Exactly maxBytes is still accepted; one byte more throws before anything touches the disk.
    if (bytes.size() > maxBytes)
        throw ImageStorageError("Image exceeds 10 MB limit");
    // The id becomes a file name: it must not lead out of the folder.
    if (id.isEmpty() || id.contains(u'/') || id.contains(QChar(0)) || id.startsWith(u'.'))
        throw ImageStorageError(QStringLiteral("Invalid image id: %1").arg(id).toStdString());
    const QString path = pathFor(id);
    // If any step below fails, the uncommitted QSaveFile is discarded when it goes out of scope,
    // so an existing file at the path keeps its old bytes.
    QSaveFile file(path);
    // The permissions are set on the file being written, before it takes the final name.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(bytes) != bytes.size() || !file.commit())
        throw ImageStorageError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
    return path;
}

QString ImageStorage::pathFor(const QString &id)
{
    return imagesDirectory() + u'/' + id + QStringLiteral(".png");
}

std::optional<QByteArray> ImageStorage::loadImage(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw ImageStorageError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return file.readAll();
}

void ImageStorage::keepImagesPrivate()
{
    // Builds the same path as imagesDirectory() without calling it. When the folder is absent,
    // QDir lists no files, so only the folder itself is passed on.
    const QString folder = StoragePaths::appSupportDirectory() + QStringLiteral("/snipwell_images");
    StoragePaths::keepPrivate(folder);
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        StoragePaths::keepPrivate(folder + u'/' + name);
}

void ImageStorage::deleteImage(const QString &path)
{
    QFile file(path);
    if (file.exists() && !file.remove())
        throw ImageStorageError(QStringLiteral("Cannot delete %1: %2").arg(path, file.errorString()).toStdString());
}
