/*
 * Keeps the shared preferences file private, and keeps a copy of its unreadable content before a
 * rewrite. securePreferencesFile creates or narrows the folder to 0700 and the file to 0600.
 * unreadablePreferenceLines counts the lines an INI reader would drop. backUpUnreadablePreferences
 * uses that count to decide whether to copy the file to a free .bak name before the caller
 * rewrites it.
 */
#include "bridge/preferences_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bridge {

namespace {

// Only ever removes permission bits: the new mode is the current mode ANDed with mode, so 0644
// under 0600 becomes 0600 while 0400 stays 0400; nothing is done when stat fails or no bit outside
// mode is set.
void tighten(const QString &path, mode_t mode)
{
    struct stat info;
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &info) == 0 && (info.st_mode & 07777 & ~mode) != 0)
        ::chmod(native.constData(), info.st_mode & mode);
}

// Readable means blank after trimming, a ";" comment, a line opening with "[" and closing with
// "]", or an "=" with a non-blank key before it; "=x" and "  =x" are unreadable because their key
// is empty.
bool readableLine(const QByteArray &raw)
{
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(';'))
        return true;
    if (line.startsWith('['))
        return line.endsWith(']');
    const qsizetype equals = line.indexOf('=');
    return equals > 0 && !line.left(equals).trimmed().isEmpty();
}

} // namespace

void securePreferencesFile(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder)) {
        // Made here rather than by mkpath, so that the folder never exists with a looser mode.
        QDir().mkpath(QFileInfo(folder).absolutePath());
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    }
    tighten(folder, 0700);
    // O_CREAT without O_TRUNC creates the file at 0600 when it is absent and leaves existing
    // content untouched; the descriptor is needed only for that creation.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    tighten(path, 0600);
}

int unreadablePreferenceLines(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened, including a missing one, counts as having no unreadable lines,
    // so no backup is made for it.
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    // Splitting on '\n' turns a trailing newline into a last empty line, which counts as readable;
    // a '\r' before the newline is removed by trimmed() in readableLine.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // A fresh decoder for each line keeps one line's invalid bytes from being counted against
        // the next line.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8(line);
        if (utf8.hasError() || !readableLine(line))
            ++count;
    }
    return count;
}

std::optional<QString> backUpUnreadablePreferences(const QString &path)
{
    if (unreadablePreferenceLines(path) == 0)
        return std::nullopt;
    QString copy = path + QStringLiteral(".bak");
    // Tries path.bak, then path.bak.2, path.bak.3 and so on, so an earlier backup is never
    // overwritten.
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = path + QStringLiteral(".bak.%1").arg(n);
    if (!QFile::copy(path, copy))
        throw std::runtime_error(("could not keep a copy of " + path + " before rewriting it").toStdString());
    // The copy gets owner read and write only, the same narrowing the original file gets.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

} // namespace bridge
