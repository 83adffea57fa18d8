// The block pass: the hex text cut into blocks whose lengths the block-length stream sets, each
// block scrambled with HeboCipher(e, n) and collected as bytes. The same pass enciphers and deciphers.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <veilcode/veilcode.h>

enum class BlockPassResult { Done, Cancelled, Failed };

// Called at every progress point with the percent done; true stops the pass.
using BlockPassProgress = std::function<bool(int percent)>;

// hex: the characters to process (even length); totalHex: the whole hex text of the job, which sets the
// progress interval and the percent; stream: the 200 characters S. Bytes are appended to out.
BlockPassResult RunBlockPass(CCipher& cipher, std::string_view hex, std::size_t totalHex,
                             std::string_view stream, std::string_view e, std::string_view n,
                             std::string& out, const BlockPassProgress& progress);
// The same pass over the bytes the hex text stands for, read as they are: blocks, progress points and
// percents count hex characters (two a byte), so it cuts and reports as RunBlockPass over their hex.
BlockPassResult RunBytePass(CCipher& cipher, std::string_view bytes, std::size_t totalHex,
                            std::string_view stream, std::string_view e, std::string_view n, std::string& out,
                            const BlockPassProgress& progress);

// Blocks report progress every this many: max(1, totalHex / 1000).
std::size_t ProgressInterval(std::size_t totalHex);
// (totalHex - remaining) / totalHex * 100 in floating point, truncated.
int ProgressPercent(std::size_t totalHex, std::size_t remaining);
