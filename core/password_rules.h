// The checks a new password and its hint must pass before a key is derived from them, in the order
// the password dialogs make them. Lengths count CP932 bytes, as the key derivation sees them.
#pragma once

#include <cstddef>
#include <string>

class QString;

inline constexpr std::size_t kMinPasswordBytes = 8;
inline constexpr std::size_t kMaxHintBytes = 256;

struct PasswordVerdict {
    enum class Field { None, Password, Hint, Reentry };

    bool ok = true;
    std::string message;  // CP932, for a box with an OK button and no icon
    Field focus = Field::None;
    std::string password, hint;  // the CP932 texts, when ok
};

PasswordVerdict CheckNewPassword(const QString& password, const QString& reentry, const QString& hint);

// The message for a password longer than the key derivation takes (CP932).
std::string PasswordTooLongMessage();
