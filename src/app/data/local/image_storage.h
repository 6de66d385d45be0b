#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

class ImageStorageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The image files of image and screenshot clips: <id>.png in the snipwell_images folder beside
// the database folder. The bytes are kept exactly as captured, whatever their format.
class ImageStorage
{
public:
    static constexpr qsizetype maxBytes = 10 * 1024 * 1024;

    // Writes (or replaces) the file of a clip and returns its absolute path. Throws
    // ImageStorageError "Image exceeds 10 MB limit" above maxBytes, or on a write failure.
    static QString saveImage(const QByteArray &bytes, const QString &id);
    // Where saveImage writes the file of a clip.
    static QString pathFor(const QString &id);
    // The file's bytes, or nothing when no file exists at the path.
    static std::optional<QByteArray> loadImage(const QString &path);
    // Deletes the file when it exists.
    static void deleteImage(const QString &path);
    // The folder, created when missing; it and its files are private to their owner.
    static QString imagesDirectory();
    // Narrows the mode of the folder, when it exists, and of every file in it that others could read.
    static void keepImagesPrivate();
};
