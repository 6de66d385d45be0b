#pragma once

#include "platform/ClipboardRules.h"
#include "platform/DesktopSession.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

// What happened to the CLIPBOARD's ownership, as XFixes tells it.
struct ClipboardOwnerChange
{
    enum class Kind {
        NewOwner,  // a client took the clipboard: a new copy
        Cleared,   // the owner released it on purpose: nothing is on the clipboard now
        OwnerGone, // the owner's window or connection went away without releasing it
    };
    Kind kind = Kind::NewOwner;
};

// The part of one copy that the watcher needs, read off the GUI thread.
struct ClipboardSnapshot
{
    quint64 serial = 0;           // the request's serial
    WindowApplication source;     // the owner's application
    QStringList formats;          // every target the owner offers
    QHash<QString, QByteArray> data; // the targets that were read, under the names below
    std::optional<QString> skipReason; // set when the privacy rules turned the copy down
    std::optional<QString> problem;    // a line for the log when the copy is too large or unreadable
};

// Watches and reads the CLIPBOARD on a connection and thread of its own, so that no transfer from
// another client ever waits on the GUI thread. Only what the watcher uses is read: the
// password-manager hint, the address formats, the file list, one text (at most maxTextBytes) and
// one image (at most maxImageBytes). Signals arrive on the GUI thread.
class X11ClipboardReader : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 maxTextBytes = 10 * 1024 * 1024;
    static constexpr qint64 maxImageBytes = 256 * 1024 * 1024;

    // Names under which the snapshot keeps what it read.
    static constexpr char textKey[] = "text/plain;charset=utf-8";

    explicit X11ClipboardReader(QObject *parent = nullptr);
    ~X11ClipboardReader() override;

    // False when no X display could be reached; nothing is ever reported then.
    bool isAvailable() const;

    // Reads the current copy; a later request replaces one that has not started. The privacy
    // rules are applied before any content is read.
    void read(quint64 serial, const ClipboardRules::PrivacySettings &privacy);

signals:
    void ownerChanged(ClipboardOwnerChange change);
    void snapshotRead(ClipboardSnapshot snapshot);

private:
    class Worker;
    std::unique_ptr<Worker> worker_;
};
