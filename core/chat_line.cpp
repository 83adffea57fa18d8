/*
 * Turns a chat line into cipher text and back, and supplies the messages shown when that is
 * refused. Both directions derive the key afresh through ChatKey() and run HeboCipher over hex
 * text, not raw bytes. The output argument is written only on success, so a failed call leaves the
 * caller's string as it was.
 */
#include "core/chat_line.h"

#include <veilcode/cipher.h>

#include "platform/cp932.h"

namespace {

bool IsUpperHex(std::string_view text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// A password containing a NUL byte passes CheckChatInput() but is refused here, so enciphering
// reports CipherFailed.
bool ChatKey(CCipher& cipher, const ChatNumbers& numbers, std::string_view password, std::string& e)
{
    if (password.empty() || password.size() > kMaxChatPasswordBytes) return false;
    if (password.find('\0') != std::string_view::npos) return false;
    return cipher.Char2E(numbers.p, numbers.q, password, e) == 0 && !e.empty();
}

}  // namespace

// The line is checked first: 101 bytes with an empty password gives LineTooLong.
ChatCheck CheckChatInput(std::string_view line, std::string_view password)
{
    if (line.size() > kMaxChatLineBytes) return ChatCheck::LineTooLong;
    if (password.empty()) return ChatCheck::EmptyPassword;
    if (password.size() > kMaxChatPasswordBytes) return ChatCheck::PasswordTooLong;
    return ChatCheck::Ok;
}

ChatCheck EncipherChatLine(CCipher& cipher, const ChatNumbers& numbers, std::string_view password,
                           std::string_view line, std::string& cipherOut)
{
    if (const ChatCheck check = CheckChatInput(line, password); check != ChatCheck::Ok) return check;
    std::string e;
    if (!ChatKey(cipher, numbers, password, e)) return ChatCheck::CipherFailed;
    std::string hex;
    cipher.Bin2CharHex(hex, line);
    std::string out;
    // An empty line skips the cipher and gives empty cipher text, though its password must still
    // make a key.
    if (!hex.empty() && cipher.HeboCipher(e, numbers.n, hex, out) != 0) return ChatCheck::CipherFailed;
    cipherOut = std::move(out);
    return ChatCheck::Ok;
}

bool DecipherChatLine(CCipher& cipher, const ChatNumbers& numbers, std::string_view password,
                      std::string_view cipherText, std::string& textOut)
{
    // Length is tested before the characters are scanned; 200 characters pass, while 201, an odd
    // count or a lower-case digit fail.
    if (cipherText.size() > kMaxChatCipherChars || cipherText.size() % 2 != 0 || !IsUpperHex(cipherText))
        return false;
    // Empty cipher text is an empty line, accepted without looking at the password.
    if (cipherText.empty()) {
        textOut.clear();
        return true;
    }
    std::string e;
    if (!ChatKey(cipher, numbers, password, e)) return false;
    std::string hex;
    if (cipher.HeboCipher(e, numbers.n, cipherText, hex) != 0) return false;
    std::string bytes;
    if (cipher.CharHex2Bin(bytes, hex) < 0) return false;
    textOut = std::move(bytes);
    return true;
}

std::string UnreadableChatLine()
{
    return murex::cp932("（読めない行を受け取りました）");
}

std::string ChatCheckMessage(ChatCheck check)
{
    // The limits in these texts are literals and do not follow kMaxChatLineBytes or
    // kMaxChatPasswordBytes.
    switch (check) {
    case ChatCheck::LineTooLong:
        return murex::cp932("1回に送れるのは100ﾊﾞｲﾄ（全角50文字）までです。");
    case ChatCheck::EmptyPassword:
        return murex::cp932("ﾁｬｯﾄのﾊﾟｽﾜｰﾄﾞを入力して下さい。");
    case ChatCheck::PasswordTooLong:
        return murex::cp932("ﾁｬｯﾄのﾊﾟｽﾜｰﾄﾞは100ﾊﾞｲﾄまでです。");
    case ChatCheck::CipherFailed:
        return murex::cp932("この行は暗号化できませんでした。");
    case ChatCheck::Ok:
        break;
    }
    return {};
}
