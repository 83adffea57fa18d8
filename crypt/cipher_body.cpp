#include "crypt/cipher_body.h"

#include "core/utility.h"
#include "crypt/compress_file.h"

BlockPassResult EncipherHex(CUtility& util, std::string_view hex, const TrailerFields& fields,
                            std::string_view userE, std::string_view prefixE, const TrailerKeys& keys,
                            const BlockPassProgress& progress, std::string& file)
{
    const auto trailer = BuildTrailer(util, fields, userE, prefixE, keys);
    if (!trailer) return BlockPassResult::Failed;
    const auto stream = BlockLengthStream(util.m_cipher, *trailer, userE, keys.n);
    if (!stream) return BlockPassResult::Failed;
    std::string body;
    body.reserve(hex.size() / 2 + trailer->size());
    const BlockPassResult result =
        RunBlockPass(util.m_cipher, hex, hex.size(), *stream, userE, keys.n, body, progress);
    if (result == BlockPassResult::Done) {
        body += *trailer;
        file = std::move(body);
    }
    return result;
}

BlockPassResult DecipherBody(CCipher& cipher, std::string_view file, std::string_view fileHex,
                             const TrailerInfo& info, std::string_view userE, std::string_view n,
                             const BlockPassProgress& progress, std::string& compressed)
{
    if (fileHex.size() != 2 * file.size() || info.size <= 0 ||
        static_cast<std::size_t>(info.size) > file.size())
        return BlockPassResult::Failed;
    const std::size_t bodyBytes = file.size() - static_cast<std::size_t>(info.size);
    const auto stream = BlockLengthStream(cipher, file.substr(bodyBytes), userE, n);
    if (!stream) return BlockPassResult::Failed;
    std::string out;
    const BlockPassResult result = RunBlockPass(cipher, fileHex.substr(0, 2 * bodyBytes), fileHex.size(),
                                                *stream, userE, n, out, progress);
    if (result == BlockPassResult::Done) compressed = std::move(out);
    return result;
}

bool DecryptsBackTo(CCipher& cipher, std::string_view file, std::string_view p, std::string_view q,
                    const TrailerKeys& keys, std::string_view userE, std::string_view userD,
                    std::string_view plain)
{
    TrailerInfo info;
    if (ReadTrailer(cipher, file, p, q, keys, info) != TrailerStatus::Ok) return false;
    if (ReadCheckText(cipher, file, info, userD, keys.n) != userD) return false;
    std::string hex, compressed;
    cipher.Bin2CharHex(hex, file);
    if (DecipherBody(cipher, file, hex, info, userE, keys.n, {}, compressed) != BlockPassResult::Done)
        return false;
    return DecompressBytes(compressed) == plain;
}
