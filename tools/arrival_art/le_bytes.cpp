/*
 * Appends numbers low byte first by shifting, so the result does not depend on the host's byte
 * order.
 */
#include "le_bytes.h"

#include <QFile>

void Put16(std::string& out, std::uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

bool WriteBytes(const QString& path, const std::string& bytes)
{
    // QFile buffers writes; flushing brings a late failure into the result.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
           file.flush();
}
