/*
 * Runs an XDND drop target as its own X client. The constructor opens a connection, creates a
 * window, marks it XdndAware and starts an EventThread whose callback is handle. Client messages
 * go to handleMessage: XdndEnter records the offered types, each XdndPosition gets an accepting
 * XdndStatus, and XdndDrop queues the wanted types the drag offers. fetchNext then converts
 * XdndSelection one type at a time. Each SelectionNotify stores the data under its target name and
 * asks for the next type, until an empty queue sends XdndFinished. offered_ and received_ are read
 * by callers under mutex_, while source_, pending_ and dropTime_ change only in event handling.
 */
#include "drop_target.h"

#include "test_window.h"

#include <cstdlib>

namespace {

// Version number stored in the XdndAware property that announces this window as a drop target.
constexpr uint32_t xdndVersion = 5;
// Bit 0 of XdndEnter's second data word: when set, the source lists its types in its XdndTypeList
// property instead of the message's three slots.
constexpr uint32_t moreThanThreeTypes = 1;
// Bit 0 of the flag word in XdndStatus and XdndFinished, meaning the target accepts the drop.
constexpr uint32_t acceptsDrop = 1;

xcb_atom_t intern(xcb_connection_t *c, const char *name)
{
    return test_window::atom(c, name);
}

} // namespace

DropTarget::DropTarget(QList<QByteArray> wantedTypes) : wanted_(std::move(wantedTypes))
{
    connection_ = xcb_connect(nullptr, nullptr);
    window_ = test_window::create(connection_, "droptarget", "DropTarget", XCB_EVENT_MASK_PROPERTY_CHANGE, 700, 300);
    // XdndAware holds a single 32-bit atom-typed value, the version; the flush sends it before the
    // event thread starts reading.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, intern(connection_, "XdndAware"), XCB_ATOM_ATOM, 32, 1,
                        &xdndVersion);
    xcb_flush(connection_);
    // Created last, after all setup on connection_, because its callback uses connection_ and
    // window_ from then on.
    events_ = std::make_unique<test_window::EventThread>(connection_, [this](xcb_generic_event_t *event) { handle(event); });
}

DropTarget::~DropTarget()
{
    // The thread is stopped before the connection it reads from is closed; the reverse order would
    // leave it reading a freed connection.
    events_.reset();
    xcb_disconnect(connection_);
}

QPoint DropTarget::centre() const
{
    // A connection of the caller's own: this one belongs to the serving thread.
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The midpoint is taken from the window's own size and then translated to root coordinates.
    // Example: a 700x300 window placed at 100,50 gives 450,200. A failed reply leaves the null
    // QPoint 0,0.
    auto *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window_), nullptr);
    QPoint centre;
    if (geometry) {
        auto *moved = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window_, root, int16_t(geometry->width / 2), int16_t(geometry->height / 2)), nullptr);
        if (moved)
            centre = QPoint(moved->dst_x, moved->dst_y);
        std::free(moved);
    }
    std::free(geometry);
    xcb_disconnect(c);
    return centre;
}

QList<QByteArray> DropTarget::offeredTypes() const
{
    std::lock_guard lock(mutex_);
    return offered_;
}

QMap<QByteArray, QByteArray> DropTarget::received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

void DropTarget::handle(xcb_generic_event_t *event)
{
    // The top bit of response_type marks events sent with SendEvent; masking it lets those match
    // the same types.
    const auto type = event->response_type & ~0x80;
    if (type == XCB_CLIENT_MESSAGE) {
        handleMessage(reinterpret_cast<xcb_client_message_event_t *>(event));
    } else if (type == XCB_SELECTION_NOTIFY) {
        const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
        // A None property means the source could not convert to this target; the type is still
        // recorded, with empty data, so the queue moves on.
        const QByteArray data =
            notify->property != XCB_NONE ? test_window::takeProperty(connection_, window_, notify->property) : QByteArray();
        {
            std::lock_guard lock(mutex_);
            // Keyed by type name; a repeated target overwrites the earlier data.
            received_.insert(atomName(notify->target), data);
        }
        fetchNext();
    }
}

void DropTarget::handleMessage(const xcb_client_message_event_t *message)
{
    const uint32_t *data = message->data.data32;
    // Types are compared by name, which costs one server round trip per message.
    const QByteArray kind = atomName(message->type);
    if (kind == "XdndEnter") {
        // data[0] of every Xdnd message is the source window that reply addresses.
        source_ = data[0];
        QList<xcb_atom_t> types;
        if (data[1] & moreThanThreeTypes) {
            auto *list = xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 0, source_, intern(connection_, "XdndTypeList"), XCB_ATOM_ATOM, 0, 1024), nullptr);
            if (list) {
                const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(list));
                // The value length is in bytes, so dividing by the atom size gives the count.
                // Example: 12 bytes give 3 atoms.
                types = QList<xcb_atom_t>(atoms, atoms + xcb_get_property_value_length(list) / int(sizeof(xcb_atom_t)));
            }
            std::free(list);
        } else {
            // Without the flag, the types sit in data[2] to data[4], with None in unused slots.
            for (int i = 2; i < 5; ++i) {
                if (data[i] != XCB_NONE)
                    types.append(data[i]);
            }
        }
        QList<QByteArray> names;
        for (xcb_atom_t t : types)
            names.append(atomName(t));
        std::lock_guard lock(mutex_);
        // Replaced on each enter, so a later drag never shows an earlier one's types.
        offered_ = names;
    } else if (kind == "XdndPosition") {
        source_ = data[0];
        // Accepted as a copy, with no rectangle to stay quiet in: every move sends a position.
        reply(intern(connection_, "XdndStatus"), {window_, acceptsDrop, 0, 0, intern(connection_, "XdndActionCopy")});
        ++positions_;
    } else if (kind == "XdndDrop") {
        source_ = data[0];
        // The drop's time stamp, used for every selection conversion of this drop.
        dropTime_ = data[2];
        // pending_ follows wanted_'s order and skips unoffered types. Example: wanted
        // text/uri-list and text/plain against offered text/plain queues only text/plain.
        const QList<QByteArray> offered = offeredTypes();
        pending_.clear();
        for (const QByteArray &type : wanted_) {
            if (offered.contains(type))
                pending_.append(type);
        }
        fetchNext();
    }
}

// Asks the source for the next wanted type, or ends the drop when all have come.
void DropTarget::fetchNext()
{
    // A SelectionNotify arriving with no drop under way stops here.
    if (source_ == XCB_NONE)
        return;
    if (pending_.isEmpty()) {
        reply(intern(connection_, "XdndFinished"), {window_, acceptsDrop, intern(connection_, "XdndActionCopy"), 0, 0});
        // Clearing source_ makes any later stray notify stop at the guard above.
        source_ = XCB_NONE;
        finished_ = true;
        return;
    }
    const QByteArray type = pending_.takeFirst();
    // Only one conversion is outstanding at a time, so the single DROP_TARGET_DATA property is
    // read before the next request reuses it.
    xcb_convert_selection(connection_, window_, intern(connection_, "XdndSelection"), intern(connection_, type),
                          intern(connection_, "DROP_TARGET_DATA"), dropTime_);
    xcb_flush(connection_);
}

void DropTarget::reply(xcb_atom_t type, const uint32_t (&data)[5])
{
    // Zero-initialised so the unused fields go out as zeros.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = source_;
    message.type = type;
    for (int i = 0; i < 5; ++i)
        message.data.data32[i] = data[i];
    // An empty event mask with propagate off delivers the event to the client that created
    // source_.
    xcb_send_event(connection_, 0, source_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(connection_);
}

QByteArray DropTarget::atomName(xcb_atom_t atom) const
{
    auto *reply = xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr);
    // A failed lookup gives an empty name.
    const QByteArray name = reply ? QByteArray(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply)) : QByteArray();
    std::free(reply);
    return name;
}
