/*
 * Builds the benchmark texts in memory. The English and Japanese ones are gathered from system
 * files and passed through finish, which brings them to exactly CorpusSize or generates words when
 * nothing was found. The hex text is derived from a finished English corpus and takes over its
 * generated flag, while the memo text needs no files and has a size of its own. Sorted file lists
 * and a fixed random seed keep the result the same from run to run on an unchanged system.
 */
#include "corpus.h"

#include <iconv.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A plain or gzip-compressed file (gzread reads both).
Bytes readFile(const fs::path& path)
{
    Bytes out;
    gzFile f = gzopen(path.c_str(), "rb");
    if (f == nullptr) return out;
    uint8_t chunk[65536];
    int n;
    // A result of 0 is the end and a negative one an error; either way the bytes read so far are
    // kept. CorpusSize is 16 chunks, so a longer file stops there and its 17th chunk is read but
    // not stored.
    while ((n = gzread(f, chunk, sizeof chunk)) > 0 && out.size() < CorpusSize)
        out.insert(out.end(), chunk, chunk + n);
    gzclose(f);
    return out;
}

// Uses the error_code overloads, so a missing or unreadable directory gives an empty or shorter
// list instead of an exception.
std::vector<fs::path> filesUnder(const fs::path& dir, bool recursive)
{
    std::vector<fs::path> files;
    std::error_code ec;
    if (recursive) {
        for (auto it = fs::recursive_directory_iterator(dir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path());
    } else {
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
             it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    // Directory order is unspecified; without the sort the choice of files that fill the corpus
    // could vary.
    std::sort(files.begin(), files.end());
    return files;
}

// Repeats the material up to the corpus size, or generates words when there is none.
void finish(Corpus& c)
{
    if (c.data.empty()) {
        c.generated = true;
        static const char* words[] = {"message", "mail", "box",  "peer",  "on",   "line", "the",
                                      "a",       "of",   "send", "reply", "text", "file", "user",
                                      "key",     "open", "and",  "to",    "is",   "in"};
        std::mt19937 gen(1);
        while (c.data.size() < CorpusSize) {
            // The 20 must equal the number of entries in words. About one word in twelve ends a
            // line.
            const std::string w = std::string(words[gen() % 20]) + (gen() % 12 == 0 ? ".\n" : " ");
            c.data.insert(c.data.end(), w.begin(), w.end());
        }
    }
    const size_t have = c.data.size();
    while (c.data.size() < CorpusSize)
        c.data.insert(c.data.end(), c.data.begin(),
                      c.data.begin() + std::min(have, CorpusSize - c.data.size()));
    // The last file or word may overshoot the size; the excess is cut by bytes, possibly inside a
    // character.
    c.data.resize(CorpusSize);
}

bool isUtf8(const Bytes& b)
{
    for (size_t i = 0; i < b.size();) {
        const uint8_t c = b[i];
        // The lead byte gives the sequence length, and 0 marks a byte that cannot lead. The EUC-JP
        // pair C6 FC shows the test at work: C6 announces two bytes, but FC is no continuation
        // byte, so the text is not UTF-8. Overlong forms are not checked.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > b.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((b[i + k] & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Converts to CP932, dropping each character that has no CP932 form.
Bytes toCp932(const Bytes& in, const char* from)
{
    Bytes out;
    iconv_t cd = iconv_open("CP932", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    const bool utf8 = std::string(from) == "UTF-8";
    char* src = reinterpret_cast<char*>(const_cast<uint8_t*>(in.data()));
    size_t srcLeft = in.size();
    std::vector<char> buf(in.size() * 2 + 16);
    while (srcLeft > 0) {
        char* dst = buf.data();
        size_t dstLeft = buf.size();
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Saved before the result is examined, because iconv may have converted a good stretch
        // before it stopped at a bad character.
        out.insert(out.end(), buf.data(), dst);
        if (rc != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // Skip the character that does not convert (or the rest, when it is cut off).
        const uint8_t lead = static_cast<uint8_t>(*src);
        size_t skip = 1;
        if (utf8)
            skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        else if (lead >= 0x80)
            skip = lead == 0x8F ? 3 : 2;
        // A character cut off at the end may claim more bytes than remain; without the limit the
        // unsigned srcLeft would wrap around.
        skip = std::min(skip, srcLeft);
        src += skip;
        srcLeft -= skip;
    }
    iconv_close(cd);
    return out;
}

}  // namespace

Corpus englishCorpus()
{
    Corpus c{"english", {}, "/usr/share/common-licenses and /usr/share/man/man*"};
    std::vector<fs::path> files = filesUnder("/usr/share/common-licenses", false);
    for (int section = 1; section <= 8; ++section) {
        const auto more = filesUnder("/usr/share/man/man" + std::to_string(section), false);
        files.insert(files.end(), more.begin(), more.end());
    }
    for (const auto& f : files) {
        if (c.data.size() >= CorpusSize) break;
        const Bytes b = readFile(f);
        c.data.insert(c.data.end(), b.begin(), b.end());
    }
    finish(c);
    return c;
}

Corpus japaneseCorpus()
{
    Corpus c{"japanese", {}, "/usr/share/man/ja"};
    for (const auto& f : filesUnder("/usr/share/man/ja", true)) {
        if (c.data.size() >= CorpusSize) break;
        const Bytes b = readFile(f);
        // Decided file by file: whatever is not well-formed UTF-8 is taken as EUC-JP.
        const Bytes sjis = toCp932(b, isUtf8(b) ? "UTF-8" : "EUC-JP");
        c.data.insert(c.data.end(), sjis.begin(), sjis.end());
    }
    finish(c);
    return c;
}

Corpus hexCorpus(const Corpus& english)
{
    static const char digits[] = "0123456789ABCDEF";
    Corpus c{"hex", {}, "generated from the English text"};
    c.data.reserve(CorpusSize);
    for (size_t i = 0; c.data.size() < CorpusSize; ++i) {
        // Each byte gives two digits, 0x4D becoming "4D", so a full-size English corpus is used
        // only up to its middle. The modulo needs a corpus that is not empty, which finish
        // ensures.
        const uint8_t b = english.data[i % english.data.size()];
        c.data.push_back(digits[b >> 4]);
        c.data.push_back(digits[b & 15]);
    }
    c.generated = english.generated;
    return c;
}

Corpus memoCorpus(size_t size)
{
    // "本日の会議は午後三時から第二会議室で行います。資料ｎｏ．" in CP932, and CR LF.
    const std::string line =
        "\x96\x7b\x93\xfa\x82\xcc\x89\xef\x8b\x63\x82\xcd\x8c\xdf\x8c\xe3\x8e\x4f\x8e\x9e\x82\xa9\x82\xe7"
        "\x91\xe6\x93\xf1\x89\xef\x8b\x63\x8e\xba\x82\xc5\x8d\x73\x82\xa2\x82\xdc\x82\xb7\x81\x42\x8e\x91"
        "\x97\xbf\x82\x8e\x82\x8f\x81\x44\r\n";
    Corpus c{"memo", {}, "generated"};
    for (int i = 0; c.data.size() < size; ++i) {
        const std::string text = std::to_string(i) + line;
        c.data.insert(c.data.end(), text.begin(), text.end());
    }
    c.data.resize(size);
    return c;
}
