// Synthesised sounds written as 16-bit mono PCM wave files.
#pragma once

#include <QString>

#include <functional>

inline constexpr int kWaveRate = 22050;

// Writes seconds of the signal (sample value -1..1 at time t in seconds).
bool WriteWave(const QString& path, double seconds, const std::function<double(double t)>& signal);
