// A whole cipher file from the hex text of compressed data, and the compressed data back from one:
// the trailer, the block-length stream it gives and the block pass, without files or threads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "crypt/block_pass.h"
#include "crypt/cipher_file.h"

class CUtility;

// file receives body and trailer. Failed when a trailer field or a cipher step fails.
BlockPassResult EncipherHex(CUtility& util, std::string_view hex, const TrailerFields& fields,
                            std::string_view userE, std::string_view prefixE, const TrailerKeys& keys,
                            const BlockPassProgress& progress, std::string& file);
// The same from the compressed data itself, with no hex text (the file is the same).
BlockPassResult EncipherBytes(CUtility& util, std::string_view compressed, const TrailerFields& fields,
                              std::string_view userE, std::string_view prefixE, const TrailerKeys& keys,
                              const BlockPassProgress& progress, std::string& file);

// The compressed data of file, whose trailer info has been read and whose password gave userE.
// fileHex is the whole file as hex text (it sets the progress). Failed on any inconsistency.
BlockPassResult DecipherBody(CCipher& cipher, std::string_view file, std::string_view fileHex,
                             const TrailerInfo& info, std::string_view userE, std::string_view n,
                             const BlockPassProgress& progress, std::string& compressed);
// The same read from the file's bytes, with no hex text (the progress is the same).
BlockPassResult DecipherBodyBytes(CCipher& cipher, std::string_view file, const TrailerInfo& info,
                                  std::string_view userE, std::string_view n,
                                  const BlockPassProgress& progress, std::string& compressed);

// What file gives back when read as a decryption with the password of the user pair (userE, userD) reads
// it: the trailer, the check text, the body and the compression layers; nullopt when any of them fails.
std::optional<std::string> DecryptedBytes(CCipher& cipher, std::string_view file, std::string_view p,
                                          std::string_view q, const TrailerKeys& keys, std::string_view userE,
                                          std::string_view userD);
