#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace bridge {
class Engine;
}

// Per-engine state: one Scope per engine holds the engine's state holders by name.
//
// Adding a holder takes a few lines, declared once (usually in a providers.h of its feature):
//
//   // value holder, made on first read and kept (and destroyed) with the scope
//   inline const state::Provider<MyService> myServiceProvider{"myServiceProvider", [](state::Scope &s) {
//       return std::make_shared<MyService>(s.get(clipboardDaoProvider));
//   }};
//   // settable holder with a default; Settable<T> emits valueChanged when set to another value
//   inline const auto monitoringStateProvider = state::settable<bool>("monitoringStateProvider", false);
//   // keyed family: one holder per argument, dropped once nobody holds its shared_ptr
//   inline const state::Family<Thing, QString> thingProvider{"thingProvider",
//       [](state::Scope &s, const QString &key) { return std::make_shared<Thing>(key); }};
//
// Reading: scope.get(myServiceProvider), scope.get(thingProvider, key). An auto-disposed holder
// (Provider with autoDispose, every Family) lives only while a reader keeps the returned pointer.
// A holder that watches another reads it in its factory and connects to its signals (see the
// list holders in data/local/providers.cpp); disposal work goes into the holder's destructor.
// Holders are destroyed in the reverse order of their creation, dependents first. QObject holders
// handed to QML must stay in C++ ownership (QQmlEngine::setObjectOwnership).
namespace state {

class Scope;

// A pointer that does not own its object: for objects the engine or Qt owns.
template <typename T>
std::shared_ptr<T> unowned(T *value)
{
    return std::shared_ptr<T>(value, [](T *) {});
}

template <typename T>
struct Provider
{
    const char *name;
    std::function<std::shared_ptr<T>(Scope &)> create;
    bool autoDispose = false;
};

template <typename T, typename Arg>
struct Family
{
    const char *name;
    std::function<std::shared_ptr<T>(Scope &, const Arg &)> create;
    // Turns an argument into the text that tells holders apart; QString arguments need none.
    std::function<QString(const Arg &)> key = nullptr;
};

// The error of reading a holder that must be overridden but was not.
class MissingOverride : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

class Scope : public QObject
{
    Q_OBJECT
public:
    explicit Scope(QObject *parent = nullptr);
    ~Scope() override;

    // The scope of an engine, made as a child of the engine on first use.
    static Scope &of(bridge::Engine &engine);

    template <typename T>
    std::shared_ptr<T> get(const Provider<T> &provider)
    {
        const std::string name = provider.name;
        if (auto it = values_.find(name); it != values_.end())
            return std::static_pointer_cast<T>(it->second);
        if (auto it = weakValues_.find(name); it != weakValues_.end()) {
            if (auto alive = it->second.lock())
                return std::static_pointer_cast<T>(alive);
        }
        std::shared_ptr<T> made = provider.create(*this);
        store(name, made, provider.autoDispose);
        return made;
    }

    template <typename T, typename Arg>
    std::shared_ptr<T> get(const Family<T, Arg> &family, const Arg &arg)
    {
        QString key;
        if constexpr (std::is_convertible_v<Arg, QString>) {
            key = family.key ? family.key(arg) : QString(arg);
        } else {
            key = family.key(arg);
        }
        const std::string name = std::string(family.name) + '\x1f' + key.toStdString();
        if (auto it = weakValues_.find(name); it != weakValues_.end()) {
            if (auto alive = it->second.lock())
                return std::static_pointer_cast<T>(alive);
        }
        std::shared_ptr<T> made = family.create(*this, arg);
        store(name, made, true);
        return made;
    }

    // Replaces a holder's value in this scope; must come before the first read.
    template <typename T>
    void override(const Provider<T> &provider, std::shared_ptr<T> value)
    {
        store(provider.name, std::move(value), false);
    }
    // Overrides with an object owned elsewhere (for example by the engine).
    template <typename T>
    void overrideUnowned(const Provider<T> &provider, T *value)
    {
        override(provider, unowned(value));
    }

    // Destroys every holder, dependents first; the scope is empty afterwards.
    void dispose();

    // Drops a kept holder so that the next read makes it anew.
    template <typename T>
    void reset(const Provider<T> &provider)
    {
        values_.erase(provider.name);
        weakValues_.erase(provider.name);
    }

private:
    void store(const std::string &name, std::shared_ptr<void> value, bool weak);

    std::unordered_map<std::string, std::shared_ptr<void>> values_;
    std::unordered_map<std::string, std::weak_ptr<void>> weakValues_;
    // Kept holders in creation order, so that they are destroyed dependents first.
    std::vector<std::shared_ptr<void>> creationOrder_;
};

// A settable holder's value: set by code, observed through valueChanged.
class SettableBase : public QObject
{
    Q_OBJECT
signals:
    void valueChanged();
};

template <typename T>
class Settable : public SettableBase
{
public:
    explicit Settable(T initial) : value_(std::move(initial)) {}
    const T &value() const { return value_; }
    void set(T value)
    {
        if (value == value_)
            return;
        value_ = std::move(value);
        emit valueChanged();
    }

private:
    T value_;
};

template <typename T>
Provider<Settable<T>> settable(const char *name, T initial)
{
    return {name, [initial](Scope &) { return std::make_shared<Settable<T>>(initial); }};
}

} // namespace state
