#include "paste_target.h"

#include "test_window.h"

#include <xcb/xcb_keysyms.h>

#include <chrono>
#include <cstdlib>

PasteTarget::PasteTarget(const QByteArray &wmInstance, const QByteArray &wmClass)
{
    connection_ = xcb_connect(nullptr, nullptr);
    window_ = test_window::create(connection_, wmInstance, wmClass, XCB_EVENT_MASK_KEY_PRESS, 300, 300);
    clipboard_ = test_window::atom(connection_, "CLIPBOARD");
    utf8_ = test_window::atom(connection_, "UTF8_STRING");
    property_ = test_window::atom(connection_, "PASTE_TARGET_PROPERTY");
    thread_ = std::thread([this] { serve(); });
}

PasteTarget::~PasteTarget()
{
    stop_ = true;
    thread_.join();
    xcb_disconnect(connection_);
}

bool PasteTarget::activate() const
{
    return test_window::activate(window_);
}

QList<PasteTarget::Paste> PasteTarget::pastes() const
{
    std::lock_guard lock(mutex_);
    return pastes_;
}

void PasteTarget::serve()
{
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection_);
    while (!stop_) {
        xcb_generic_event_t *event = xcb_poll_for_event(connection_);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        const auto type = event->response_type & ~0x80;
        if (type == XCB_KEY_PRESS) {
            const auto *press = reinterpret_cast<xcb_key_press_event_t *>(event);
            const bool isV = xcb_key_symbols_get_keysym(symbols, press->detail, 0) == 'v';
            if (isV && (press->state & XCB_MOD_MASK_CONTROL)) {
                pendingShift_ = press->state & XCB_MOD_MASK_SHIFT;
                pendingOthers_ = press->state & ~(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
                xcb_convert_selection(connection_, window_, clipboard_, utf8_, property_, press->time);
                xcb_flush(connection_);
            }
        } else if (type == XCB_SELECTION_NOTIFY) {
            receive(event);
        }
        std::free(event);
    }
    xcb_key_symbols_free(symbols);
}

void PasteTarget::receive(xcb_generic_event_t *event)
{
    const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
    Paste paste{{}, pendingShift_, pendingOthers_};
    if (notify->property != XCB_NONE) {
        auto *reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 1, window_, notify->property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr);
        if (reply) {
            paste.text = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
            std::free(reply);
        }
    }
    std::lock_guard lock(mutex_);
    pastes_.append(paste);
}
