// The compression layers under a cipher body: the Huffman coder, then the sliding-window coder, each
// kept only when it gains; decoding undoes at most two layers. A source that itself begins with the
// compressed-buffer magic always lies under two layers (a stored run-length layer stands in for a coder
// that does not gain), so that every source reads back as it was.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The largest source a job compresses and the largest data a decoder is allowed to produce.
inline constexpr std::size_t kMaxCryptPlainBytes = 64u << 20;

// nullopt for an empty or oversized source (its layers included).
std::optional<std::string> CompressBytes(std::string_view source);
// nullopt when a layer's header is damaged, claims more than kMaxCryptPlainBytes, or its decoder
// yields a different count than the header states.
std::optional<std::string> DecompressBytes(std::string_view data);

// The same over files: the destination is replaced (owner-only) only on success. 1 on success, 0 on failure.
int CompressFile(const std::string& source, const std::string& dest);
int DecompressFile(const std::string& source, const std::string& dest);
