/*
 * Turns a password and a random numeric prefix into the job's user key pair. Random draws are
 * multiplied by a time span, the product is cut to a few digits, and the hex of those digits goes
 * with the password and the P and Q texts into DerivePasswordKeyPair. CopyKeys fills P and Q, so
 * it has to run before a derivation.
 */
#include "crypt/file_crypt.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/msvc_rand.h"

CryptClock SystemCryptClock()
{
    return [] {
        return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
    };
}

CryptRandom ThreadCryptRandom()
{
    return [] { return murex::msvcRand(); };
}

std::string PrefixDigits(double x)
{
    // A product whose magnitude reaches 2^63 (or is not a number) has no 64-bit value: it counts as 0.
    constexpr double kTwo63 = 9223372036854775808.0;
    const std::int64_t whole = std::fabs(x) < kTwo63 ? static_cast<std::int64_t>(x) : 0;
    // Only the low 32 bits count, read as signed: 4294967295 becomes -1 and then 1. INT32_MIN has
    // no positive counterpart, so it stays negative and its text -2147483648 ends up as 474836.
    std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
    if (v < 0 && v != INT32_MIN) v = -v;
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    std::string digits(text);
    // A ten-digit number first loses its last digit, then keeps the last six of the nine left:
    // 1234567890 becomes 123456789 and then 456789.
    if (digits.size() > 9) digits.resize(9);
    if (digits.size() > 6) digits = digits.substr(digits.size() - 6);
    return digits;
}

std::string MakeRandomPrefix(CCipher& cipher, const CryptRandom& random, int draws, double factor,
                             std::int64_t refTime, std::int64_t now)
{
    double x = 1.0;
    for (int i = 0; i < draws; ++i)
        x *= static_cast<double>(random());
    // Dividing by 86400 turns seconds into days: 864 seconds elapsed since refTime, with factor
    // 10000000, multiply the draws by -100000. PrefixDigits drops the sign later.
    x *= static_cast<double>(refTime - now) / 86400.0 * factor;
    std::string hex;
    cipher.Bin2CharHex(hex, PrefixDigits(x));
    return hex;
}

bool IsStrongExponent(std::string_view e)
{
    if (e.empty() || e.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const std::size_t lead = e.find_first_not_of('0');
    if (lead == std::string_view::npos) return false;
    e.remove_prefix(lead);
    // With leading zeros gone, eight or more digits already exceed kMinUserExponent. Returning
    // here also keeps the loop below from overflowing on long texts.
    if (e.size() > 7) return true;
    long long value = 0;
    for (const char c : e)
        value = value * 10 + (c - '0');
    return value >= kMinUserExponent;
}

bool PasswordFits(std::string_view password)
{
    return password.size() <= kMaxCryptPasswordBytes;
}

CFileCrypt::CFileCrypt(CryptClock clock, CryptRandom random)
    : m_clock(std::move(clock)), m_random(std::move(random))
{
    m_timeNow = m_clock();
    m_timeRef = m_timeNow;
}

void CFileCrypt::CopyKeys(const KeyTable& keys)
{
    m_szP = keys[KEY_P];
    m_szQ = keys[KEY_Q];
    m_szN = keys[KEY_N];
    m_szTrailerE = keys[KEY_BUILTIN_E];
    m_szTrailerD = keys[KEY_BUILTIN_D];
    m_szUserE = keys[KEY_USER_E];
    m_szUserD = keys[KEY_USER_D];
}

bool CFileCrypt::DeriveUserKey(std::string_view prefix, std::string_view password)
{
    // The prefix is taken as given and the strength of e is not tested here, unlike in the two
    // methods that draw their own prefix.
    const auto pair = DerivePasswordKeyPair(m_util.m_cipher, m_szP, m_szQ, prefix, password);
    if (!pair) return false;
    m_szUserE = pair->e;
    m_szUserD = pair->d;
    return true;
}

bool CFileCrypt::MakeSessionKey(std::string& prefix)
{
    return MakeSessionKeyChecked(prefix) == KeyOutcome::Ok;
}

CFileCrypt::KeyOutcome CFileCrypt::MakeSessionKeyChecked(std::string& prefix)
{
    m_timeNow = m_clock();
    // A password that is too long ends the call before a draw is made or a key field changes.
    if (!PasswordFits(m_strPassword)) return KeyOutcome::Weak;
    const std::string h = MakeRandomPrefix(m_util.m_cipher, m_random, 3, 100000000.0, m_timeRef, m_timeNow);
    const auto pair = DerivePasswordKeyPair(m_util.m_cipher, m_szP, m_szQ, h, m_strPassword);
    if (!pair) return KeyOutcome::Failed;
    m_szUserE = pair->e;  // a weak e stays, d does not change
    if (!IsStrongExponent(pair->e)) return KeyOutcome::Weak;
    m_szUserD = pair->d;
    prefix = h;
    return KeyOutcome::Ok;
}

bool CFileCrypt::SettleEncryptKey(std::string_view password, std::string& prefix)
{
    if (!PasswordFits(password)) return false;
    // Only a weak e leads to another try with a fresh prefix; a failed derivation ends the search
    // at once. The key fields and prefix are written together after the strength test, so a false
    // return leaves them as they were.
    for (int i = 0; i < kPrefixTries; ++i) {
        const std::int64_t now = m_clock();
        const std::string h = MakeRandomPrefix(m_util.m_cipher, m_random, 2, 10000000.0, m_timeRef, now);
        const auto pair = DerivePasswordKeyPair(m_util.m_cipher, m_szP, m_szQ, h, password);
        if (!pair) return false;
        if (!IsStrongExponent(pair->e)) continue;
        m_szUserE = pair->e;
        m_szUserD = pair->d;
        prefix = h;
        return true;
    }
    return false;
}
