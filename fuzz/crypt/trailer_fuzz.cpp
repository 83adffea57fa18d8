// Feeds arbitrary bytes to the cipher-file reader as a whole file: the trailer, the check text and
// the body pass must refuse damaged input without reading outside it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/key_constants.h"
#include "core/key_table.h"
#include "crypt/cipher_body.h"
#include "crypt/compress_file.h"

namespace {

struct Keys {
    TrailerKeys trailer;
    Keys()
    {
        CCipher cipher;
        const auto pair = DeriveKeyPair(cipher, kDefaultKeyP, kDefaultKeyQ, kDefaultBuiltinPhrase);
        trailer = {kDefaultKeyN, pair ? pair->e : "", pair ? pair->d : ""};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Keys keys;
    static CCipher cipher;
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    IsCryptBytes(cipher, file, keys.trailer.trailerE, keys.trailer.n);
    TrailerInfo info;
    if (ReadTrailer(cipher, file, kDefaultKeyP, kDefaultKeyQ, keys.trailer, info) != TrailerStatus::Ok)
        return 0;
    ReadCheckText(cipher, file, info, info.prefixD, keys.trailer.n);
    std::string hex, compressed, fromBytes;
    cipher.Bin2CharHex(hex, file);
    const BlockPassResult result =
        DecipherBody(cipher, file, hex, info, info.prefixE, keys.trailer.n, {}, compressed);
    // The job reads the body from the file's bytes: the same verdict and the same data.
    if (DecipherBodyBytes(cipher, file, info, info.prefixE, keys.trailer.n, {}, fromBytes) != result ||
        (result == BlockPassResult::Done && fromBytes != compressed))
        __builtin_trap();
    if (result == BlockPassResult::Done) DecompressBytes(compressed);
    return 0;
}
