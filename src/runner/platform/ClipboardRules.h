#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the clipboard watcher that need no desktop: what marks a copy as private, where it
// came from, and how files and screenshots are named.
namespace ClipboardRules {

// Applications whose copies are skipped when the user has stored no list of their own.
const QSet<QString> &defaultIgnoredApplications();

// The format of the password-manager hint, and the hint value that marks a secret.
inline constexpr char passwordManagerHintType[] = "x-kde-passwordManagerHint";

struct PrivacySettings
{
    bool ignoreConcealed = true;
    bool ignoreTransient = true;
    QSet<QString> ignoredApplications;
};

// Why a copy must not be recorded, or nothing. formats are the copy's types; hintValue is the
// content of the password-manager hint when the copy carries one.
std::optional<QString> privacySkipReason(const QStringList &formats, const QByteArray &hintValue,
                                         const QString &desktopId, const PrivacySettings &settings);

// The applications listed in the stored JSON preference; the defaults when it is absent or malformed.
QSet<QString> ignoredApplications(const std::optional<QString> &storedJson);

// A screenshot's name when the text mentions one, else nothing.
std::optional<QString> screenshotDetail(const QString &text);
// True when the application's name or id looks like a screenshot tool.
bool looksLikeScreenshotTool(const QString &text);
// The image file name a detail stands for, when it names an image file.
std::optional<QString> imageFileName(const std::optional<QString> &detail);
// The file name of a note link ("obsidian://open?vault=V&file=Folder%2FIdea.md" gives "Idea.md").
QString noteLinkDetail(const QString &link);
// The title line of a "text/x-moz-url" entry (URL, newline, title), which may be UTF-16.
std::optional<QString> mozUrlTitle(const QByteArray &data);
// Text of clipboard data that may be UTF-16 (as some browsers write it) or UTF-8.
QString decodeClipboardText(const QByteArray &data);

// A file saved by a screenshot tool: "Screenshot …", "Screen Shot …" or "Screenshot_…", PNG, HEIC or JPG.
bool isScreenshotFileName(const QString &name);

} // namespace ClipboardRules
