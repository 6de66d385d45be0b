#pragma once

#include "core/highlight/highlighted_code.h"

#include <QHash>
#include <QString>

#include <deque>
#include <memory>

using HighlightedCodePtr = std::shared_ptr<const HighlightedCode>;
Q_DECLARE_METATYPE(HighlightedCodePtr)

// Highlighted code by grammar and code. Holds at most `capacity` entries: before an insert into
// a full cache the oldest inserted entry goes. It also drops oldest entries while the code and
// runs it holds weigh more than `budget` bytes, so a few huge clips cannot pin hundreds of MiB.
class HighlightCache
{
public:
    struct Key
    {
        QString grammarId;
        QString code;
        bool operator==(const Key &) const = default;
    };

    explicit HighlightCache(int capacity = 128, qsizetype budget = 32 * 1024 * 1024);

    HighlightedCodePtr find(const Key &key) const { return entries_.value(key); }
    void insert(const Key &key, HighlightedCodePtr value);
    int size() const { return int(entries_.size()); }
    qsizetype weight() const { return weight_; }

private:
    void removeOldest();

    int capacity_;
    qsizetype budget_;
    qsizetype weight_ = 0;
    QHash<Key, HighlightedCodePtr> entries_;
    std::deque<Key> order_; // oldest first
};

size_t qHash(const HighlightCache::Key &key, size_t seed = 0);
