#include "crypt/compress_file.h"

#include <packlet/packlet.h>

#include <cstdint>
#include <memory>

#include "platform/atomic_file.h"

namespace {

using Coder = long (QCompress::*)(uint8_t*, const uint8_t*, long);

constexpr char kBufferMagic[] = "QSCo";  // the first four bytes of every compressed buffer

const uint8_t* bytesOf(std::string_view data)
{
    return reinterpret_cast<const uint8_t*>(data.data());
}

// Room for a coder's or a decoder's output, left unfilled: the coder writes the bytes it reports, so
// pages it never reaches are never touched.
struct Scratch {
    std::unique_ptr<uint8_t[]> bytes;
    std::size_t size = 0;

    uint8_t* allocate(std::size_t n)
    {
        bytes = std::make_unique_for_overwrite<uint8_t[]>(n);
        size = n;
        return bytes.get();
    }
    std::string_view view() const { return {reinterpret_cast<const char*>(bytes.get()), size}; }
};

// One coder step over data: true when the coder gains (out then holds its buffer), false when it does not;
// nullopt when it refuses the data.
std::optional<bool> codeLayer(QCompress& codec, Coder coder, std::string_view data, Scratch& out)
{
    Scratch coded;
    const long size =
        (codec.*coder)(coded.allocate(data.size()), bytesOf(data), static_cast<long>(data.size()));
    if (size < 0 || static_cast<std::size_t>(size) > data.size()) return std::nullopt;
    if (size == 0) return false;
    coded.size = static_cast<std::size_t>(size);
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

// Undoes one layer when data begins with the compressed-buffer header: true when it did, into the buffer
// room(length) gives; false when data is no layer; nullopt when the layer is damaged.
template <typename Room> std::optional<bool> decodeLayer(QCompress& codec, std::string_view data, Room room)
{
    const long size = static_cast<long>(data.size());
    if (!codec.IsPacklet(bytesOf(data), size)) return false;
    const long length = codec.GetSrcLength(bytesOf(data), size);
    if (length < 0 || static_cast<std::size_t>(length) > kMaxCryptPlainBytes) return std::nullopt;
    uint8_t* to = room(static_cast<std::size_t>(length));
    if (codec.AutoDeCompress(to, length, bytesOf(data), size) != length) return std::nullopt;
    return true;
}

}  // namespace

std::optional<std::string> CompressBytes(std::string_view source)
{
    if (source.empty() || source.size() > kMaxCryptPlainBytes) return std::nullopt;
    QCompress codec;
    std::string_view data = source;  // the source or the last layer, held in layer
    Scratch layer;
    int layers = 0;
    for (const Coder coder : {&QCompress::QHuffman, &QCompress::QSlide}) {
        Scratch coded;
        const auto gained = codeLayer(codec, coder, data, coded);
        if (!gained) return std::nullopt;
        if (*gained) {
            layer = std::move(coded);
            data = layer.view();
            ++layers;
        }
    }
    std::string result(data);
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
    // The outer layer's data is read once more, so it stays in scratch room; the inner one is the result.
    Scratch outer;
    const auto first = decodeLayer(codec, data, [&outer](std::size_t n) { return outer.allocate(n); });
    if (!first) return std::nullopt;
    if (!*first) return std::string(data);
    std::string inner;
    const auto second = decodeLayer(codec, outer.view(), [&inner](std::size_t n) {
        inner.resize(n);
        return reinterpret_cast<uint8_t*>(inner.data());
    });
    if (!second) return std::nullopt;
    return *second ? std::move(inner) : std::string(outer.view());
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
