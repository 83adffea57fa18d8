// The cipher of chat lines: a line's bytes as hex, scrambled with a key derived from the chat
// password and the system's numbers p, q and n. The same password reads a line back; another one
// reads other bytes without failing. Texts are CP932 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/key_constants.h"

class CCipher;

// A line is at most 100 bytes (its cipher text 200 hex characters); a password 1 to
// kMaxKeyTextBytes bytes, the most the key derivation takes.
inline constexpr std::size_t kMaxChatLineBytes = 100;
inline constexpr std::size_t kMaxChatCipherChars = 2 * kMaxChatLineBytes;
inline constexpr std::size_t kMaxChatPasswordBytes = kMaxKeyTextBytes;

enum class ChatCheck { Ok, LineTooLong, EmptyPassword, PasswordTooLong, CipherFailed };

struct ChatNumbers {
    std::string p, q, n;
};

// Checks a line and a password before anything is sent.
ChatCheck CheckChatInput(std::string_view line, std::string_view password);

// The cipher text of line (upper-case hex, as long as the line's hex); the check result tells why
// there is none.
ChatCheck EncipherChatLine(CCipher& cipher, const ChatNumbers& numbers, std::string_view password,
                           std::string_view line, std::string& cipherOut);

// The text of a received cipher text; false when it is not upper-case hex of even length and at
// most kMaxChatCipherChars, or the password cannot make a key (the caller shows a marker then).
bool DecipherChatLine(CCipher& cipher, const ChatNumbers& numbers, std::string_view password,
                      std::string_view cipherText, std::string& textOut);

// What the log shows for a line that cannot be read.
std::string UnreadableChatLine();

// The message for a refused check (CP932).
std::string ChatCheckMessage(ChatCheck check);
