#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "test_window.h"

#include <xcb/xcb.h>

#include <memory>

// A separate X client for tests: it maps a window with a chosen WM_CLASS and owns the CLIPBOARD
// with the targets it is given, answering requests on its own connection and thread, like
// another application would. Destroying it closes its connection, so its ownership ends.
class ClipboardOwner
{
public:
    using Targets = QList<QPair<QByteArray, QByteArray>>; // target name, content

    explicit ClipboardOwner(const QByteArray &wmInstance = "testclient", const QByteArray &wmClass = "TestClient");
    ~ClipboardOwner();

    xcb_window_t window() const { return window_; }
    // Makes the window the active one (through the window manager) and waits until it is.
    bool activate();
    // Takes the CLIPBOARD with these targets.
    void own(const Targets &targets);

private:
    void handle(xcb_generic_event_t *event);
    xcb_atom_t atom(const QByteArray &name);

    xcb_connection_t *connection_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboardAtom_ = 0;
    xcb_atom_t targetsAtom_ = 0;
    QList<QPair<xcb_atom_t, QByteArray>> targets_;
    std::unique_ptr<test_window::EventThread> events_; // last: it goes first
};
