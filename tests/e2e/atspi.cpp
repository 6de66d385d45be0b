/*
 * Talks to the AT-SPI accessibility bus over D-Bus. The constructor starts the bus launcher, polls
 * the session bus for the accessibility bus address, opens a named connection to it and subscribes
 * to focus changes, which stateChanged records in focused_. Each query builds a QDBusInterface on
 * bus_ for a node's service and path. find walks GetChildren depth first, and findShowing searches
 * from the desktop root, then around the last focused node through parent. If no address arrives
 * within 10 s, bus_ stays unconnected and isConnected() reports false.
 */
#include "atspi.h"

#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QThread>

namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
// A bit index into the first 32-bit word of the state set returned by GetState.
constexpr int stateShowing = 25; // ATSPI_STATE_SHOWING

// Mirrors the D-Bus (so) struct, a bus name plus an object path. The operators below let QtDBus
// marshal and demarshal it.
struct Reference
{
    QString service;
    QDBusObjectPath path;
};

QDBusArgument &operator<<(QDBusArgument &argument, const Reference &reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Reference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(Reference)

AtSpi::AtSpi()
{
    // Both registrations must come before any call whose reply holds these types, such as
    // GetChildren's list of references.
    qDBusRegisterMetaType<Reference>();
    qDBusRegisterMetaType<QList<Reference>>();
    launcher_.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")});
    // The launcher may not have registered org.a11y.Bus yet, so GetAddress is retried every 50 ms
    // for up to 10 s.
    QDeadlineTimer deadline(10000);
    QString address;
    while (!deadline.hasExpired()) {
        QDBusInterface busInfo(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"));
        const QDBusReply<QString> reply = busInfo.call(QStringLiteral("GetAddress"));
        if (reply.isValid() && !reply.value().isEmpty()) {
            address = reply.value();
            break;
        }
        QThread::msleep(50);
    }
    if (address.isEmpty())
        return;
    // Named, so the destructor can drop the same connection by that name.
    bus_ = QDBusConnection::connectToBus(address, QStringLiteral("copyloom-test-atspi"));
    // Apps send focus changes only once someone has asked for them.
    bus_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"), this,
                 SLOT(stateChanged(QDBusMessage)));
    QDBusInterface registry(QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
                            QStringLiteral("org.a11y.atspi.Registry"), bus_);
    registry.call(QStringLiteral("RegisterEvent"), QStringLiteral("object:state-changed:focused"));
}

void AtSpi::stateChanged(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    // The first argument names the state and the second is 1 when it was gained. Losing focus
    // leaves focused_ pointing at the last focused node.
    if (args.size() >= 2 && args[0].toString() == QLatin1String("focused") && args[1].toInt() == 1)
        focused_ = Node{message.service(), QDBusObjectPath(message.path())};
}

AtSpi::~AtSpi()
{
    // Dropped before the launcher is terminated.
    QDBusConnection::disconnectFromBus(QStringLiteral("copyloom-test-atspi"));
    launcher_.terminate();
    launcher_.waitForFinished(3000);
}

QList<AtSpi::Node> AtSpi::children(const Node &node) const
{
    QDBusInterface face(node.service, node.path.path(), accessibleInterface, bus_);
    const QDBusReply<QList<Reference>> reply = face.call(QStringLiteral("GetChildren"));
    QList<Node> nodes;
    // An invalid reply, for example from a node that has gone, gives an empty list, so find treats
    // the node as a leaf.
    if (reply.isValid()) {
        for (const Reference &child : reply.value())
            nodes.append({child.service, child.path});
    }
    return nodes;
}

QVariant AtSpi::property(const Node &node, const char *name) const
{
    QDBusInterface face(node.service, node.path.path(), QStringLiteral("org.freedesktop.DBus.Properties"), bus_);
    // Properties.Get wraps the value in a QDBusVariant, which is unwrapped here; any failure gives
    // a null QVariant.
    const QDBusReply<QDBusVariant> reply = face.call(QStringLiteral("Get"), accessibleInterface, QString::fromLatin1(name));
    return reply.isValid() ? reply.value().variant() : QVariant();
}

QString AtSpi::name(const Node &node) const
{
    return property(node, "Name").toString();
}

QString AtSpi::description(const Node &node) const
{
    return property(node, "Description").toString();
}

bool AtSpi::isShowing(const Node &node) const
{
    QDBusInterface face(node.service, node.path.path(), accessibleInterface, bus_);
    const QDBusReply<QList<uint>> reply = face.call(QStringLiteral("GetState"));
    // GetState returns two 32-bit words, and state 25 lies in the first, as mask 1 << 25 =
    // 0x02000000. A reply of any other length counts as not showing.
    return reply.isValid() && reply.value().size() == 2 && (reply.value()[0] & (1u << stateShowing));
}

bool AtSpi::press(const Node &node) const
{
    QDBusInterface face(node.service, node.path.path(), QStringLiteral("org.a11y.atspi.Action"), bus_);
    const QDBusReply<bool> reply = face.call(QStringLiteral("DoAction"), 0);
    return reply.isValid() && reply.value();
}

std::optional<AtSpi::Node> AtSpi::find(const Node &from, const std::function<bool(const Node &)> &test, int depth) const
{
    // Depth first and in order: each child is tested before its own subtree and before its later
    // siblings. The depth cap of 40 bounds the recursion.
    if (depth > 40)
        return std::nullopt;
    for (const Node &child : children(from)) {
        if (test(child))
            return child;
        if (auto found = find(child, test, depth + 1))
            return found;
    }
    return std::nullopt;
}

std::optional<AtSpi::Node> AtSpi::parent(const Node &node) const
{
    const QVariant value = property(node, "Parent");
    // Parent arrives as a QDBusArgument holding a reference; any other value means there is no
    // parent to return.
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    Reference reference;
    value.value<QDBusArgument>() >> reference;
    // The AT-SPI null path marks the top of the tree.
    if (reference.path.path().isEmpty() || reference.path.path() == QLatin1String("/org/a11y/atspi/null"))
        return std::nullopt;
    return Node{reference.service, reference.path};
}

std::optional<AtSpi::Node> AtSpi::findShowing(const QString &wanted) const
{
    const auto matches = [&](const Node &node) { return name(node) == wanted && isShowing(node); };
    const Node desktop{QStringLiteral("org.a11y.atspi.Registry"), QDBusObjectPath("/org/a11y/atspi/accessible/root")};
    if (auto found = find(desktop, matches, 0))
        return found;
    // Around the focus: the focused control, then below each of its ancestors in turn.
    std::optional<Node> around = focused_;
    // Up to 12 levels: the focused node, then its parent, and so on. Each is tested itself and
    // then searched below, which reaches dialogs that the desktop walk cannot.
    for (int level = 0; around && level < 12; ++level, around = parent(*around)) {
        if (matches(*around))
            return around;
        if (auto found = find(*around, matches, 0))
            return found;
    }
    return std::nullopt;
}

std::optional<AtSpi::Node> AtSpi::findShowingIn(const Node &within, const QString &wanted) const
{
    // Only the subtree is searched; within itself is never tested.
    return find(within, [&](const Node &node) { return name(node) == wanted && isShowing(node); }, 0);
}
