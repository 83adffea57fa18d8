#include "core/key_table.h"

#include <veilcode/veilcode.h>

std::optional<KeyPair> DeriveKeyPair(CCipher& cipher, std::string_view p, std::string_view q,
                                     std::string_view text)
{
    KeyPair pair;
    if (cipher.Char2E(p, q, text, pair.e) != 0 || pair.e.empty()) return std::nullopt;
    if (cipher.E2D_(p, q, pair.e, pair.d) != 0 || pair.d.empty()) return std::nullopt;
    return pair;
}
