/*
 * Reads the X11 CLIPBOARD selection on a background thread that has its own xcb connection and an
 * input-only window as the requestor. The worker watches XFixes selection events and forwards
 * owner changes to the GUI thread at once. Read requests pass through a single mutex-guarded
 * pending slot and an eventfd wake-up, and a newer request replaces one not yet taken. Each read
 * fetches the owner's TARGETS, then the password-manager hint and privacy decision, the metadata,
 * one image and one text target, stopping early once a new owner appears. Results return as queued
 * snapshotRead signals carrying the request's serial.
 */
#include "platform/x11/X11ClipboardReader.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Session.h"

#include <QImageReader>
#include <QMutex>
#include <QStringDecoder>

#include <xcb/xfixes.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// How long one owner may take to answer one request, and to send each further chunk.
constexpr auto answerTime = std::chrono::milliseconds(2000);

// Tried in this order, and the first one delivered becomes the text, so UTF-8 targets come before
// Latin-1 STRING and TEXT.
const QStringList textTargets = {QStringLiteral("UTF8_STRING"), QStringLiteral("text/plain;charset=utf-8"),
                                 QStringLiteral("text/plain"), QStringLiteral("STRING"), QStringLiteral("TEXT")};
// Small formats read whole when offered: where the copy came from and which files.
const QStringList metadataTargets = {QStringLiteral("text/x-moz-url-priv"), QStringLiteral("chromium/x-source-url"),
                                     QStringLiteral("text/x-moz-url"), QStringLiteral("text/uri-list")};
// Also the limit for the TARGETS list and for the password-manager hint.
constexpr qint64 maxMetadataBytes = 1024 * 1024;

// xcb replies are malloc'd, so Reply holds them in a unique_ptr that releases them with free.
template <typename T>
struct FreeDeleter
{
    void operator()(T *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

// Any line starting with file: counts; with one present, the image target is not read.
bool hasLocalFile(const QByteArray &uriList)
{
    for (const QByteArray &line : uriList.split('\n')) {
        if (line.trimmed().startsWith("file:"))
            return true;
    }
    return false;
}

// The image target to read: PNG when offered, else the first image type Qt can decode.
QString imageTarget(const QStringList &formats)
{
    // PNG wins wherever it stands in the offer; otherwise the owner's order decides among the
    // types Qt can read.
    if (formats.contains(QLatin1String("image/png")))
        return QStringLiteral("image/png");
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    for (const QString &format : formats) {
        if (format.startsWith(QLatin1String("image/")) && readable.contains(format.toLatin1()))
            return format;
    }
    return {};
}

} // namespace

class X11ClipboardReader::Worker
{
public:
    explicit Worker(X11ClipboardReader *owner) : owner_(owner)
    {
        // A connection separate from the GUI's, so the blocking reads and their event queue stay
        // on this thread; no display or no XFixes leaves c_ null and the reader unavailable.
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) {
            xcb_disconnect(c_);
            c_ = nullptr;
            return;
        }
        const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(c_, &xcb_xfixes_id);
        if (!xfixes || !xfixes->present) {
            xcb_disconnect(c_);
            c_ = nullptr;
            return;
        }
        // The selection-notify event code is the extension's first event number plus the subtype
        // offset; dispatch compares against it.
        xfixesEvent_ = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
        // The XFixes version is negotiated before selection input is requested; the reply is only
        // freed.
        std::free(xcb_xfixes_query_version_reply(c_, xcb_xfixes_query_version(c_, 5, 0), nullptr));
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // A 1×1 input-only window with PropertyChange events: it is the requestor for conversions
        // and receives the incremental transfer's chunk notices.
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        clipboard_ = X11Connection::atom("CLIPBOARD", c_);
        targets_ = X11Connection::atom("TARGETS", c_);
        incr_ = X11Connection::atom("INCR", c_);
        // The property the owner writes each converted target into.
        property_ = X11Connection::atom("COPYLOOM_CLIPBOARD", c_);
        xcb_xfixes_select_selection_input(c_, window_, clipboard_,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        xcb_flush(c_);
        // Non-blocking: request and the destructor write to it to break the worker's poll.
        wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        // Started last, after every field that run uses has been set.
        thread_ = std::thread([this] { run(); });
    }

    ~Worker()
    {
        if (!c_)
            return;
        // stop_ is set before the wake, so run or waitFor sees it once poll returns.
        stop_ = true;
        wakeUp();
        thread_.join();
        ::close(wake_);
        xcb_disconnect(c_);
    }

    bool available() const { return c_ != nullptr; }

    void request(quint64 serial, const ClipboardRules::PrivacySettings &privacy)
    {
        {
            QMutexLocker lock(&mutex_);
            // Only the latest request is kept, so a burst of changes costs a single read.
            pending_ = Request{serial, privacy};
        }
        wakeUp();
    }

private:
    struct Request
    {
        quint64 serial;
        ClipboardRules::PrivacySettings privacy;
    };

    void wakeUp()
    {
        const quint64 one = 1;
        [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
    }

    void run()
    {
        while (!stop_) {
            // Queued X events are drained first, so owner changes are forwarded before a pending
            // read starts.
            while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(c_)})
                dispatch(event.get());
            // A broken display connection ends the thread; later requests then stay unanswered.
            if (xcb_connection_has_error(c_))
                return;
            std::optional<Request> next;
            {
                QMutexLocker lock(&mutex_);
                // Swapping under the lock takes the request and empties pending_ in one step.
                next.swap(pending_);
            }
            if (next) {
                ClipboardSnapshot snapshot = readSnapshot(next->serial, next->privacy);
                // The snapshot is copied into the queued lambda, and the signal is emitted on the
                // owner's thread.
                QMetaObject::invokeMethod(owner_, [o = owner_, snapshot] { emit o->snapshotRead(snapshot); },
                                          Qt::QueuedConnection);
                // Loops again without sleeping, since events or another request may have come in
                // during the read.
                continue;
            }
            pollfd fds[2] = {{xcb_get_file_descriptor(c_), POLLIN, 0}, {wake_, POLLIN, 0}};
            ::poll(fds, 2, -1);
            if (fds[1].revents & POLLIN) {
                quint64 count;
                // Reading resets the eventfd counter, so the next poll blocks again.
                [[maybe_unused]] const auto read = ::read(wake_, &count, sizeof count);
            }
        }
    }

    // Ownership changes go to the GUI thread as they come, also in the middle of a read.
    void dispatch(xcb_generic_event_t *event)
    {
        // The top bit marks events sent with SendEvent; it is masked off before the code is
        // compared.
        if ((event->response_type & 0x7f) != xfixesEvent_)
            return;
        const auto *notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
        ClipboardOwnerChange change;
        switch (notify->subtype) {
        case XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER:
            change.kind = notify->owner == XCB_NONE ? ClipboardOwnerChange::Kind::Cleared : ClipboardOwnerChange::Kind::NewOwner;
            // superseded_ tells a running readSnapshot that the clipboard changed hands, so it
            // skips the targets still to come.
            superseded_ = true;
            break;
        case XCB_XFIXES_SELECTION_EVENT_SELECTION_WINDOW_DESTROY:
        case XCB_XFIXES_SELECTION_EVENT_SELECTION_CLIENT_CLOSE:
            change.kind = ClipboardOwnerChange::Kind::OwnerGone;
            superseded_ = true;
            break;
        default:
            return;
        }
        QMetaObject::invokeMethod(owner_, [o = owner_, change] { emit o->ownerChanged(change); }, Qt::QueuedConnection);
    }

    // The next event that matches, handing others on; nothing once the deadline passes or the
    // reader is stopping.
    Reply<xcb_generic_event_t> waitFor(const std::function<bool(xcb_generic_event_t *)> &matches, Clock::time_point deadline)
    {
        while (!stop_) {
            // Unmatched events go to dispatch rather than being dropped, so owner changes keep
            // flowing during a transfer; all other unmatched events are discarded there.
            while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(c_)}) {
                if (matches(event.get()))
                    return event;
                dispatch(event.get());
            }
            if (xcb_connection_has_error(c_))
                return nullptr;
            // The remaining time is recomputed each pass; for example, a deadline 2000 ms away
            // with 1500 ms spent polls for at most 500 ms.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return nullptr;
            // wake_ is watched as well, so a stopping reader returns without waiting out the
            // deadline.
            pollfd fds[2] = {{xcb_get_file_descriptor(c_), POLLIN, 0}, {wake_, POLLIN, 0}};
            ::poll(fds, 2, int(left));
        }
        return nullptr;
    }

    struct Transfer
    {
        std::optional<QByteArray> bytes; // nothing when the owner did not give the target
        qint64 tooLargeBytes = 0;        // the size seen when it was over the limit
        xcb_atom_t type = XCB_NONE;
    };

    // One target of the clipboard, with the incremental protocol where the owner uses it.
    Transfer convert(xcb_atom_t target, qint64 maxBytes)
    {
        Transfer result;
        // Deleting the property first keeps leftovers from an earlier conversion from being taken
        // as this answer.
        xcb_delete_property(c_, window_, property_);
        xcb_convert_selection(c_, window_, clipboard_, target, property_, XCB_CURRENT_TIME);
        xcb_flush(c_);
        const auto notified = waitFor(
            [&](xcb_generic_event_t *e) {
                return (e->response_type & 0x7f) == XCB_SELECTION_NOTIFY
                       && reinterpret_cast<xcb_selection_notify_event_t *>(e)->requestor == window_;
            },
            Clock::now() + answerTime);
        // No notify in time, or property None because the owner refused the target, leaves bytes
        // empty.
        if (!notified || reinterpret_cast<xcb_selection_notify_event_t *>(notified.get())->property == XCB_NONE)
            return result;

        // Words are 4 bytes; asking for one word beyond maxBytes lets a value just over the limit
        // show up through bytes_after, and the cap keeps the count within uint32. For example,
        // maxBytes of 1 MiB asks for 262145 words.
        const uint32_t words = uint32_t(std::min<qint64>(maxBytes / 4 + 1, UINT32_MAX / 4));
        Reply<xcb_get_property_reply_t> reply{
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, words), nullptr)};
        if (!reply)
            return result;
        result.type = reply->type;
        if (reply->type != incr_) {
            // The total is what was read plus bytes_after, so an oversized value is measured
            // without fetching all of it.
            const qint64 size = xcb_get_property_value_length(reply.get()) + qint64(reply->bytes_after);
            // The requestor deletes the property after reading, as the selection protocol expects.
            xcb_delete_property(c_, window_, property_);
            xcb_flush(c_);
            if (size > maxBytes) {
                result.tooLargeBytes = size;
                return result;
            }
            result.bytes = QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                                      xcb_get_property_value_length(reply.get()));
            return result;
        }

        // Incremental: the owner announces a lower bound, then sends a chunk each time the
        // property is deleted, ending with an empty one.
        qint64 announced = 0;
        // The INCR value is a 32-bit lower bound on the size; when it is missing it counts as 0.
        if (xcb_get_property_value_length(reply.get()) >= 4)
            announced = *static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
        // Deleting the INCR property is what asks the owner for the first chunk.
        xcb_delete_property(c_, window_, property_);
        xcb_flush(c_);
        if (announced > maxBytes) {
            result.tooLargeBytes = announced;
            return result;
        }
        QByteArray bytes;
        // Each chunk gets answerTime of its own, so a slow but steady owner can take longer than
        // that in total.
        while (true) {
            const auto chunkReady = waitFor(
                [&](xcb_generic_event_t *e) {
                    if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                        return false;
                    const auto *p = reinterpret_cast<xcb_property_notify_event_t *>(e);
                    return p->window == window_ && p->atom == property_ && p->state == XCB_PROPERTY_NEW_VALUE;
                },
                Clock::now() + answerTime);
            if (!chunkReady)
                return result;
            // delete=1 reads and deletes in one request, which asks the owner for the next chunk.
            Reply<xcb_get_property_reply_t> chunk{xcb_get_property_reply(
                c_, xcb_get_property(c_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, words), nullptr)};
            xcb_flush(c_);
            if (!chunk)
                return result;
            const int length = xcb_get_property_value_length(chunk.get());
            // A zero-length chunk ends the transfer.
            if (length == 0)
                break;
            result.type = chunk->type;
            bytes.append(static_cast<const char *>(xcb_get_property_value(chunk.get())), length);
            // Checked after every chunk, because the announced size is only a lower bound.
            if (bytes.size() > maxBytes) {
                result.tooLargeBytes = bytes.size();
                return result;
            }
        }
        result.bytes = std::move(bytes);
        return result;
    }

    QString atomName(xcb_atom_t atom)
    {
        // Names are cached for the worker's lifetime; a failed lookup is cached too, as an empty
        // name.
        if (auto known = atomNames_.constFind(atom); known != atomNames_.constEnd())
            return *known;
        Reply<xcb_get_atom_name_reply_t> reply{xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, atom), nullptr)};
        const QString name = reply ? QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()))
                                   : QString();
        atomNames_.insert(atom, name);
        return name;
    }

    xcb_atom_t atomOf(const QString &name) { return X11Connection::atom(name.toLatin1().constData(), c_); }

    ClipboardSnapshot readSnapshot(quint64 serial, const ClipboardRules::PrivacySettings &privacy)
    {
        // Cleared at the start, so only ownership changes during this read count.
        superseded_ = false;
        ClipboardSnapshot snapshot;
        snapshot.serial = serial;
        Reply<xcb_get_selection_owner_reply_t> owner{
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr)};
        // No owner means an empty clipboard: the snapshot carries only its serial.
        if (!owner || owner->owner == XCB_NONE)
            return snapshot;
        snapshot.source = X11Session::applicationOfClipboardOwner(owner->owner, c_);

        const Transfer targets = convert(targets_, maxMetadataBytes);
        if (!targets.bytes)
            return snapshot;
        const auto *atoms = reinterpret_cast<const xcb_atom_t *>(targets.bytes->constData());
        // The integer division ignores a trailing partial atom.
        for (qsizetype i = 0; i < targets.bytes->size() / qsizetype(sizeof(xcb_atom_t)); ++i) {
            const QString name = atomName(atoms[i]);
            // TARGETS itself, duplicates and unnamed atoms are left out of formats.
            if (!name.isEmpty() && name != QLatin1String("TARGETS") && !snapshot.formats.contains(name))
                snapshot.formats << name;
        }
        const auto has = [&](const QString &f) { return snapshot.formats.contains(f); };
        // Stores the bytes under key when the owner delivered them, and returns the transfer for
        // size checks.
        auto readInto = [&](const QString &target, const QString &key, qint64 maxBytes) -> Transfer {
            Transfer t = convert(atomOf(target), maxBytes);
            if (t.bytes)
                snapshot.data.insert(key, *t.bytes);
            return t;
        };

        const QString hintType = QLatin1String(ClipboardRules::passwordManagerHintType);
        // The hint is fetched before any other content so that privacySkipReason can see it; a
        // skipped clip keeps only its source and formats, with data cleared.
        if (has(hintType))
            readInto(hintType, hintType, maxMetadataBytes);
        if (auto reason = ClipboardRules::privacySkipReason(snapshot.formats, snapshot.data.value(hintType),
                                                            snapshot.source.desktopId, privacy)) {
            snapshot.skipReason = reason;
            snapshot.data.clear();
            return snapshot;
        }
        for (const QString &target : metadataTargets) {
            // Once the owner has changed, reading stops and the snapshot keeps what was read so
            // far.
            if (superseded_)
                return snapshot;
            if (has(target))
                readInto(target, target, maxMetadataBytes);
        }
        if (const QString image = imageTarget(snapshot.formats);
            !image.isEmpty() && !hasLocalFile(snapshot.data.value(QStringLiteral("text/uri-list"))) && !superseded_) {
            const Transfer t = readInto(image, image, maxImageBytes);
            // An oversized image only sets problem; text is still tried.
            if (t.tooLargeBytes)
                snapshot.problem = QStringLiteral("Skipping oversized image clip (%1 bytes > %2 bytes limit)")
                                       .arg(t.tooLargeBytes)
                                       .arg(maxImageBytes);
        }
        for (const QString &target : textTargets) {
            // continue rather than break, but every later target fails the same superseded_ test,
            // so a change mid-loop leaves no text.
            if (superseded_ || !has(target))
                continue;
            Transfer t = convert(atomOf(target), maxTextBytes);
            if (t.tooLargeBytes) {
                // An oversized text ends the search instead of falling back to a later target.
                snapshot.problem = QStringLiteral("Skipping oversized text clip (%1 bytes > 10 MB limit)").arg(t.tooLargeBytes);
                break;
            }
            if (!t.bytes)
                continue;
            // STRING is Latin-1; every other text target here is UTF-8.
            QByteArray utf8 = target == QLatin1String("STRING") ? QString::fromLatin1(*t.bytes).toUtf8() : *t.bytes;
            // Checked again after conversion, because Latin-1 bytes above 0x7F grow to two UTF-8
            // bytes, so a STRING under the limit can exceed it.
            if (utf8.size() > maxTextBytes) {
                snapshot.problem = QStringLiteral("Skipping oversized text clip (%1 bytes > 10 MB limit)").arg(utf8.size());
                break;
            }
            // Only the first delivered text target is stored, under textKey.
            snapshot.data.insert(QLatin1String(textKey), utf8);
            break;
        }
        return snapshot;
    }

    X11ClipboardReader *owner_;
    xcb_connection_t *c_ = nullptr;
    xcb_window_t window_ = XCB_NONE;
    xcb_atom_t clipboard_ = XCB_NONE, targets_ = XCB_NONE, incr_ = XCB_NONE, property_ = XCB_NONE;
    uint8_t xfixesEvent_ = 0;
    int wake_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    bool superseded_ = false; // touched by the worker thread only
    QMutex mutex_;
    // Guarded by mutex_: request fills it from the caller's thread and run takes it.
    std::optional<Request> pending_;
    QHash<xcb_atom_t, QString> atomNames_;
};

// The worker connects and starts its thread here; when the display cannot be reached or lacks
// XFixes, no thread starts and isAvailable is false.
X11ClipboardReader::X11ClipboardReader(QObject *parent) : QObject(parent), worker_(std::make_unique<Worker>(this))
{
}

X11ClipboardReader::~X11ClipboardReader() = default;

bool X11ClipboardReader::isAvailable() const
{
    return worker_->available();
}

void X11ClipboardReader::read(quint64 serial, const ClipboardRules::PrivacySettings &privacy)
{
    // Returns at once; when the reader is available, the answer arrives later as snapshotRead with
    // this serial.
    worker_->request(serial, privacy);
}
