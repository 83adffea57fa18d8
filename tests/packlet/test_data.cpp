/*
 * Builds the byte sequences that the coder tests feed in, from plain random bytes to text and runs
 * with known structure. Each generator creates its own engine with a fixed or given seed, so calls
 * do not influence one another and a repeated call gives the same bytes. Tests compare sizes and
 * hashes of the encoded results, so changing a seed, or the number or order of draws, changes what
 * those tests expect.
 */
#include "test_data.h"

#include <algorithm>
#include <random>

namespace packlet::test {

Bytes randomBytes(size_t size, uint32_t seed)
{
    std::mt19937 gen(seed);
    Bytes out(size);
    for (auto& b : out)
        b = static_cast<uint8_t>(gen());
    return out;
}

Bytes hexText(size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    std::mt19937 gen(7);
    Bytes out;
    out.reserve(size);
    while (out.size() < size) {
        // 64 digits and the two line-break bytes make a 66-byte line. The length grows by two each
        // time, so it cannot step over 64.
        if (out.size() % 66 == 64) {
            out.push_back('\r');
            out.push_back('\n');
            continue;
        }
        // Text-like bytes: mostly printable ASCII, so some hex pairs are far more common than others.
        const uint8_t b = static_cast<uint8_t>(0x20 + gen() % 0x5f);
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    // An odd size cuts the last pair, and the cut can also fall inside a line break.
    out.resize(size);
    return out;
}

Bytes cp932Text(size_t size)
{
    std::mt19937 gen(11);
    Bytes out;
    // Each step adds two bytes, so an odd size is overshot by one before the cut, which may split
    // a character.
    out.reserve(size + 2);
    while (out.size() < size) {
        const uint32_t pick = gen() % 100;
        if (pick < 60) {  // hiragana 0x829F-0x82F1
            out.push_back(0x82);
            out.push_back(static_cast<uint8_t>(0x9f + gen() % 0x53));
        } else if (pick < 90) {  // kanji of the first level, row 0x88-0x89
            out.push_back(static_cast<uint8_t>(0x88 + gen() % 2));
            out.push_back(static_cast<uint8_t>(0x9f + gen() % 0x5e));
        } else if (pick < 97) {  // "、" and "。"
            out.push_back(0x81);
            // pick is 90 to 96 here, so odd values give 0x41 and even ones 0x42.
            out.push_back(pick % 2 ? 0x41 : 0x42);
        } else {
            out.push_back('\r');
            out.push_back('\n');
        }
    }
    out.resize(size);
    return out;
}

Bytes longRuns(size_t size)
{
    std::mt19937 gen(3);
    Bytes out;
    out.reserve(size);
    while (out.size() < size) {
        const size_t width = 1 + gen() % 4;
        Bytes pattern(width);
        for (auto& b : pattern)
            b = static_cast<uint8_t>(gen());
        // Between 3 and 602 repeats of a pattern of 1 to 4 bytes.
        const size_t times = 3 + gen() % 600;
        // Both loops test the size, so the output stops exactly there, even in the middle of a
        // pattern.
        for (size_t i = 0; i < times && out.size() < size; ++i)
            for (size_t k = 0; k < width && out.size() < size; ++k)
                out.push_back(pattern[k]);
    }
    return out;
}

Bytes skewedAllBytes(size_t size)
{
    std::mt19937 gen(5);
    std::geometric_distribution<int> dist(0.05);
    Bytes out(size);
    // The first 256 bytes go through the values once, so inputs of at least that size contain them
    // all; the rest is drawn with low values most likely.
    for (size_t i = 0; i < size; ++i)
        out[i] = i < 256 ? static_cast<uint8_t>(i) : static_cast<uint8_t>(dist(gen) % 256);
    return out;
}

Bytes mixedText(size_t size)
{
    const Bytes text = cp932Text(size);
    Bytes out;
    out.reserve(size + 32);
    // Each full round takes 64 bytes of text and adds 96 to the output, so the output is full
    // before at can pass the end of the text. For size 100 the rounds give 96 and then 164 bytes,
    // cut to 100.
    for (size_t at = 0; out.size() < size; at += 64) {
        out.insert(out.end(), text.begin() + at, text.begin() + std::min(at + 64, text.size()));
        out.insert(out.end(), 32, '0');
    }
    out.resize(size);
    return out;
}

Bytes repeat(const std::string& text, size_t times)
{
    Bytes out;
    for (size_t i = 0; i < times; ++i)
        out.insert(out.end(), text.begin(), text.end());
    return out;
}

}  // namespace packlet::test
