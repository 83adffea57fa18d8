// The sounds the model code asks for; the window layer plays them, tests count them.
#pragma once

#include <string>

enum class SystemSound {
    Stop,         // the sound of the stop (hand) icon
    Exclamation,  // the sound of the exclamation icon
    Beep,         // the plain beep
};

class SoundService {
public:
    virtual ~SoundService() = default;
    virtual void Play(SystemSound sound) = 0;
    // Starts a wave file and returns at once; a missing file or a machine without sound plays
    // nothing. The default plays nothing.
    virtual void PlayWave(const std::string& path) { (void)path; }
};
