/*
 * Packs a buffer by replacing repeated strings with references into a 4096-byte ring window. Coder
 * keeps the window positions in binary search trees, one for each first byte, and insertNode
 * leaves the longest match it met in matchPosition and matchLength. plainSlide calls initTree
 * once, then alternates between writing a token for the current match and sliding the window by
 * the length of that token. It gives up with an empty vector when the output would outgrow the
 * input.
 */
#include "plain_slide.h"

#include <cstring>
#include <memory>

namespace {

constexpr int N = 4096;
// The length is stored in four bits as length - 3, so 3 to 18 is the full range.
constexpr int F = 18;
constexpr int Threshold = 2;
// One past the last position. The link arrays have a slot for it, so writes through an absent
// child land there harmlessly.
constexpr int Nil = N;

struct Coder {
    // The extra 17 bytes mirror the start of the ring, so a comparison can run past the end
    // without wrapping.
    uint8_t window[N + F - 1] = {};
    int lson[N + 1], rson[N + 257], dad[N + 1];
    int matchPosition = 0, matchLength = 0;

    void initTree()
    {
        for (int i = N + 1; i <= N + 256; ++i)
            rson[i] = Nil;
        for (int i = 0; i < N; ++i)
            dad[i] = Nil;
    }

    void insertNode(int r)
    {
        int cmp = 1;
        const uint8_t* key = &window[r];
        // The roots lie above the positions in rson, at 4097 plus the first byte. They have only a
        // right child, which is why cmp starts at 1.
        int p = N + 1 + key[0];
        rson[r] = lson[r] = Nil;
        matchLength = 0;
        for (;;) {
            if (cmp >= 0) {
                if (rson[p] != Nil) {
                    p = rson[p];
                } else {
                    rson[p] = r;
                    dad[r] = p;
                    return;
                }
            } else {
                if (lson[p] != Nil) {
                    p = lson[p];
                } else {
                    lson[p] = r;
                    dad[r] = p;
                    return;
                }
            }
            int i = 1;
            for (; i < F; ++i) {
                cmp = key[i] - window[p + i];
                if (cmp != 0) break;
            }
            if (i > matchLength) {
                matchPosition = p;
                matchLength = i;
                if (i >= F) break;
            }
        }
        // A full-length match means equal strings, so the new position takes over the old one's
        // place in the tree; the old one would leave the window sooner.
        dad[r] = dad[p];
        lson[r] = lson[p];
        rson[r] = rson[p];
        dad[lson[p]] = r;
        dad[rson[p]] = r;
        if (rson[dad[p]] == p)
            rson[dad[p]] = r;
        else
            lson[dad[p]] = r;
        dad[p] = Nil;
    }

    void deleteNode(int p)
    {
        if (dad[p] == Nil) return;
        int q;
        if (rson[p] == Nil) {
            q = lson[p];
        } else if (lson[p] == Nil) {
            q = rson[p];
        } else {
            // With two children, the largest node of the left subtree moves up, which keeps the
            // order intact.
            q = lson[p];
            if (rson[q] != Nil) {
                do {
                    q = rson[q];
                } while (rson[q] != Nil);
                rson[dad[q]] = lson[q];
                dad[lson[q]] = dad[q];
                lson[q] = lson[p];
                dad[lson[p]] = q;
            }
            rson[q] = rson[p];
            dad[rson[p]] = q;
        }
        dad[q] = dad[p];
        if (rson[dad[p]] == p)
            rson[dad[p]] = q;
        else
            lson[dad[p]] = q;
        dad[p] = Nil;
    }
};

void putBe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

std::vector<uint8_t> plainSlide(const std::vector<uint8_t>& src)
{
    const long len = static_cast<long>(src.size());
    // The header takes 16 bytes and the smallest token group 2, so such short input can never fit.
    if (len <= 17) return {};
    std::vector<uint8_t> dst(static_cast<size_t>(len));
    std::memcpy(dst.data(), "QSCo\x01\x00\x00\x03", 8);
    putBe32(&dst[8], static_cast<uint32_t>(len));
    auto c = std::make_unique<Coder>();
    c->initTree();
    int s = 0, r = N - F;
    long in = 0;
    int lookAhead = 0;
    while (lookAhead < F && in < len)
        c->window[r + lookAhead++] = src[in++];
    // Makes the zeros before the text available as matches. Position r goes in last, so that the
    // match fields describe the text itself.
    for (int i = 1; i <= F; ++i)
        c->insertNode(r - i);
    c->insertNode(r);

    uint8_t code[17];
    int codeSize = 1;
    uint8_t mask = 1;
    code[0] = 0;
    long out = 16;
    while (lookAhead > 0) {
        if (c->matchLength > lookAhead) c->matchLength = lookAhead;
        if (c->matchLength <= Threshold) {
            c->matchLength = 1;
            code[0] |= mask;
            code[codeSize++] = c->window[r];
        } else {
            code[codeSize++] = static_cast<uint8_t>(c->matchPosition);
            // Position 0xABC with length 5 is written as BC A2: the low eight bits, then the top
            // four beside 5 - 3.
            code[codeSize++] =
                static_cast<uint8_t>(((c->matchPosition >> 4) & 0xf0) | (c->matchLength - (Threshold + 1)));
        }
        mask = static_cast<uint8_t>(mask << 1);
        if (mask == 0) {
            if (out + codeSize > len) return {};
            std::memcpy(&dst[out], code, codeSize);
            out += codeSize;
            code[0] = 0;
            codeSize = 1;
            mask = 1;
        }
        const int last = c->matchLength;
        int i = 0;
        for (; i < last && in < len; ++i) {
            // The position must leave the tree before its byte changes, or later comparisons would
            // follow links sorted by the old content.
            c->deleteNode(s);
            const uint8_t b = src[in++];
            c->window[s] = b;
            if (s < F - 1) c->window[s + N] = b;
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            c->insertNode(r);
        }
        // With the input used up, the window still slides but the lookahead shrinks, until it
        // reaches 0 and ends the outer loop.
        for (; i < last; ++i) {
            c->deleteNode(s);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            if (--lookAhead != 0) c->insertNode(r);
        }
    }
    if (codeSize > 1) {
        if (out + codeSize > len) return {};
        std::memcpy(&dst[out], code, codeSize);
        out += codeSize;
    }
    putBe32(&dst[12], static_cast<uint32_t>(out));
    dst.resize(static_cast<size_t>(out));
    return dst;
}
