// The system sounds of the model code: the display's beep (no sound files are needed).
#pragma once

#include "core/sound.h"

class QtSoundService : public SoundService {
public:
    void Play(SystemSound sound) override;
    int played() const { return played_; }

private:
    int played_ = 0;
};
