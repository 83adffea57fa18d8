/*
 * Reads and writes the button captions as CP932 lines and supplies two built-in sets in the same
 * encoding. LoadPhrases writes DefaultPhrases to a missing file and then reads it back through the
 * normal path, while TemplateCaptions is left for the caller to use where a caption stays unset.
 */
#include "ui/compose/phrase_file.h"

#include <cerrno>
#include <filesystem>

#include "platform/atomic_file.h"
#include "platform/cp932.h"

namespace {

PhraseTexts Cp932Texts(const std::array<const char*, kPhraseCount>& utf8)
{
    PhraseTexts out;
    for (int i = 0; i < kPhraseCount; ++i)
        out[i] = murex::cp932(utf8[i]);
    return out;
}

constexpr char kEnd[] = "EOF";
constexpr int kCreatedEmptyLines = 9;

}  // namespace

const PhraseTexts& DefaultPhrases()
{
    // Converted once, on the first call; the returned reference stays valid for the rest of the
    // run.
    static const PhraseTexts texts = Cp932Texts({"電話がありました。", "お電話です。", "FAXがありました。",
                                                 "明日、直行します。", "お客様がお見えです。", "来客がありました。",
                                                 "席を外します。", "外出します。", "案内", "会議", "伝言", "出張"});
    return texts;
}

const PhraseTexts& TemplateCaptions()
{
    static const PhraseTexts texts =
        Cp932Texts({"電話がありました。", "電話してください。", "承認ください。", "ＦＡＸ送りました。",
                    "来客がありました。", "帰ります。", "今日は残業です。", "明日の朝ﾌﾚｯｸｽです。",
                    "今日はﾌﾚｯｸｽです。", "", "", ""});
    return texts;
}

PhraseLoad LoadPhrases(const std::string& path, PhraseCaptions& captions)
{
    captions = {};
    PhraseLoad outcome = PhraseLoad::Read;
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone counts as existing and
    // is not replaced with the defaults.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        std::string bytes;
        for (const std::string& phrase : DefaultPhrases())
            bytes += phrase + "\r\n";
        for (int i = 0; i < kCreatedEmptyLines; ++i)
            bytes += "\r\n";
        bytes += std::string(kEnd) + "\r\n";
        if (!murex::replaceFileAtomically(path, bytes)) return PhraseLoad::Unreadable;
        outcome = PhraseLoad::Created;
    }
    std::string bytes;
    bool truncated = false;
    if (!murex::readFileHead(path, bytes, kMaxPhraseFileBytes, &truncated)) return PhraseLoad::Unreadable;
    std::size_t begin = 0;
    // With "A", an empty line and "EOF", caption 0 becomes "A", caption 1 an empty string, and
    // caption 2 onwards stay unset because begin reaches the end of the bytes.
    for (int i = 0; i < kPhraseCount && begin < bytes.size(); ++i) {
        std::size_t end = bytes.find('\n', begin);
        // A last line without a line feed runs to the end; begin then passes the size and the loop
        // stops.
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line != kEnd) captions[i] = std::move(line);
        begin = end + 1;
    }
    return outcome;
}

// The texts must not contain line feeds: one inside a text would shift every later caption down by
// a button on the next load.
bool SavePhrases(const std::string& path, const PhraseTexts& texts)
{
    std::string bytes;
    for (const std::string& text : texts)
        bytes += text + "\r\n";
    bytes += std::string(kEnd) + "\r\n";
    return murex::replaceFileAtomically(path, bytes);
}
