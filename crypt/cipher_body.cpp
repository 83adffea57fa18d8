/*
 * Turns compressed data into a complete cipher file, body first and trailer last, and back again.
 * Enciphering has to build the trailer before the body, because the block lengths come from the
 * trailer's first bytes; deciphering finds the trailer by its size from the end of the file and
 * derives the same lengths from the same bytes. Both directions hand over their output only when
 * the block pass is Done.
 */
#include "crypt/cipher_body.h"

#include "core/utility.h"
#include "crypt/compress_file.h"

#include <optional>
#include <utility>

namespace {

// The trailer, its block-length stream and the body before it: pass(stream, body) runs the block pass
// over the bodyBytes the body will hold.
template <typename Pass>
BlockPassResult encipher(CUtility& util, std::size_t bodyBytes, const TrailerFields& fields,
                         std::string_view userE, std::string_view prefixE, const TrailerKeys& keys,
                         std::string& file, Pass pass)
{
    const auto trailer = BuildTrailer(util, fields, userE, prefixE, keys);
    if (!trailer) return BlockPassResult::Failed;
    const auto stream = BlockLengthStream(util.m_cipher, *trailer, userE, keys.n);
    if (!stream) return BlockPassResult::Failed;
    std::string body;
    // Room for body and trailer together, so that appending the trailer need not move the body.
    body.reserve(bodyBytes + trailer->size());
    const BlockPassResult result = pass(*stream, body);
    // After a cancel or failure the partial body is dropped and file keeps what it held.
    if (result == BlockPassResult::Done) {
        body += *trailer;
        file = std::move(body);
    }
    return result;
}

// The body's length in bytes and its block-length stream; nullopt when the trailer does not fit.
std::optional<std::pair<std::size_t, std::string>> bodyStream(CCipher& cipher, std::string_view file,
                                                              const TrailerInfo& info, std::string_view userE,
                                                              std::string_view n)
{
    // The sign is tested before the cast, since a negative size would turn into a huge unsigned
    // number.
    if (info.size <= 0 || static_cast<std::size_t>(info.size) > file.size()) return std::nullopt;
    const std::size_t bodyBytes = file.size() - static_cast<std::size_t>(info.size);
    // This needs the userE used for enciphering: another exponent gives another stream, and the
    // blocks would be cut in the wrong places.
    auto stream = BlockLengthStream(cipher, file.substr(bodyBytes), userE, n);
    if (!stream) return std::nullopt;
    return std::make_pair(bodyBytes, std::move(*stream));
}

}  // namespace

BlockPassResult EncipherHex(CUtility& util, std::string_view hex, const TrailerFields& fields,
                            std::string_view userE, std::string_view prefixE, const TrailerKeys& keys,
                            const BlockPassProgress& progress, std::string& file)
{
    return encipher(util, hex.size() / 2, fields, userE, prefixE, keys, file,
                    [&](std::string_view stream, std::string& body) {
                        return RunBlockPass(util.m_cipher, hex, hex.size(), stream, userE, keys.n, body,
                                            progress);
                    });
}

BlockPassResult EncipherBytes(CUtility& util, std::string_view compressed, const TrailerFields& fields,
                              std::string_view userE, std::string_view prefixE, const TrailerKeys& keys,
                              const BlockPassProgress& progress, std::string& file)
{
    return encipher(util, compressed.size(), fields, userE, prefixE, keys, file,
                    [&](std::string_view stream, std::string& body) {
                        // Twice the byte count is the hex length EncipherHex passes, which keeps
                        // the progress interval and percents equal.
                        return RunBytePass(util.m_cipher, compressed, 2 * compressed.size(), stream, userE,
                                           keys.n, body, progress);
                    });
}

BlockPassResult DecipherBody(CCipher& cipher, std::string_view file, std::string_view fileHex,
                             const TrailerInfo& info, std::string_view userE, std::string_view n,
                             const BlockPassProgress& progress, std::string& compressed)
{
    // The body's end in fileHex is computed from a byte count in file, so the two lengths must
    // agree.
    if (fileHex.size() != 2 * file.size()) return BlockPassResult::Failed;
    const auto body = bodyStream(cipher, file, info, userE, n);
    if (!body) return BlockPassResult::Failed;
    std::string out;
    // The total is the whole file, so the trailer counts as already done: with a 1000-byte file
    // and a 300-byte trailer, 1400 of 2000 hex characters remain at the start and the percent
    // counts up from 30.
    const BlockPassResult result = RunBlockPass(cipher, fileHex.substr(0, 2 * body->first), fileHex.size(),
                                                body->second, userE, n, out, progress);
    if (result == BlockPassResult::Done) compressed = std::move(out);
    return result;
}

BlockPassResult DecipherBodyBytes(CCipher& cipher, std::string_view file, const TrailerInfo& info,
                                  std::string_view userE, std::string_view n,
                                  const BlockPassProgress& progress, std::string& compressed)
{
    const auto body = bodyStream(cipher, file, info, userE, n);
    if (!body) return BlockPassResult::Failed;
    std::string out;
    const BlockPassResult result = RunBytePass(cipher, file.substr(0, body->first), 2 * file.size(),
                                               body->second, userE, n, out, progress);
    if (result == BlockPassResult::Done) compressed = std::move(out);
    return result;
}

std::optional<std::string> DecryptedBytes(CCipher& cipher, std::string_view file, std::string_view p,
                                          std::string_view q, const TrailerKeys& keys, std::string_view userE,
                                          std::string_view userD)
{
    TrailerInfo info;
    if (ReadTrailer(cipher, file, p, q, keys, info) != TrailerStatus::Ok) return std::nullopt;
    // The check text must decipher to userD itself, so it has to be stored that way when the file
    // is made. A failed read gives nullopt, which also compares unequal. The block pass compares
    // its output with nothing, so a wrong password is turned away here, before the body is
    // processed.
    if (ReadCheckText(cipher, file, info, userD, keys.n) != userD) return std::nullopt;
    std::string compressed;
    // The empty progress function is never called, so the pass cannot end as Cancelled here.
    if (DecipherBodyBytes(cipher, file, info, userE, keys.n, {}, compressed) != BlockPassResult::Done)
        return std::nullopt;
    return DecompressBytes(compressed);
}
