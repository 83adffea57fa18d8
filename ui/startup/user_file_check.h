// The login's check of a user file: reads its trailer with the built-in pair, the hint with the
// prefix pair, and with a password derives the document's user pair from the file's random prefix
// and compares the check text with it.
#pragma once

#include <cstddef>
#include <string>

class CMurexDoc;

enum class UserFileStatus {
    CannotOpen,     // missing, unreadable or far larger than any user file
    NotUserFile,    // does not end in FF 1F
    OuterDamaged,   // the outer lengths, the second-key text or the prefix do not read
    InnerDamaged,   // the inner lengths or the hint do not read
    HintRead,       // read without a password
    WrongPassword,  // the check text does not match the password
    Accepted,
};

struct UserFileCheck {
    UserFileStatus status = UserFileStatus::CannotOpen;
    std::string hint;  // set from HintRead on
};

// The largest user file read; a real one holds a user name and its trailer.
inline constexpr std::size_t kMaxUserFileBytes = 64u << 10;

// The user file of a user in the data folder (its name in the file system's encoding).
std::string UserFilePath(const std::string& cp932User);
// The folder of a user in the data folder; empty when the name has no file-system form.
std::string UserFolderPath(const std::string& cp932User);

// With password null only the hint is read. A password replaces the document's user e and d with the
// pair derived from the file's prefix and the password, as the document's key table expects.
UserFileCheck CheckUserFileAt(CMurexDoc& doc, const std::string& path, const std::string* password);
