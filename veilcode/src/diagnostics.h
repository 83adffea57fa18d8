#pragma once

#include <string>

namespace veilcode::detail {

// A diagnostic line of the big numbers on stderr ("Oops status == TRUE in ..." and a line break).
void Diagnose(const char* where);
// A line on stdout (the two remarks of the root search).
void Remark(const char* text);
// A message-box text, handed to the program's message handler.
void ReportMessage(const std::string& text);

// CP932 texts of the library.
// "0で除算しました."
inline constexpr const char kDivideByZeroText[] =
    "0\x82\xc5\x8f\x9c\x8e\x5a\x82\xb5\x82\xdc\x82\xb5\x82\xbd.";
// "おっと(in CCipher::" - the prefix of the coding routines' texts
inline constexpr const char kOopsPrefix[] = "\x82\xa8\x82\xc1\x82\xc6(in CCipher::";

}  // namespace veilcode::detail
