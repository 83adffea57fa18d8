// The canned-phrase file "mrx_bot.pdt": the twelve button captions, one a line (CP932, CR LF),
// then "EOF". Only the first twelve lines are read; a line "EOF" among them gives no caption.
#pragma once

#include <array>
#include <optional>
#include <string>

inline constexpr int kPhraseCount = 12;
// The most of the file that is read: twelve captions of any sensible length.
inline constexpr std::size_t kMaxPhraseFileBytes = 1u << 20;

using PhraseTexts = std::array<std::string, kPhraseCount>;
using PhraseCaptions = std::array<std::optional<std::string>, kPhraseCount>;

// The captions a new phrase file holds, and the bar's own captions for buttons without a line.
const PhraseTexts& DefaultPhrases();
const PhraseTexts& TemplateCaptions();

enum class PhraseLoad { Read, Created, Unreadable };

// Reads the captions: one per button for each of the first twelve lines that is not "EOF". A
// missing file is first created with the defaults, nine empty lines and "EOF". A file that exists
// but cannot be read is left alone (Unreadable, no captions).
PhraseLoad LoadPhrases(const std::string& path, PhraseCaptions& captions);
// Replaces the file atomically with the twelve texts and "EOF", each line ended by CR LF.
bool SavePhrases(const std::string& path, const PhraseTexts& texts);
