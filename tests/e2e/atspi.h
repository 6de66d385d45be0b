#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QProcess>
#include <QString>

#include <functional>
#include <optional>

// A screen reader's view of the desktop: starts the accessibility bus on the session bus and
// finds, reads and presses the controls of running apps through AT-SPI. Like a screen reader it
// follows the keyboard focus, which is how it reaches dialogs: Qt 6.4 lists only a window's
// first item among its children, not the popups drawn over it.
class AtSpi : public QObject
{
    Q_OBJECT
public:
    struct Node
    {
        QString service;
        QDBusObjectPath path;
    };

    AtSpi();
    ~AtSpi() override;

    // Whether the accessibility bus runs and this client is connected to it.
    bool isConnected() const { return bus_.isConnected(); }

    QList<Node> children(const Node &node) const;
    QString name(const Node &node) const;
    QString description(const Node &node) const;
    bool isShowing(const Node &node) const;
    // Runs the node's first action (a button's press).
    bool press(const Node &node) const;

    std::optional<Node> parent(const Node &node) const;

    // The first showing node with the name: below the desktop, else around the focused control.
    std::optional<Node> findShowing(const QString &name) const;
    // The first showing node with the name below the node (e.g. a button of one panel).
    std::optional<Node> findShowingIn(const Node &within, const QString &name) const;

private slots:
    void stateChanged(const QDBusMessage &message);

private:
    std::optional<Node> find(const Node &from, const std::function<bool(const Node &)> &test, int depth) const;
    QVariant property(const Node &node, const char *name) const;

    QProcess launcher_;
    std::optional<Node> focused_;
    QDBusConnection bus_{QString()};
};
