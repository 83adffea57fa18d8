// Feeds arbitrary bytes to the box-file reader. Whatever it reads must survive being written and read
// again unchanged (after the first pass has normalised dates to six decimals and line breaks in
// one-line fields to blanks).
#include "core/box_file.h"

#include <cstdint>
#include <cstdlib>

namespace {
bool sameLists(const CMsgItemList& a, const CMsgItemList& b)
{
    if (a.size() != b.size()) return false;
    auto j = b.begin();
    for (const auto& item : a)
        if (!(static_cast<const MsgFields&>(item) == *j++)) return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMsgItemList first, second, third;
    ReadBoxRecords(std::string_view(reinterpret_cast<const char*>(data), size), first);
    if (ReadBoxRecords(WriteBoxRecords(first), second) != BOXREAD_END) std::abort();
    if (ReadBoxRecords(WriteBoxRecords(second), third) != BOXREAD_END) std::abort();
    if (!sameLists(second, third) || second.size() != first.size()) std::abort();
    return 0;
}
