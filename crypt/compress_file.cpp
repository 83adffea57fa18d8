#include "crypt/compress_file.h"

#include <packlet/packlet.h>

#include "platform/atomic_file.h"

namespace {

using Coder = long (QCompress::*)(uint8_t*, const uint8_t*, long);

const uint8_t* bytesOf(std::string_view data)
{
    return reinterpret_cast<const uint8_t*>(data.data());
}

// One coder step: its output when it gains, the input when it does not, nullopt when it refuses.
std::optional<std::string> codeLayer(QCompress& codec, Coder coder, std::string input)
{
    std::string out(input.size(), '\0');
    const long size = (codec.*coder)(reinterpret_cast<uint8_t*>(out.data()), bytesOf(input),
                                     static_cast<long>(input.size()));
    if (size < 0) return std::nullopt;
    if (size == 0) return input;
    if (static_cast<std::size_t>(size) > out.size()) return std::nullopt;
    out.resize(static_cast<std::size_t>(size));
    return out;
}

// Undoes one layer when data begins with the compressed-buffer header.
std::optional<std::string> decodeLayer(QCompress& codec, std::string data)
{
    const long size = static_cast<long>(data.size());
    if (!codec.IsPacklet(bytesOf(data), size)) return data;
    const long length = codec.GetSrcLength(bytesOf(data), size);
    if (length < 0 || static_cast<std::size_t>(length) > kMaxCryptPlainBytes) return std::nullopt;
    std::string out(static_cast<std::size_t>(length), '\0');
    const long written =
        codec.AutoDeCompress(reinterpret_cast<uint8_t*>(out.data()), length, bytesOf(data), size);
    if (written != length) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> CompressBytes(std::string_view source)
{
    if (source.empty() || source.size() > kMaxCryptPlainBytes) return std::nullopt;
    QCompress codec;
    auto step = codeLayer(codec, &QCompress::QHuffman, std::string(source));
    if (!step) return std::nullopt;
    return codeLayer(codec, &QCompress::QSlide, std::move(*step));
}

std::optional<std::string> DecompressBytes(std::string_view data)
{
    QCompress codec;
    auto outer = decodeLayer(codec, std::string(data));
    if (!outer) return std::nullopt;
    return decodeLayer(codec, std::move(*outer));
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
