#include "core/state/scope.h"

#include "bridge/engine.h"

namespace state {

Scope::Scope(QObject *parent) : QObject(parent) {}

Scope::~Scope()
{
    dispose();
}

void Scope::dispose()
{
    values_.clear();
    weakValues_.clear();
    while (!creationOrder_.empty())
        creationOrder_.pop_back();
}

Scope &Scope::of(bridge::Engine &engine)
{
    if (auto *existing = engine.findChild<Scope *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    auto *scope = new Scope(&engine);
    // The engine's other children (its database among them) may go first: dispose of the
    // holders while they can still reach them.
    connect(&engine, &QObject::destroyed, scope, &Scope::dispose);
    return *scope;
}

void Scope::store(const std::string &name, std::shared_ptr<void> value, bool weak)
{
    weakValues_.erase(name);
    values_.erase(name);
    if (weak) {
        std::erase_if(weakValues_, [](const auto &entry) { return entry.second.expired(); });
        weakValues_[name] = value;
        return;
    }
    values_[name] = value;
    creationOrder_.push_back(std::move(value));
}

} // namespace state
