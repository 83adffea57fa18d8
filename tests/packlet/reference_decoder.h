#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A plain, separately written decoder of the three payloads, used to cross-check the library.
namespace packlet::test {

using Bytes = std::vector<uint8_t>;

// A symbol of a Huffman table: its byte (or both bytes of a digram) and its code as '0'/'1' text.
struct TableEntry {
    Bytes text;
    std::string code;
};

struct HuffmanTable {
    std::vector<TableEntry> bytes;
    std::vector<TableEntry> pairs;
    size_t dataOffset = 0;  // where the data stream starts in the buffer
};

std::optional<HuffmanTable> referenceHuffmanTable(const Bytes& buffer);

// The decoded bytes, or nothing when the buffer is not sound.
std::optional<Bytes> referenceDecode(const Bytes& buffer);

}  // namespace packlet::test
