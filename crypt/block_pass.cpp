#include "crypt/block_pass.h"

#include "crypt/cipher_file.h"

#include <algorithm>

std::size_t ProgressInterval(std::size_t totalHex)
{
    return totalHex / 1000 > 1 ? totalHex / 1000 : 1;
}

int ProgressPercent(std::size_t totalHex, std::size_t remaining)
{
    if (totalHex == 0) return 0;
    return static_cast<int>(static_cast<double>(totalHex - remaining) / static_cast<double>(totalHex) *
                            100.0);
}

BlockPassResult RunBlockPass(CCipher& cipher, std::string_view hex, std::size_t totalHex,
                             std::string_view stream, std::string_view e, std::string_view n,
                             std::string& out, const BlockPassProgress& progress)
{
    if (stream.size() != kStreamChars || hex.size() % 2 != 0 || hex.size() > totalHex)
        return BlockPassResult::Failed;
    const std::size_t interval = ProgressInterval(totalHex);
    out.reserve(out.size() + hex.size() / 2);
    std::size_t position = 0, block = 0, j = 0;
    while (position < hex.size()) {
        ++block;
        ++j;
        if (block % interval == 0 && progress && progress(ProgressPercent(totalHex, hex.size() - position)))
            return BlockPassResult::Cancelled;
        const int v = HexDigitValue(stream[j]);
        if (j > 198) j = 0;  // S[0] never sets a length: the next block reads S[1]
        if (v < 0) return BlockPassResult::Failed;
        const std::size_t length =
            std::min<std::size_t>(200 - 2 * static_cast<std::size_t>(v), hex.size() - position);
        if (cipher.HeboCipherBin(e, n, hex.substr(position, length), out) != 0) return BlockPassResult::Failed;
        position += length;
    }
    return BlockPassResult::Done;
}
