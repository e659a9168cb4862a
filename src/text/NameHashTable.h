// Name tables: a string-keyed hash table with fixed buckets and its two uses, names to integer
// codes and sheet keys to value-text tables.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Fatal.h"

/// Bucket count of a name table created without a size.
inline constexpr uint32_t kDefaultHashBuckets = 1031;

/// The bucket of name in a table of `buckets` buckets. The step added per byte halves each
/// time the following byte (the terminating NUL after the last) is odd, so that names that
/// differ only near their end still spread; bytes count as signed.
uint32_t NameHash(QByteArrayView name, uint32_t buckets);

/// A string-keyed table with a fixed number of chained buckets. Names compare byte for byte
/// (case-sensitive); the newest entry of a bucket is found first. Inserting a name that is
/// already present is a broken script and ends the program with `overlapMessage`.
template <typename Value>
class NameHashTable {
public:
    struct Entry {
        QByteArray name;  ///< own copy of the key
        Value value;
        std::unique_ptr<Entry> next;
    };

    explicit NameHashTable(uint32_t buckets, const char* overlapMessage)
        : buckets_(buckets == 0 ? 1 : buckets), overlapMessage_(overlapMessage) {}
    virtual ~NameHashTable() {
        // Chains are unlinked one entry at a time, so a long chain cannot exhaust the stack.
        for (std::unique_ptr<Entry>& head : buckets_) {
            while (head != nullptr) {
                head = std::move(head->next);
            }
        }
    }
    NameHashTable(const NameHashTable&) = delete;
    NameHashTable& operator=(const NameHashTable&) = delete;

    uint32_t BucketCount() const { return static_cast<uint32_t>(buckets_.size()); }

    void Insert(QByteArrayView name, Value value) {
        if (Lookup(name) != nullptr) {
            FatalError(QString::fromLatin1(overlapMessage_));
        }
        std::unique_ptr<Entry>& head = buckets_[NameHash(name, BucketCount())];
        auto entry = std::make_unique<Entry>(Entry{name.toByteArray(), value, std::move(head)});
        head = std::move(entry);
    }

    /// The entry of name, or nullptr.
    const Entry* Lookup(QByteArrayView name) const {
        for (const Entry* entry = buckets_[NameHash(name, BucketCount())].get(); entry != nullptr;
             entry = entry->next.get()) {
            if (QByteArrayView(entry->name) == name) {
                return entry;
            }
        }
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<Entry>> buckets_;
    const char* overlapMessage_;
};

/// Name table with integer values: script names to codes, colour names to colour values.
class NameIndex : public NameHashTable<int64_t> {
public:
    explicit NameIndex(uint32_t buckets = kDefaultHashBuckets)
        : NameHashTable(buckets, "Overlapped Hash table.") {}
};

struct ValueTextTable;

/// Name table from a "sheet#code" key to a value-text table (not owned; see ValueTextCache).
class ValueTableIndex : public NameHashTable<const ValueTextTable*> {
public:
    explicit ValueTableIndex(uint32_t buckets = kDefaultHashBuckets)
        : NameHashTable(buckets, "Overlapped Hash2 table.") {}
};
