/*
 * Fills the key constants either from the built-in values or from the profile, where each missing
 * setting falls back to its own default.
 */
#include "core/key_constants.h"

#include "platform/profile.h"

KeyConstants KeyConstants::Defaults()
{
    // The values are assigned by position, so they must keep the order in which the struct
    // declares its members.
    return {kDefaultKeyP,     kDefaultKeyQ,         kDefaultKeyN,
            kDefaultUserSalt, kDefaultUserFileSalt, kDefaultBuiltinPhrase, kDefaultChatPass};
}

KeyConstants KeyConstants::FromProfile(const murex::Profile& profile)
{
    const auto text = [&](const char* name, const char* def) {
        return profile.readString("Settings", name, def);
    };
    return {text("key_p", kDefaultKeyP),
            text("key_q", kDefaultKeyQ),
            text("key_n", kDefaultKeyN),
            text("key_salt", kDefaultUserSalt),
            text("key_salt_file", kDefaultUserFileSalt),
            text("builtin_phrase", kDefaultBuiltinPhrase),
            text("chat_pass", kDefaultChatPass)};
}
