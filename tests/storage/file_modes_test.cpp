/*
 * Checks that the storage folders end up with mode 0700 and the files in them with 0600 while the
 * process umask is 022. One test covers the first capture into an empty store; the other covers a
 * store found with looser modes, which opening must narrow. modesBelow walks the application
 * support folder and pairs each entry's relative path with its octal mode, so the first test can
 * check every entry by its suffix.
 */
#include "storage_fixture.h"

#include "data/local/image_storage.h"
#include "data/local/storage_paths.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

// Returns only the permission bits of the path, or -1 when stat fails, so a missing file shows as
// -1 and never as a valid mode.
int modeOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}

// Every file below the data folder with its mode, as "name 600".
QStringList modesBelow(const QString &root)
{
    QStringList modes;
    QDir dir(root);
    for (const auto &info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // The mode is formatted in base 8, so 0600 reads "600", matching the suffixes the tests
        // look for; entries from subfolders are prefixed with the folder name, so only top-level
        // entries lack a slash.
        modes.append(QStringLiteral("%1 %2").arg(dir.relativeFilePath(info.filePath())).arg(modeOf(info.filePath()), 0, 8));
        if (info.isDir())
            for (const auto &inner : modesBelow(info.filePath()))
                modes.append(info.fileName() + u'/' + inner);
    }
    return modes;
}

// Files are made as a permissive umask would make them, so only our own modes keep them private.
class FileModesTest : public StorageTest
{
protected:
    // The umask is set to 022 for the test and the previous mask is restored in the destructor.
    FileModesTest() : savedMask_(::umask(022)) {}
    ~FileModesTest() override { ::umask(savedMask_); }

    mode_t savedMask_;
};

} // namespace

TEST_F(FileModesTest, TheFirstCaptureLeavesOnlyPrivateFilesAndFolders)
{
    AppDatabase app(AppDatabase::defaultPath());
    auto &dao = app.clipboardDao();
    // An AppDatabase at the default path puts everything under the application support folder
    // being checked.
    ASSERT_TRUE(dao.insertItem(ClipboardItem::create(ClipboardItemType::image, {.imageBytes = QByteArray("png")})));
    ASSERT_TRUE(dao.insertItem(textClip(QStringLiteral("a first text"))));
    // The log and shared-memory files exist while the connection is open.
    EXPECT_EQ(modesBelow(StoragePaths::appSupportDirectory()).size(), 6);
    for (const QString &entry : modesBelow(StoragePaths::appSupportDirectory())) {
        // Top-level entries are taken to be folders and must read 700; every deeper entry must be
        // a file at 600.
        const bool folder = !entry.contains(u'/');
        EXPECT_TRUE(entry.endsWith(folder ? QStringLiteral(" 700") : QStringLiteral(" 600"))) << entry.toStdString();
    }
    EXPECT_EQ(modeOf(StoragePaths::appSupportDirectory()), 0700);
}

TEST_F(FileModesTest, LooserModesFoundAtStartAreNarrowed)
{
    const QString path = AppDatabase::defaultPath();
    {
        AppDatabase earlier(path);
        earlier.clipboardDao().insertItem(ClipboardItem::create(ClipboardItemType::image, {.imageBytes = QByteArray("png")}));
    }
    // As an earlier version left them.
    const QString root = StoragePaths::appSupportDirectory();
    const QStringList folders{root, root + "/snipwell_db", root + "/snipwell_images"};
    for (const auto &folder : folders)
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    const QString image = QDir(root + "/snipwell_images").entryInfoList(QDir::Files).value(0).filePath();
    for (const auto &file : {path, image})
        ::chmod(QFile::encodeName(file).constData(), 0644);

    AppDatabase app(AppDatabase::defaultPath());
    // connection() is called so the store is actually opened before the modes are checked.
    app.connection();
    for (const auto &folder : folders)
        EXPECT_EQ(modeOf(folder), 0700) << folder.toStdString();
    EXPECT_EQ(modeOf(path), 0600);
    // The write-ahead log file, present while the connection is open, is narrowed too.
    EXPECT_EQ(modeOf(path + "-wal"), 0600);
    EXPECT_EQ(modeOf(image), 0600);
}
