// The cipher job record: what the worker thread needs for one job, the job modes and result codes,
// and the derivation of the job's user key pair from a password and a random prefix.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/cipher_job_codes.h"
#include "core/key_constants.h"
#include "core/key_table.h"
#include "core/second_key.h"
#include "core/utility.h"
#include "core/window_id.h"

// A user exponent below this is refused as weak.
inline constexpr long long kMinUserExponent = 1000000;
// Random prefixes the encryption prompt tries before it calls a password weak.
inline constexpr int kPrefixTries = 10;

// Whole seconds since the epoch; the job's clock.
using CryptClock = std::function<std::int64_t()>;
// One draw of the thread's C-runtime-compatible generator, 0 to 32767.
using CryptRandom = std::function<int()>;

CryptClock SystemCryptClock();
CryptRandom ThreadCryptRandom();

// The random prefix H: draws random numbers, multiplies them by the span refTime - now in days and
// by factor, and keeps up to six digits of the low 32 bits of the result, as uppercase hex.
std::string MakeRandomPrefix(CCipher& cipher, const CryptRandom& random, int draws, double factor,
                             std::int64_t refTime, std::int64_t now);
// The digit text behind the prefix for a product x (steps 2 to 4 of the prefix).
std::string PrefixDigits(double x);

// True when the decimal text e is at least kMinUserExponent.
bool IsStrongExponent(std::string_view e);
// The longest password that fits behind any random prefix (core/key_constants.h).
inline constexpr std::size_t kMaxCryptPasswordBytes = kMaxPasswordBytes;
// Whether a password fits behind any random prefix.
bool PasswordFits(std::string_view password);

class CFileCrypt {
public:
    explicit CFileCrypt(CryptClock clock = SystemCryptClock(), CryptRandom random = ThreadCryptRandom());

    // Copies the key texts by role from the document's key table.
    void CopyKeys(const KeyTable& keys);

    // Mode 80: draws a three-draw prefix, derives e from it and m_strPassword and, when e is strong,
    // d. False leaves m_szUserD as it was (weak key, failed derivation or a password that is too long).
    bool MakeSessionKey(std::string& prefix);
    enum class KeyOutcome { Ok, Weak, Failed };
    // The same, telling a weak key (or a password that is too long) from a failed derivation.
    KeyOutcome MakeSessionKeyChecked(std::string& prefix);
    // Derives m_szUserE and m_szUserD from prefix followed by password; false on a failed derivation
    // (the fields then stay as they were).
    bool DeriveUserKey(std::string_view prefix, std::string_view password);
    // Mode 10 encryption: up to kPrefixTries two-draw prefixes for the password; true with prefix and
    // the user pair set when one gives a strong e.
    bool SettleEncryptKey(std::string_view password, std::string& prefix);

    WindowId m_hWndNotify = 0;
    WindowId m_hWndTarget = 0;
    std::atomic<std::int32_t> m_nCancel{0};
    std::int32_t m_nDirection = JOBDIR_ENCRYPT;
    std::int32_t m_nMode = JOBMODE_TEXT;
    std::atomic<std::int32_t> m_nResult{JOBRES_NONE};
    std::atomic<std::int32_t> m_nPercent{0};
    std::int32_t m_nTargetKind = 0;
    std::string m_strPassword;
    std::string m_strHint;
    std::string m_strSecondKey = NoSecondKeyText();
    std::string m_szP, m_szQ;
    std::string m_szTrailerE, m_szTrailerD;
    std::string m_szUserE, m_szUserD;
    std::string m_szN;
    CUtility m_util;
    std::int64_t m_timeNow = 0;
    std::int64_t m_timeRef = 0;
    std::string m_strSource;
    std::string m_strDest;
    std::string m_strWork1;
    std::string m_strWork2;

    CryptClock m_clock;
    CryptRandom m_random;
};
