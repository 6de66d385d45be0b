#include "clipboard_owner.h"

#include "test_window.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {
std::mutex targetsMutex;
}

ClipboardOwner::ClipboardOwner(const QByteArray &wmInstance, const QByteArray &wmClass)
{
    connection_ = xcb_connect(nullptr, nullptr);
    window_ = test_window::create(connection_, wmInstance, wmClass, XCB_EVENT_MASK_PROPERTY_CHANGE, 10, 10);
    clipboardAtom_ = atom("CLIPBOARD");
    targetsAtom_ = atom("TARGETS");
    events_ = std::make_unique<test_window::EventThread>(connection_, [this](xcb_generic_event_t *event) { handle(event); });
}

ClipboardOwner::~ClipboardOwner()
{
    events_.reset();
    xcb_disconnect(connection_);
}

xcb_atom_t ClipboardOwner::atom(const QByteArray &name)
{
    return test_window::atom(connection_, name);
}

bool ClipboardOwner::activate()
{
    return test_window::activate(window_);
}

void ClipboardOwner::own(const Targets &targets)
{
    {
        std::lock_guard lock(targetsMutex);
        targets_.clear();
        for (const auto &[name, content] : targets)
            targets_.append({atom(name), content});
    }
    xcb_set_selection_owner(connection_, window_, clipboardAtom_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
}

void ClipboardOwner::handle(xcb_generic_event_t *event)
{
    if ((event->response_type & ~0x80) != XCB_SELECTION_REQUEST)
        return;
    const auto *request = reinterpret_cast<xcb_selection_request_event_t *>(event);
    xcb_atom_t property = request->property ? request->property : request->target;
    std::lock_guard lock(targetsMutex);
    if (request->target == targetsAtom_) {
        std::vector<xcb_atom_t> atoms{targetsAtom_};
        for (const auto &target : targets_)
            atoms.push_back(target.first);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32,
                            uint32_t(atoms.size()), atoms.data());
    } else {
        property = XCB_NONE;
        for (const auto &[target, content] : targets_) {
            if (target == request->target) {
                property = request->property ? request->property : request->target;
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, property, target, 8,
                                    uint32_t(content.size()), content.constData());
            }
        }
    }
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.property = property;
    xcb_send_event(connection_, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&notify));
    xcb_flush(connection_);
}
