#pragma once

#include <QByteArray>
#include <QList>

#include "test_window.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <memory>
#include <mutex>

// A separate X client standing in for an editor or a terminal: a window with a chosen WM_CLASS
// that, like a text field, pastes the CLIPBOARD's text when it gets Ctrl+V (or Ctrl+Shift+V),
// on its own connection and thread. It records each paste with the modifiers that were held, and
// the printable keys typed into it otherwise.
class PasteTarget
{
public:
    struct Paste
    {
        QByteArray text;
        bool shift = false;
        bool otherModifiers = false; // Super, Alt or any modifier but Control and Shift
    };

    PasteTarget(const QByteArray &wmInstance, const QByteArray &wmClass);
    ~PasteTarget();

    xcb_window_t window() const { return window_; }
    // Makes the window the active one (through the window manager) and waits until it is.
    bool activate() const;
    QList<Paste> pastes() const;
    QByteArray typed() const;

private:
    void handle(xcb_generic_event_t *event);
    void receive(xcb_generic_event_t *event);

    xcb_connection_t *connection_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = 0;
    xcb_atom_t utf8_ = 0;
    xcb_atom_t property_ = 0;
    xcb_key_symbols_t *symbols_ = nullptr;
    bool pendingShift_ = false;
    bool pendingOthers_ = false;
    mutable std::mutex mutex_;
    QList<Paste> pastes_;
    QByteArray typed_;
    std::unique_ptr<test_window::EventThread> events_; // last: it goes first
};
