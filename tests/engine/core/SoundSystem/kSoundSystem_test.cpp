#include "engine/core/SoundSystem/kSoundSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Foundation/kString.h"
#include "engine/core/VideoSystem/kVideoSystem.h"

namespace {

kTokenPath bank(const char* text) { return kTokenPath(kString(text)); }

TEST(kSoundSystem, BanksAreCountedPerLoad) {
  kSoundSystem sound;
  sound.loadWaveBank(bank("SOUND/LEVEL.XWB"));
  sound.loadWaveBank(bank("SOUND/LEVEL.XWB"));
  sound.loadSoundBank(bank("SOUND/LEVEL.XSB"));
  EXPECT_EQ(sound.getWaveBankLoadCount(bank("SOUND/LEVEL.XWB")), 2);
  EXPECT_EQ(sound.getSoundBankLoadCount(bank("SOUND/LEVEL.XSB")), 1);
  EXPECT_EQ(sound.getSoundBankLoadCount(bank("SOUND/LEVEL.XWB")), 0);  // wave and sound banks apart
  sound.unloadWaveBank(bank("SOUND/LEVEL.XWB"));
  EXPECT_EQ(sound.getWaveBankLoadCount(bank("SOUND/LEVEL.XWB")), 1);
  sound.unloadWaveBank(bank("SOUND/LEVEL.XWB"));
  sound.unloadWaveBank(bank("SOUND/LEVEL.XWB"));  // not loaded: ignored
  EXPECT_EQ(sound.getWaveBankLoadCount(bank("SOUND/LEVEL.XWB")), 0);
}

TEST(kSoundSystem, ListenersBeyondTheCountAreIgnored) {
  kSoundSystem sound;
  sound.setListenerCount(2);
  sound.setListener(1, kVectorF3(1, 2, 3), kVectorF3(1, 0, 0), kVectorF3(0, 0, 1));
  sound.setListener(2, kVectorF3(9, 9, 9), kVectorF3(1, 0, 0), kVectorF3(0, 0, 1));
  ASSERT_EQ(sound.getListenerCount(), 2u);
  EXPECT_EQ(sound.getListener(1).position, kVectorF3(1, 2, 3));
  sound.setListenerCount(0);
  EXPECT_EQ(sound.getListenerCount(), 0u);
}

}  // namespace

namespace {

// Until the sound and video subsystems arrive nothing streams, no cue is known and no movie
// starts; the callers' handles stay "none".
TEST(kSoundSystem, NoStreamPrimesAndNoCuePlaysYet) {
  kSoundSystem sound;
  const kStreamHandle stream = sound.primeStream(bank("MUSIC/MENU.OGG"), true, true, false);
  EXPECT_EQ(stream, -1);
  sound.startStream(stream);
  EXPECT_EQ(sound.getStreamState(stream), eStreamStopped);
  EXPECT_EQ(sound.getStreamState(12), eStreamStopped);  // unknown handle
  EXPECT_EQ(sound.playSound(kToken("SELECT")), -1);
  sound.stopStream(stream);
  sound.stopAll();

  kVideoSystem video;
  const kVideoStreamHandle movie = video.playStream(bank("FMV/INTRO.THP"), false);
  EXPECT_LT(movie, 0);
  EXPECT_EQ(video.getStreamState(movie), kVideoSystem::STREAM_DONE);
}

}  // namespace
