/*
 * Checks the image file store: a size limit of 10485760 bytes (10 MiB) that still allows exactly
 * that size, replacement on a second save under one id, silent handling of missing files, and
 * refusal of ids that would leave the images folder or are empty.
 */
#include "storage_fixture.h"

#include "data/local/image_storage.h"

#include <QFile>

TEST_F(StorageTest, ImageLimitIsTenMebibytesInclusive)
{
    const QString id = newRecordId();
    const QString path = ImageStorage::saveImage(QByteArray(10485760, 'a'), id);
    // The file lands under the fixture's temporary folder, named by the id with .png.
    EXPECT_EQ(path, dir.path() + QStringLiteral("/copyloom/snipwell_images/") + id + QStringLiteral(".png"));
    EXPECT_EQ(QFile(path).size(), 10485760);

    const QString other = newRecordId();
    try {
        ImageStorage::saveImage(QByteArray(10485761, 'b'), other);
        FAIL() << "an image over the limit was saved";
    } catch (const ImageStorageError &e) {
        // An oversized save throws with this message and leaves no file behind.
        EXPECT_STREQ(e.what(), "Image exceeds 10 MB limit");
    }
    EXPECT_FALSE(QFile::exists(ImageStorage::imagesDirectory() + u'/' + other + QStringLiteral(".png")));
}

TEST_F(StorageTest, SavingTwiceReplacesAndMissingFilesAreSilent)
{
    const QString id = newRecordId();
    ImageStorage::saveImage(QByteArray("first version"), id);
    const QString path = ImageStorage::saveImage(QByteArray("second"), id);
    EXPECT_EQ(ImageStorage::loadImage(path), QByteArray("second"));

    ImageStorage::deleteImage(path);
    EXPECT_FALSE(QFile::exists(path));
    // Deleting a file that is already gone does not throw, and loading it gives nullopt.
    EXPECT_NO_THROW(ImageStorage::deleteImage(path));
    EXPECT_EQ(ImageStorage::loadImage(path), std::nullopt);
}

TEST_F(StorageTest, ImageIdsCannotLeaveTheFolder)
{
    // An id containing ".." and an empty id both throw before anything is written.
    EXPECT_THROW(ImageStorage::saveImage(QByteArray("x"), QStringLiteral("../escape")), ImageStorageError);
    EXPECT_THROW(ImageStorage::saveImage(QByteArray("x"), QString()), ImageStorageError);
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/copyloom/escape.png")));
}
