// The whole content of a file, for comparing what a test wrote; empty when it cannot be read.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace murex::test {

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace murex::test
