// Feeds arbitrary text to the marked-block reader and the block replacement.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/utility.h"
#include "crypt/marked_block.h"

namespace {

// Serves the text as lines split at LF; a CR stays in the line, and ExtractCipherText trims it
// off.
class Lines : public LineSource {
public:
    explicit Lines(std::string_view text)
    {
        std::size_t at = 0;
        for (std::size_t lf; (lf = text.find('\n', at)) != std::string_view::npos; at = lf + 1)
            lines_.emplace_back(text.substr(at, lf - at));
        // The rest after the last LF counts as a line even when it is empty: "a\n" gives two lines
        // and an empty input gives one, so LineCount is at least 1.
        lines_.emplace_back(text.substr(at));
    }
    int LineCount() const override { return static_cast<int>(lines_.size()); }
    std::string Line(int index) const override { return lines_[static_cast<std::size_t>(index)]; }

private:
    std::vector<std::string> lines_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CUtility util;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string base64;
    if (ExtractCipherText(Lines(text), base64) == CipherTextStatus::Found) util.Base64Decode(base64);
    ReplaceFirstBlock(text, "plain\r\n");
    TextWithCrLf(text);
    return 0;
}
