#include "crypt/compress_file.h"

#include <packlet/packlet.h>

#include <cstdint>

#include "platform/atomic_file.h"

namespace {

using Coder = long (QCompress::*)(uint8_t*, const uint8_t*, long);

constexpr char kBufferMagic[] = "QSCo";  // the first four bytes of every compressed buffer

const uint8_t* bytesOf(std::string_view data)
{
    return reinterpret_cast<const uint8_t*>(data.data());
}

// One coder step over data: true when the coder gains (out then holds its buffer), false when it does not;
// nullopt when it refuses the data.
std::optional<bool> codeLayer(QCompress& codec, Coder coder, std::string_view data, std::string& out)
{
    std::string coded(data.size(), '\0');
    const long size = (codec.*coder)(reinterpret_cast<uint8_t*>(coded.data()), bytesOf(data),
                                     static_cast<long>(data.size()));
    if (size < 0 || static_cast<std::size_t>(size) > coded.size()) return std::nullopt;
    if (size == 0) return false;
    coded.resize(static_cast<std::size_t>(size));
    out = std::move(coded);
    return true;
}

void appendBigEndian(std::string& out, std::uint64_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// A run-length layer holding data as literal runs: it never gains, but every reader of the format undoes
// it. data is at most kMaxCryptPlainBytes, so both lengths fit the header's 32 bits.
std::string storedLayer(QCompress& codec, std::string_view data)
{
    constexpr std::size_t kMaxRun = 255;
    const std::size_t total = QCompress::HeaderSize + data.size() + (data.size() + kMaxRun - 1) / kMaxRun;
    std::string out = kBufferMagic;
    out.reserve(total);
    appendBigEndian(out, static_cast<std::uint16_t>(codec.GetDllVersion()), 2);
    appendBigEndian(out, QCompress::KindRunLength, 2);
    appendBigEndian(out, data.size(), 4);
    appendBigEndian(out, total, 4);
    for (std::size_t at = 0; at < data.size(); at += kMaxRun) {
        const std::string_view run = data.substr(at, kMaxRun);
        out += static_cast<char>(run.size());
        out.append(run);
    }
    return out;
}

// Undoes one layer when data begins with the compressed-buffer header: true with the layer's data in out,
// false when data is no layer; nullopt when the layer is damaged.
std::optional<bool> decodeLayer(QCompress& codec, std::string_view data, std::string& out)
{
    const long size = static_cast<long>(data.size());
    if (!codec.IsPacklet(bytesOf(data), size)) return false;
    const long length = codec.GetSrcLength(bytesOf(data), size);
    if (length < 0 || static_cast<std::size_t>(length) > kMaxCryptPlainBytes) return std::nullopt;
    std::string decoded(static_cast<std::size_t>(length), '\0');
    const long written =
        codec.AutoDeCompress(reinterpret_cast<uint8_t*>(decoded.data()), length, bytesOf(data), size);
    if (written != length) return std::nullopt;
    out = std::move(decoded);
    return true;
}

}  // namespace

std::optional<std::string> CompressBytes(std::string_view source)
{
    if (source.empty() || source.size() > kMaxCryptPlainBytes) return std::nullopt;
    QCompress codec;
    std::string_view data = source;  // the source or the last layer, held in owner
    std::string owner;
    int layers = 0;
    for (const Coder coder : {&QCompress::QHuffman, &QCompress::QSlide}) {
        std::string coded;
        const auto gained = codeLayer(codec, coder, data, coded);
        if (!gained) return std::nullopt;
        if (*gained) {
            owner = std::move(coded);
            data = owner;
            ++layers;
        }
    }
    std::string result = layers > 0 ? std::move(owner) : std::string(source);
    // A reader undoes a layer while the data begins with the header's magic, two at most. A source that
    // begins with it would be taken for a layer of its own, so it goes under exactly two.
    if (codec.IsPacklet(bytesOf(source), static_cast<long>(source.size()))) {
        for (; layers < 2; ++layers)
            result = storedLayer(codec, result);
        if (result.size() > kMaxCryptPlainBytes) return std::nullopt;
    }
    return result;
}

std::optional<std::string> DecompressBytes(std::string_view data)
{
    QCompress codec;
    std::string outer, inner;
    const auto first = decodeLayer(codec, data, outer);
    if (!first) return std::nullopt;
    if (!*first) return std::string(data);
    const auto second = decodeLayer(codec, outer, inner);
    if (!second) return std::nullopt;
    return *second ? std::move(inner) : std::move(outer);
}

namespace {

int transformFile(const std::string& source, const std::string& dest,
                  std::optional<std::string> (*transform)(std::string_view))
{
    std::string input;
    if (!murex::readWholeFile(source, input, kMaxCryptPlainBytes)) return 0;
    const auto output = transform(input);
    if (!output) return 0;
    return murex::replaceFileAtomically(dest, *output, nullptr, 0600) ? 1 : 0;
}

}  // namespace

int CompressFile(const std::string& source, const std::string& dest)
{
    return transformFile(source, dest, &CompressBytes);
}

int DecompressFile(const std::string& source, const std::string& dest)
{
    return transformFile(source, dest, &DecompressBytes);
}
