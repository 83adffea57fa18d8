// What the picture and sound writers share: little-endian header fields and writing the whole file.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

void Put16(std::string& out, std::uint32_t v);
void Put32(std::string& out, std::uint32_t v);
// Writes bytes as the file at path; false when it cannot be opened or written whole.
bool WriteBytes(const QString& path, const std::string& bytes);
