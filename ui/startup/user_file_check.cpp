/*
 * Finds a user's file from the CP932 name and checks it in stages, each setting the status to
 * return if the next one fails. The trailer is read first, then the hint is handed out, and with a
 * password the document's user pair is derived and tested against the check text.
 */
#include "ui/startup/user_file_check.h"

#include "core/murex_doc.h"
#include "crypt/cipher_file.h"
#include "platform/app_dir.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"

std::string UserFolderPath(const std::string& cp932User)
{
    const auto name = murex::cp932ToUtf8(cp932User);
    // An empty name is refused too, as it would name no folder of its own.
    if (!name || name->empty()) return {};
    return murex::joinPath(murex::appDataDir(), *name);
}

std::string UserFilePath(const std::string& cp932User)
{
    const std::string folder = UserFolderPath(cp932User);
    // An empty folder is passed on unjoined, and CheckUserFileAt reports the empty path as
    // CannotOpen.
    return folder.empty() ? std::string() : murex::joinPath(folder, "userfile.pdt");
}

UserFileCheck CheckUserFileAt(CMurexDoc& doc, const std::string& path, const std::string* password)
{
    UserFileCheck out;
    std::string file;
    if (path.empty() || !murex::readWholeFile(path, file, kMaxUserFileBytes)) return out;
    const KeyTable& keys = doc.m_szKeys;
    const TrailerKeys trailerKeys{keys[KEY_N], keys[KEY_BUILTIN_E], keys[KEY_BUILTIN_D]};
    CCipher& cipher = doc.m_util.m_cipher;
    TrailerInfo info;
    switch (ReadTrailer(cipher, file, keys[KEY_P], keys[KEY_Q], trailerKeys, info)) {
    case TrailerStatus::NotCipherFile:
        out.status = UserFileStatus::NotUserFile;
        return out;
    case TrailerStatus::OuterDamaged:
        out.status = UserFileStatus::OuterDamaged;
        return out;
    case TrailerStatus::InnerDamaged:
        out.status = UserFileStatus::InnerDamaged;
        return out;
    case TrailerStatus::Ok:
        break;
    }
    out.hint = info.hint;
    out.status = UserFileStatus::HintRead;
    if (!password) return out;
    // A password too long for the key derivation empties the pair and so never matches.
    out.status = UserFileStatus::WrongPassword;
    // SetUserKey has to come before ReadCheckText, which is given the KEY_USER_D it stores. The
    // new pair stays in the document when the result is WrongPassword.
    if (!doc.SetUserKey(*password, info.prefix)) return out;
    const auto check = ReadCheckText(cipher, file, info, doc.m_szKeys[KEY_USER_D], keys[KEY_N]);
    // The check text has to equal the same KEY_USER_D that was used to read it.
    if (check && *check == doc.m_szKeys[KEY_USER_D]) out.status = UserFileStatus::Accepted;
    return out;
}
