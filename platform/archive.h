// The channel encoding of records: little-endian 32-bit integers, texts with a 1-, 3- or 7-byte
// length prefix, and dates as a 32-bit status followed by the 8-byte double. One Archive either
// stores (appends to its own buffer) or loads (reads from a buffer it does not own), so a record's
// serialize routine is written once for both directions with the io() calls.
//
// Loading never blocks and never trusts a length: when the buffer ends early the archive reports
// NeedMore, and a length beyond its cap or a date that is not a number is Bad. A UTF-16 text is
// converted to CP932, a character without a CP932 form becoming '?'. After the first failure every
// further read fails too and changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ole_date.h"

namespace murex {

struct ArchiveLimits {
    std::size_t maxText = 1u << 20;    // bytes of one text (and of its UTF-16 form)
    std::size_t maxRecord = 2u << 20;  // bytes of one record, counted from where loading began
};

class Archive {
public:
    enum class State { Ok, NeedMore, Bad };

    // An archive that stores into its own buffer.
    Archive();
    // An archive that loads from data; with measureOnly, texts are checked and skipped without
    // being copied, which tells cheaply whether a whole record has arrived.
    explicit Archive(std::string_view data, ArchiveLimits limits = {}, bool measureOnly = false);

    bool isStoring() const { return storing_; }
    State state() const { return state_; }
    bool ok() const { return state_ == State::Ok; }
    // Bytes read so far (loading) or written (storing).
    std::size_t position() const { return storing_ ? out_.size() : pos_; }
    const std::string& bytes() const { return out_; }
    std::string takeBytes() { return std::move(out_); }

    // One field in the archive's direction: written when storing, read into the argument when loading.
    void io(std::int32_t& value);
    void io(std::string& text);
    void io(OleDate& date);

    void writeInt32(std::int32_t value);
    void writeText(std::string_view text);
    void writeDate(const OleDate& date);

    bool readInt32(std::int32_t& value);
    bool readText(std::string& text);
    bool readDate(OleDate& date);

private:
    bool take(std::size_t count, std::string_view& out);
    bool readLength(std::uint64_t& length);
    bool fail(State state);

    bool storing_;
    bool measureOnly_ = false;
    State state_ = State::Ok;
    std::string out_;
    std::string_view in_;
    std::size_t pos_ = 0;
    ArchiveLimits limits_;
};

}  // namespace murex
