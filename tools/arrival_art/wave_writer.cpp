/*
 * Samples a callback at kWaveRate and builds the whole wave file in memory, header first, then
 * hands it to WriteBytes in one piece.
 */
#include "wave_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "le_bytes.h"

bool WriteWave(const QString& path, double seconds, const std::function<double(double t)>& signal)
{
    const auto samples = static_cast<std::uint32_t>(seconds * kWaveRate);
    // Two bytes per mono sample: 1.5 seconds give 33075 samples and 66150 bytes, and both size
    // fields in the header build on this.
    const std::uint32_t dataBytes = samples * 2;
    std::string out;
    out += "RIFF";
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kWaveRate);
    Put32(out, kWaveRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double v = std::clamp(signal(static_cast<double>(i) / kWaveRate), -1.0, 1.0);
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32000))));
    }
    return WriteBytes(path, out);
}
