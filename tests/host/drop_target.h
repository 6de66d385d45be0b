#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPoint>

#include "test_window.h"

#include <xcb/xcb.h>

#include <atomic>
#include <memory>
#include <mutex>

// A separate X client standing in for an application that takes drops (an editor, a file
// manager): a window that speaks XDND on its own connection and thread. It accepts every drag
// that enters as a copy and, when dropped on, fetches from the source each wanted type the drag
// offers, then tells the source the drop is done.
class DropTarget
{
public:
    explicit DropTarget(QList<QByteArray> wantedTypes);
    ~DropTarget();

    // The window's centre on the screen, wherever the window manager put it.
    QPoint centre() const;
    // Drag positions the source has sent so far; each was answered "copy accepted".
    int positionsSeen() const { return positions_; }
    bool finished() const { return finished_; }
    QList<QByteArray> offeredTypes() const;
    QMap<QByteArray, QByteArray> received() const;

private:
    void handle(xcb_generic_event_t *event);
    void handleMessage(const xcb_client_message_event_t *message);
    void fetchNext();
    void reply(xcb_atom_t type, const uint32_t (&data)[5]);
    QByteArray atomName(xcb_atom_t atom) const;

    xcb_connection_t *connection_ = nullptr;
    xcb_window_t window_ = 0;
    QList<QByteArray> wanted_;
    xcb_window_t source_ = 0;
    xcb_timestamp_t dropTime_ = 0;
    QList<QByteArray> pending_; // wanted types still to fetch after a drop
    mutable std::mutex mutex_;
    QList<QByteArray> offered_;
    QMap<QByteArray, QByteArray> received_;
    std::atomic<int> positions_{0};
    std::atomic<bool> finished_{false};
    std::unique_ptr<test_window::EventThread> events_; // last: it goes first
};
