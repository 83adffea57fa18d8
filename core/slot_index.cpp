/*
 * Keeps the table at most half full, so a probe run always ends at an empty entry. Insert fills
 * the first empty place after the home position, Erase closes the gap it makes, and Grow inserts
 * each entry again because home positions depend on the table size.
 */
#include "core/slot_index.h"

#include <algorithm>
#include <functional>

std::uint32_t SlotIndex::HashOf(std::string_view text)
{
    const std::size_t h = std::hash<std::string_view>{}(text);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

void SlotIndex::Insert(std::uint32_t hash, std::uint32_t slot)
{
    // The ninth entry of a 16-place table gives 2 * 9 > 16, so the table doubles first.
    if (2 * (used_ + 1) > table_.size()) Grow();
    std::size_t at = Home(hash);
    while (table_[at].slot != kNone)
        at = Next(at);
    table_[at] = {hash, slot};
    ++used_;
}

std::size_t SlotIndex::Locate(std::uint32_t hash, std::uint32_t slot) const
{
    for (std::size_t at = Home(hash); table_[at].slot != kNone; at = Next(at))
        if (table_[at].slot == slot && table_[at].hash == hash) return at;
    return table_.size();
}

void SlotIndex::Erase(std::uint32_t hash, std::uint32_t slot)
{
    std::size_t hole = Locate(hash, slot);
    if (hole >= table_.size()) return;
    // Shifts back the entries after the hole that may fill it, so that no search stops early at it.
    for (std::size_t at = Next(hole); table_[at].slot != kNone; at = Next(at)) {
        // With 16 places, a hole at 15 and an entry at 1, home 0 stays, while home 14 moves back
        // into the hole.
        const std::size_t home = Home(table_[at].hash);
        // The entry stays when its home lies cyclically in (hole, at].
        const bool stays = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
        if (stays) continue;
        table_[hole] = table_[at];
        hole = at;
    }
    table_[hole] = {};
    --used_;
}

void SlotIndex::Move(std::uint32_t hash, std::uint32_t slot, std::uint32_t newSlot)
{
    const std::size_t at = Locate(hash, slot);
    if (at < table_.size()) table_[at].slot = newSlot;
}

void SlotIndex::Clear()
{
    if (used_ == 0) return;
    std::fill(table_.begin(), table_.end(), Entry{});
    used_ = 0;
}

void SlotIndex::Grow()
{
    std::vector<Entry> old = std::move(table_);
    table_.assign(2 * old.size(), Entry{});
    // Insert counts the entries again.
    used_ = 0;
    for (const Entry& e : old)
        if (e.slot != kNone) Insert(e.hash, e.slot);
}
