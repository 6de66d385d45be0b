/*
 * Keeps highlighted results in a hash keyed by grammar and code. A deque records insertion order,
 * so the oldest key can be evicted, and weight_ is the running sum of entry weights, kept in step
 * with the hash on every insert and removal.
 */
#include "core/highlight/highlight_cache.h"

#include <QHashFunctions>

HighlightCache::HighlightCache(int capacity, qsizetype budget) : capacity_(std::max(1, capacity)), budget_(budget) {}

void HighlightCache::insert(const Key &key, HighlightedCodePtr value)
{
    if (!value)
        return;
    // Replacing a key first removes its old weight and its place in the order, so the new value
    // counts as the newest.
    if (const auto found = entries_.constFind(key); found != entries_.cend()) {
        weight_ -= found.value()->weight();
        std::erase(order_, key);
        entries_.erase(found);
    }
    while (entries_.size() >= capacity_)
        removeOldest();
    weight_ += value->weight();
    entries_.insert(key, std::move(value));
    order_.push_back(key);
    // The entry just inserted is always kept, even when it alone exceeds the budget.
    while (weight_ > budget_ && entries_.size() > 1)
        removeOldest();
}

void HighlightCache::removeOldest()
{
    const auto found = entries_.constFind(order_.front());
    weight_ -= found.value()->weight();
    entries_.erase(found);
    order_.pop_front();
}

size_t qHash(const HighlightCache::Key &key, size_t seed)
{
    return qHashMulti(seed, key.grammarId, key.code);
}
