/*
 * Wraps cipher bytes as a marked Base64 block and finds, reads or replaces such a block in text.
 * Reading and replacing both go line by line and compare trimmed lines with the two marker lines,
 * so blanks around a marker do not matter. The window operations move data through work files: a
 * cipher file becomes the window's text, or a deciphered file takes the place of the first block
 * in it. Their failures reach the user as messages, which are skipped when no prompt service is
 * given.
 */
#include "crypt/marked_block.h"

#include <unistd.h>

#include <vector>

#include "core/utility.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/prompt.h"

namespace {

// The result is a view into line, so the text behind line must outlive it.
std::string_view trimmed(std::string_view line)
{
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const std::size_t first = line.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

// The views point into bytes. A final LF adds no empty line: "a\n" gives one line, "a\n\nb" gives
// three.
std::vector<std::string_view> splitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        std::string_view line = bytes.substr(0, lf);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        // Without this break, lf + 1 would wrap round to 0, nothing would be removed and the loop
        // would never end.
        if (lf == std::string_view::npos) break;
        bytes.remove_prefix(lf + 1);
    }
    return lines;
}

void tell(murex::PromptService* prompts, const char* utf8, murex::PromptIcon icon)
{
    if (prompts) prompts->tell(murex::cp932(utf8), icon);
}

}  // namespace

std::string MakeMarkedBlock(const CUtility& util, std::string_view cipherBytes, int width)
{
    std::string text = kBlockBeginLine;
    text += "\r\n\r\n";
    text += util.InsertLineBreaks(util.Base64Encode(cipherBytes), ClampBlockWidth(width));
    text += "\r\n\r\n";
    text += kBlockEndLine;
    text += "\r\n";
    return text;
}

CipherTextStatus ExtractCipherText(const LineSource& lines, std::string& out)
{
    out.clear();
    const int count = lines.LineCount();
    // Only a negative count means NoLines; a count of 0 skips the loop and gives NoEnd.
    if (count < 0) return CipherTextStatus::NoLines;
    bool inside = false;
    for (int i = 0; i < count; ++i) {
        const std::string line = lines.Line(i);
        const std::string_view text = trimmed(line);
        if (text == kBlockBeginLine) {
            // A further begin line inside the block is skipped, and the text collected so far
            // stays.
            inside = true;
        } else if (text == kBlockEndLine) {
            return CipherTextStatus::Found;
        } else if (inside) {
            // Testing before appending keeps out within kMaxBlockFileBytes. A block that is too
            // long then ends like one without an end line: out is emptied and the status is NoEnd.
            if (out.size() + text.size() > kMaxBlockFileBytes) break;
            out += text;
        }
    }
    out.clear();
    return CipherTextStatus::NoEnd;
}

std::string TextWithCrLf(std::string_view bytes)
{
    const std::vector<std::string_view> lines = splitLines(bytes);
    std::string text;
    text.reserve(bytes.size() + 2 * lines.size());
    for (const std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string ReplaceFirstBlock(std::string_view text, std::string_view plain, ReplaceOutcome* outcome)
{
    // The state only moves forward, so once the first block is over, later marker lines are copied
    // like ordinary text.
    enum { Before, Inside, After } state = Before;
    const std::vector<std::string_view> lines = splitLines(text);
    std::string result;
    result.reserve(text.size() + plain.size() + 2 * lines.size());
    for (const std::string_view line : lines) {
        if (state == Before && trimmed(line) == kBlockBeginLine) {
            // No line break is added after plain, so it has to bring its own or the next line
            // would be joined to it. DecryptMarkedBlock ensures this by passing its text through
            // TextWithCrLf.
            result += plain;
            state = Inside;
        } else if (state == Inside) {
            if (trimmed(line) == kBlockEndLine) state = After;
        } else {
            result += line;
            result += "\r\n";
        }
    }
    const ReplaceOutcome how = state == Before   ? ReplaceOutcome::NoBegin
                               : state == Inside ? ReplaceOutcome::NoEnd
                                                 : ReplaceOutcome::Replaced;
    if (outcome) *outcome = how;
    // Without a begin line, result holds a copy of the whole text; it is dropped and plain alone
    // is returned.
    return how == ReplaceOutcome::NoBegin ? std::string(plain) : result;
}

std::string GetCipherText(const LineSource& lines, murex::PromptService* prompts)
{
    std::string text;
    switch (ExtractCipherText(lines, text)) {
    case CipherTextStatus::NoLines:
        tell(prompts, "暗号ﾃﾞｰﾀがありません", murex::PromptIcon::Warning);
        break;
    case CipherTextStatus::NoEnd:
        tell(prompts, "暗号文では無いか、または暗号文が壊れています", murex::PromptIcon::Warning);
        break;
    case CipherTextStatus::Found:
        break;
    }
    return text;
}

void EncryptToMarkedBlock(MarkedTextWindow& window, const std::string& cipherPath, int width,
                          std::string& out, CUtility& util, murex::PromptService* prompts)
{
    std::string bytes;
    if (!murex::readWholeFile(cipherPath, bytes, kMaxBlockFileBytes)) {
        tell(prompts, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞﾃﾞｰﾀ保存関連のｴﾗｰです(1222)", murex::PromptIcon::Information);
        return;
    }
    // Both out and the window change only after the file has been read, so a read error leaves
    // them untouched.
    out = MakeMarkedBlock(util, bytes, width);
    window.SetWindowText(out);
    ::unlink(cipherPath.c_str());  // it holds only enciphered data
}

void DecryptMarkedBlock(MarkedTextWindow& window, const std::string& plainPath, const std::string& tempPath,
                        CUtility& util, murex::PromptService* prompts)
{
    std::string bytes;
    if (!murex::readWholeFile(plainPath, bytes, kMaxBlockFileBytes)) {
        tell(prompts, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞﾃﾞｰﾀ保存関連のｴﾗｰです。", murex::PromptIcon::Information);
        return;
    }
    SmartDecryptBlock(window, TextWithCrLf(bytes), tempPath, util, prompts);
    util.ShredFile(plainPath);
}

void SmartDecryptBlock(MarkedTextWindow& window, std::string_view plain, const std::string& tempPath,
                       CUtility& util, murex::PromptService* prompts)
{
    std::size_t size = 0;
    if (!util.SaveEditText(window, tempPath, size)) return;
    std::string text;
    if (!murex::readWholeFile(tempPath, text, kMaxBlockFileBytes)) {
        tell(prompts, "ｽﾏｰﾄな暗号解除のｴﾗｰです。暗号を解除してすべての文章を更新します。",
             murex::PromptIcon::Information);
        window.SetWindowText(std::string(plain));
    } else {
        // When the saved text has no begin line, ReplaceFirstBlock returns plain alone, so the
        // window ends up as in the error branch above.
        window.SetWindowText(ReplaceFirstBlock(text, plain));
    }
    // The read may have failed because the file is not there, so its presence is checked before
    // shredding.
    if (!util.IsFileMissing(tempPath)) util.ShredFile(tempPath);
}
