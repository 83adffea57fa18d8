/*
 * Derives key pairs with the cipher library and fills the system's slots of the key table;
 * password keys take the same path after a length check and a prefix.
 */
#include "core/key_table.h"

#include <veilcode/veilcode.h>

#include "core/key_constants.h"

std::optional<KeyPair> DeriveKeyPair(CCipher& cipher, std::string_view p, std::string_view q,
                                     std::string_view text)
{
    KeyPair pair;
    if (cipher.Char2E(p, q, text, pair.e) != 0 || pair.e.empty()) return std::nullopt;
    // Needs the e just derived, so the order of the two calls is fixed.
    if (cipher.E2D_(p, q, pair.e, pair.d) != 0 || pair.d.empty()) return std::nullopt;
    return pair;
}

std::optional<KeyPair> DerivePasswordKeyPair(CCipher& cipher, std::string_view p, std::string_view q,
                                             std::string_view prefix, std::string_view password)
{
    // Only the password is measured here; the prefix must keep to kMaxPrefixChars for the whole
    // text to fit.
    if (password.size() > kMaxPasswordBytes) return std::nullopt;
    std::string text(prefix);
    text += password;
    return DeriveKeyPair(cipher, p, q, text);
}

KeyTable SystemKeyTable(CCipher& cipher, const KeyConstants& constants)
{
    KeyTable keys;
    keys[KEY_N] = constants.n;
    keys[KEY_P] = constants.p;
    keys[KEY_Q] = constants.q;
    if (const auto pair = DeriveKeyPair(cipher, constants.p, constants.q, constants.builtinPhrase)) {
        keys[KEY_BUILTIN_E] = pair->e;
        keys[KEY_BUILTIN_D] = pair->d;
    }
    return keys;
}
