// The document's key table: decimal texts of the system's key numbers, in fixed slots.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

class CCipher;
struct KeyConstants;

enum KeySlot : int {
    KEY_USER_E = 0,
    KEY_USER_D = 1,
    KEY_N = 2,
    KEY_P = 3,
    KEY_Q = 4,
    KEY_BUILTIN_E = 9,
    KEY_BUILTIN_D = 10,
};
inline constexpr int kKeySlots = 11;
using KeyTable = std::array<std::string, kKeySlots>;

struct KeyPair {
    std::string e, d;
};

// e = Char2E(p, q, text), d = E2D_(p, q, e); nullopt when either check mask is not 0.
std::optional<KeyPair> DeriveKeyPair(CCipher& cipher, std::string_view p, std::string_view q,
                                     std::string_view text);

// The key pair of a password behind a salt or random prefix: DeriveKeyPair of prefix followed by
// password. nullopt when the password is longer than kMaxPasswordBytes or a derivation fails. The
// document's user key, a job's session key and every password try derive their pair here.
std::optional<KeyPair> DerivePasswordKeyPair(CCipher& cipher, std::string_view p, std::string_view q,
                                             std::string_view prefix, std::string_view password);

// The system's part of the table: n, p, q and the built-in pair derived from the built-in phrase (its
// slots stay empty when the derivation fails).
KeyTable SystemKeyTable(CCipher& cipher, const KeyConstants& constants);
