// The sounds of the program: the system sounds as the display's beep, and wave files played
// asynchronously through Qt Multimedia (silent where there is no audio output).
#pragma once


#include <memory>
#include <string>
#include <vector>

#include "core/sound.h"

class QSoundEffect;

class QtSoundService : public SoundService {
public:
    QtSoundService();
    ~QtSoundService() override;

    void Play(SystemSound sound) override;
    void PlayWave(const std::string& path) override;
    int played() const { return played_; }
    // Wave files started (not counting those skipped for want of a file or an audio output).
    int wavesStarted() const { return wavesStarted_; }

private:
    int played_ = 0;
    int wavesStarted_ = 0;
    std::vector<std::unique_ptr<QSoundEffect>> playing_;
};
