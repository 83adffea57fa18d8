// A flat hash index from texts to slot numbers of an array that holds the records: one table of
// small entries (the text's hash and the slot), open addressing with linear probing. Several slots
// may share a text or a hash; every search checks the record itself through a match function, so
// the index never holds a text. A search touches the records only where the hash is equal, which
// keeps a lookup to one or two cache lines of the table however many records there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class SlotIndex {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    static std::uint32_t HashOf(std::string_view text);

    void Insert(std::uint32_t hash, std::uint32_t slot);
    // Removes the entry of slot under hash; nothing when there is none.
    void Erase(std::uint32_t hash, std::uint32_t slot);
    // The entry of slot under hash now names newSlot (the record moved).
    void Move(std::uint32_t hash, std::uint32_t slot, std::uint32_t newSlot);
    // The lowest slot under hash that match accepts; kNone when none.
    template <typename Match> std::uint32_t FindFirst(std::uint32_t hash, Match match) const;
    // Starts loading the table entries a search of hash reads first, so that the loads of several
    // searches overlap instead of following one another.
    void Prefetch(std::uint32_t hash) const
    {
        __builtin_prefetch(table_.data() + Home(hash));
    }
    // Removes every entry; the table keeps its size for the next records.
    void Clear();
    std::size_t size() const { return used_; }

private:
    static constexpr std::size_t kFirstSize = 16;
    struct Entry {
        std::uint32_t hash = 0;
        std::uint32_t slot = kNone;  // kNone: empty
    };
    std::size_t Home(std::uint32_t hash) const { return hash & (table_.size() - 1); }
    std::size_t Next(std::size_t at) const { return (at + 1) & (table_.size() - 1); }
    // The position of slot's entry under hash; table_.size() when there is none.
    std::size_t Locate(std::uint32_t hash, std::uint32_t slot) const;
    void Grow();

    std::vector<Entry> table_ = std::vector<Entry>(kFirstSize);  // a power of two in size, at most half full
    std::size_t used_ = 0;
};

template <typename Match> std::uint32_t SlotIndex::FindFirst(std::uint32_t hash, Match match) const
{
    std::uint32_t first = kNone;
    for (std::size_t at = Home(hash); table_[at].slot != kNone; at = Next(at)) {
        const Entry& e = table_[at];
        if (e.hash == hash && e.slot < first && match(e.slot)) first = e.slot;
    }
    return first;
}
