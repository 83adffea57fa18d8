// System sounds as tests see them: the stop sounds are counted.
#pragma once

#include "core/sound.h"

namespace murex::test {

struct CountingSound : SoundService {
    void Play(SystemSound sound) override { stops += sound == SystemSound::Stop; }
    int stops = 0;
};

}  // namespace murex::test
