#pragma once

#include <packlet/packlet.h>

#include <cstdint>

namespace packlet::detail {

// Sliding-window coder: window of N bytes, matches of 3 to F bytes, NIL as the empty tree link.
constexpr int SlideN = 4096;
constexpr int SlideF = 18;
constexpr int SlideThreshold = 2;
constexpr int SlideNil = SlideN;
constexpr uint16_t SlideNoLink = 0xFFFF;

// Huffman coder: every byte value plus at most ten digrams.
constexpr int MaxDigrams = 10;
constexpr int MaxSymbols = 256 + MaxDigrams;
constexpr int MaxCodeBits = 255;
constexpr int CodeWords = (MaxCodeBits + 32) / 32;

// A symbol of the encoder while its code is built: bits are appended merge by merge, then reversed.
struct HuffSymbol {
    int group;
    int active;
    uint64_t weight;
    int length;
    uint8_t bits[MaxCodeBits];  // one bit a byte, in the order of the merges
    uint32_t code[CodeWords];   // the finished code, most significant bit first; code[0] holds bits 0 to 31
};

// A symbol as the decoder writes it.
struct OutSymbol {
    uint8_t first;
    uint8_t second;
    bool isPair;
};
constexpr int MaxTableSymbols = 256 + 255;

// Decoder trie: a node per code prefix; symbol >= 0 marks the first code that ends there.
struct TrieNode {
    int32_t child[2];
    int32_t symbol;
};
constexpr int MaxTrieNodes = MaxTableSymbols * MaxCodeBits + 1;
constexpr int LookupBits = 12;
// The decoder's fast table: per FastBits-bit prefix, every whole code that fits (see huffman_decode.cpp).
constexpr int FastBits = 13;

}  // namespace packlet::detail

struct QCompress::Tables {
    // Huffman coder
    uint32_t pairCount[65536];  // all zero between calls (the tables start zeroed; the coder clears its rows)
    packlet::detail::HuffSymbol symbols[packlet::detail::MaxSymbols];
    packlet::detail::OutSymbol outSymbols[packlet::detail::MaxTableSymbols];
    packlet::detail::TrieNode trie[packlet::detail::MaxTrieNodes];
    // Per LookupBits-bit prefix: symbol and length, or a trie node to continue from (see huffman_decode.cpp).
    uint32_t lookup[1 << packlet::detail::LookupBits];
    uint64_t fast[1 << packlet::detail::FastBits];

    // Sliding-window coder
    int matchPosition;
    int matchLength;
    uint8_t window[packlet::detail::SlideN + packlet::detail::SlideF - 1];
    // Tree links by window position: the children of p at 2p (left) and 2p + 1 (right), the right children
    // of N + 1 + c being the roots of the trees by first byte c; and for each p the index of the child slot
    // that holds it (SlideNoLink while p is in no tree). 16 bits a link keep the trees in the L1 cache.
    uint16_t link[packlet::detail::SlideN + 1];
    uint16_t child[2 * (packlet::detail::SlideN + 257)];
};
