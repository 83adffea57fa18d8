/*
 * Checks a user name in CP932 steps, skipping trail bytes so that a 0x5C inside a double-byte
 * character is not taken for a backslash.
 */
#include "core/user_name.h"

#include "platform/cp932.h"

bool IsSafeUserName(std::string_view name)
{
    if (name.empty() || name.size() > kUserNameMaxBytes || name == "." || name == "..") return false;
    // Must come before the loop, which relies on each lead byte having its trail byte.
    if (!murex::cp932ToUtf8(name)) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (murex::isCp932LeadByte(byte)) {
            ++i;  // the trail byte may be any value, 0x5C included
            continue;
        }
        if (byte < 0x20 || byte == 0x7F || byte == '/' || byte == '\\') return false;
    }
    return true;
}

std::string UnsafeUserNameMessage()
{
    return murex::cp932("ユーザー名には、100バイトまでの文字を使って下さい。\n"
                        "\"/\" や \"\\\"、制御文字、\".\" と \"..\" は使えません。");
}
