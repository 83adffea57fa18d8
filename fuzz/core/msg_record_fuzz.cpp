// Feeds arbitrary bytes to the channel record reader: every record it accepts must write back to
// bytes that read as the same record, and it must never read past the buffer or its caps.
#include "core/msg.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    murex::ArchiveLimits limits;
    limits.maxText = 4096;
    limits.maxRecord = 16384;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        CMsg msg;
        const MsgReadResult r = ReadMsgRecord(rest, msg, limits);
        if (r.state != murex::Archive::State::Ok) break;
        if (r.consumed == 0 || r.consumed > rest.size()) std::abort();
        CMsg again;
        if (ReadMsgRecord(WriteMsgRecord(msg), again, limits).state != murex::Archive::State::Ok)
            std::abort();
        if (!(static_cast<const MsgFields&>(again) == msg)) {
            // NaN never gets here (it is refused), so only a real difference fails.
            std::abort();
        }
        rest.remove_prefix(r.consumed);
    }
    return 0;
}
