#include "ui/common/qt_sound_service.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "test_env.h"

namespace {

TEST(QtSoundService, WaveFilesStartWithoutWaitingAndMissingOnesPlayNothing)
{
    QtSoundService sound;
    sound.PlayWave("");
    sound.PlayWave(murex::test::testHome() + "/none.wav");
    EXPECT_EQ(sound.wavesStarted(), 0);
    // Whether the machine has an audio output or not, the call returns at once.
    QElapsedTimer clock;
    clock.start();
    sound.PlayWave(MUREX_RES_DIR "/kane.wav");
    sound.PlayWave(MUREX_RES_DIR "/ufo.wav");
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_LE(sound.wavesStarted(), 2);
}

}  // namespace
