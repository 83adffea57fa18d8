/*
 * Cuts a job into blocks of at most 200 hex characters and scrambles them in order until the input
 * is used up, the progress callback stops it or a step fails. The hex and byte entry points share
 * one loop that counts in hex characters, and each gives it a callback that cuts its own input.
 * Finished blocks stay in out after a cancel or failure, so out is usable only on Done.
 */
#include "crypt/block_pass.h"

#include "crypt/cipher_file.h"

#include <algorithm>

namespace {

// The pass over size hex characters: scramble(position, length) handles the block of length characters
// that starts at position and appends its bytes; false fails the pass.
template <typename Scramble>
BlockPassResult runPass(std::size_t size, std::size_t totalHex, std::string_view stream,
                        const BlockPassProgress& progress, Scramble scramble)
{
    // An odd size would split a byte, and a size above totalHex would wrap the unsigned
    // subtraction in ProgressPercent.
    if (stream.size() != kStreamChars || size % 2 != 0 || size > totalHex) return BlockPassResult::Failed;
    const std::size_t interval = ProgressInterval(totalHex);
    std::size_t position = 0, block = 0, j = 0;
    while (position < size) {
        ++block;
        ++j;
        // Asked before the block is scrambled, so the remainder still includes it and the percent
        // stays below 100.
        if (block % interval == 0 && progress && progress(ProgressPercent(totalHex, size - position)))
            return BlockPassResult::Cancelled;
        const int v = HexDigitValue(stream[j]);
        if (j > 198) j = 0;  // S[0] never sets a length: the next block reads S[1]
        if (v < 0) return BlockPassResult::Failed;
        // Digits 0 to F give even lengths from 200 down to 170, so a block holds whole bytes and
        // RunBytePass can halve exactly. With 90 characters left, digit 3 asks for 194 and gets
        // 90.
        const std::size_t length =
            std::min<std::size_t>(200 - 2 * static_cast<std::size_t>(v), size - position);
        if (!scramble(position, length)) return BlockPassResult::Failed;
        position += length;
    }
    return BlockPassResult::Done;
}

}  // namespace

std::size_t ProgressInterval(std::size_t totalHex)
{
    // Counted in blocks though derived from characters: 1,000,000 characters give 1000, anything
    // below 2000 gives 1.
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
    out.reserve(out.size() + hex.size() / 2);
    return runPass(hex.size(), totalHex, stream, progress, [&](std::size_t position, std::size_t length) {
        return cipher.HeboCipherBin(e, n, hex.substr(position, length), out) == 0;
    });
}

BlockPassResult RunBytePass(CCipher& cipher, std::string_view bytes, std::size_t totalHex,
                            std::string_view stream, std::string_view e, std::string_view n, std::string& out,
                            const BlockPassProgress& progress)
{
    out.reserve(out.size() + bytes.size());
    return runPass(2 * bytes.size(), totalHex, stream, progress,
                   [&](std::size_t position, std::size_t length) {
                       return cipher.HeboCipherBytes(e, n, bytes.substr(position / 2, length / 2), out) == 0;
                   });
}
