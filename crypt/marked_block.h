// The marked text block: an enciphered text inside ordinary text, as a begin line, the Base64 of a
// whole cipher file broken into lines, and an end line. Pure functions build, read and replace a
// block; the window operations put them to work on a text window and the job's work files.
#pragma once

#include <string>
#include <string_view>

#include "core/crypt_settings.h"
#include "core/line_source.h"

class CUtility;

namespace murex {
class PromptService;
}

inline constexpr char kBlockBeginLine[] = "/+++BeginQuillonSoftHushvaultVersion3+++/";
inline constexpr char kBlockEndLine[] = "/+++EndQuillonSoftHushvaultVersion3+++/";
// The largest file these operations read and the most Base64 text a reader collects.
inline constexpr std::size_t kMaxBlockFileBytes = 64u << 20;

// A window whose text the block operations read and replace.
class MarkedTextWindow : public LineSource {
public:
    virtual void SetWindowText(const std::string& text) = 0;
};

// Begin line, CR LF CR LF, the Base64 of cipherBytes with CR LF after every width characters,
// CR LF CR LF, end line, CR LF.
std::string MakeMarkedBlock(const CUtility& util, std::string_view cipherBytes, int width);

enum class CipherTextStatus { Found, NoLines, NoEnd };
// The Base64 text between the first begin line and the next end line, lines trimmed and joined.
// An end line before any begin line gives Found with the empty text.
CipherTextStatus ExtractCipherText(const LineSource& lines, std::string& out);

// The lines of a text file's bytes (LF ends a line, a CR before it is dropped), each followed by CR LF.
std::string TextWithCrLf(std::string_view bytes);

enum class ReplaceOutcome { Replaced, NoBegin, NoEnd };
// The text with its first block replaced by plain: the lines before it and after it each followed by
// CR LF. NoBegin gives plain alone; NoEnd gives the lines before the block and plain.
std::string ReplaceFirstBlock(std::string_view text, std::string_view plain,
                              ReplaceOutcome* outcome = nullptr);

// The Base64 text of the window's block, or the empty text with a message when there is none.
std::string GetCipherText(const LineSource& lines, murex::PromptService* prompts);

// Makes the cipher file at cipherPath the window's text as a marked block (also in out) and deletes
// the file. When it cannot be read, a message and the window keeps its text.
void EncryptToMarkedBlock(MarkedTextWindow& window, const std::string& cipherPath, int width,
                          std::string& out, CUtility& util, murex::PromptService* prompts);
// Replaces the window's first block by the deciphered file at plainPath, then shreds that file.
void DecryptMarkedBlock(MarkedTextWindow& window, const std::string& plainPath, const std::string& tempPath,
                        CUtility& util, murex::PromptService* prompts);
// Writes the window's text to tempPath, replaces its first block there by plain, makes the result
// the window's text and shreds tempPath.
void SmartDecryptBlock(MarkedTextWindow& window, std::string_view plain, const std::string& tempPath,
                       CUtility& util, murex::PromptService* prompts);
