// Feeds outside text to the cipher object and the number reader and checks the round trips:
//   byte 0 selects the operation, the rest is split at '|' into its arguments.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <veilcode/veilcode.h>

namespace {

// Cuts at the first parts - 1 bars only, so the last piece keeps any later ones: "a|b|c|d" in 3
// parts gives "a", "b" and "c|d". Missing pieces come back empty, which lets callers index all
// parts unchecked. The views point into the input.
std::vector<std::string_view> Split(std::string_view text, size_t parts)
{
    std::vector<std::string_view> out;
    while (out.size() + 1 < parts) {
        size_t bar = text.find('|');
        if (bar == std::string_view::npos) break;
        out.push_back(text.substr(0, bar));
        text.remove_prefix(bar + 1);
    }
    out.push_back(text);
    while (out.size() < parts)
        out.emplace_back();
    return out;
}

void Check(bool ok)
{
    if (!ok) std::abort();
}

// Accepted text must be exactly what Bin2CharHex writes for the decoded bytes; a negative result
// counts as a refusal and ends the run.
void FuzzHex(std::string_view hex)
{
    CCipher cipher;
    std::string bytes;
    int rc = cipher.CharHex2Bin(bytes, hex);
    if (rc < 0) return;
    std::string back;
    cipher.Bin2CharHex(back, bytes);
    Check(static_cast<size_t>(rc) == bytes.size() && back == hex);
}

void FuzzNumber(std::string_view text, uint16_t radix)
{
    CQBigNumber x;
    if (x.FromDisplay(text, radix) != 0) return;
    // Checked for all radices, before those outside 2 to 16 drop out of the round trip.
    Check(x.GetStatus() == 0);
    if (radix < 2 || radix > 16) return;
    std::string shown = x.ToDisplay(radix);
    CQBigNumber y;
    // Compares the two renderings, not the input, so text spelled differently from ToDisplay's
    // output still passes.
    Check(y.FromDisplay(shown, radix) == 0 && y.ToDisplay(radix) == shown);
}

void FuzzScramble(std::string_view key1, std::string_view key2, std::string_view hex)
{
    CCipher cipher;
    std::string once;
    if (cipher.HeboCipher(key1, key2, hex, once) != 0) return;
    std::string twice;
    Check(once.size() == hex.size());
    // A second pass with the same keys must undo the first.
    Check(cipher.HeboCipher(key1, key2, once, twice) == 0 && twice == hex);
}

void FuzzBlock(std::string_view e, std::string_view n, std::string_view hex)
{
    CCipher cipher;
    std::string out;
    if (cipher.Cipher_(e, n, hex, out) != 0) return;
    Check(out.size() <= 200 && out.size() % 2 == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A static initializer runs once, so the silent handler is installed on the first input and
    // stays for the process.
    static const bool quiet = [] {
        veilcode::SetMessageHandler([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    // Two bytes are the minimum because data[1] is read and the rest starts at offset 2; exactly
    // two leave it empty.
    if (size < 2 || size > 2048) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    switch (data[0] % 4) {
    case 0:
        FuzzHex(rest);
        break;
    case 1:
        // Gives 0 to 19, so radices outside 2 to 16 reach FromDisplay too.
        FuzzNumber(rest, static_cast<uint16_t>(data[1] % 20));
        break;
    case 2: {
        auto args = Split(rest, 3);
        FuzzScramble(args[0], args[1], args[2]);
        break;
    }
    default: {
        auto args = Split(rest, 3);
        FuzzBlock(args[0], args[1], args[2]);
        break;
    }
    }
    return 0;
}
