#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The benchmark's texts, built at run time from files of the system where they exist.
struct Corpus {
    std::string name;
    std::vector<uint8_t> data;
    std::string source;  // where the text came from, for the output when it had to be generated
    bool generated = false;
};

constexpr size_t CorpusSize = 1 << 20;

Corpus englishCorpus();                   // licence texts and English manual pages
Corpus japaneseCorpus();                  // Japanese manual pages converted to CP932
Corpus hexCorpus(const Corpus& english);  // upper-case hex of the English text, as the program sends it
Corpus memoCorpus(size_t size);           // one CP932 memo line after a counter, repeated
