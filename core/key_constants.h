// The key numbers and salts of this build. Every instance must use the same values, so each is a
// Settings value with a built-in default; enciphered data does not interoperate with other builds.
#pragma once

#include <cstddef>
#include <string>

namespace murex {
class Profile;
}

// p is the smallest prime above 3 * 2^196 and q the smallest prime above 5 * 2^195, so n = p * q is
// a 395-bit number: a 64-byte piece enciphers to at most 99 bytes, and phi = (p-1)(q-1) lies well
// inside the cipher library's number range.
inline constexpr char kDefaultKeyP[] = "301300883298560676664117892313967987972913061334273656619061";
inline constexpr char kDefaultKeyQ[] = "251084069415467230553431576928306656644094217778561380516221";
inline constexpr char kDefaultKeyN[] =
    "75651851897077400087575756992275738505753099399293657602588826428367557182303005164464213265598854900259"
    "347757728288481";
inline constexpr char kDefaultUserSalt[] = "57394";       // in front of the password for the user key
inline constexpr char kDefaultUserFileSalt[] = "806245";  // in front of the password for the user file
inline constexpr char kDefaultBuiltinPhrase[] = "plumbirchwoxtenquads";
// The password both fields of a new chat window start from.
inline constexpr char kDefaultChatPass[] = "glimvexu";

// The cipher library turns at most 100 bytes of text into a key, and a salt or random prefix takes up
// to 12 of them: so a password has at most 88 bytes.
inline constexpr std::size_t kMaxKeyTextBytes = 100;
inline constexpr std::size_t kMaxPrefixChars = 12;
inline constexpr std::size_t kMaxPasswordBytes = kMaxKeyTextBytes - kMaxPrefixChars;

struct KeyConstants {
    std::string p, q, n, userSalt, userFileSalt, builtinPhrase, chatPass;

    static KeyConstants FromProfile(const murex::Profile& profile);
    // The built-in values.
    static KeyConstants Defaults();
};
