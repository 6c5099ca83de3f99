#include "engine/core/SoundSystem/kBankManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SoundSystem/kSoundBank.h"
#include "engine/core/SoundSystem/kSoundManager.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/SoundSystem/kWaveBank.h"
#include "platform/ai/ai.h"
#include "tools/src/devtools/DspAdpcmEncoder.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"
#include "tests/engine/core/SoundSystem/SoundBankFixtures.h"

namespace {

using namespace soundbanks;

// Logs the bank notifications it is sent.
class LoggingHardware : public kHardwareManagerWii {
 public:
  void onWaveBankLoad(kWaveBank& bank) override { log.push_back("load " + std::string(bank.getName().str())); }
  void onWaveBankUnload(kWaveBank& bank) override { log.push_back("unload " + std::string(bank.getName().str())); }
  std::vector<std::string> log;
};

class BankManagerTest : public qvtest::AssetFixture {
 protected:
  void SetUp() override {
    AssetFixture::SetUp();
    hardware_ = new LoggingHardware();
    kHardwareManagerBase::set(hardware_);
    banks_ = new kBankManager();
  }
  void TearDown() override {
    delete banks_;
    kHardwareManagerBase::set(nullptr);
    delete hardware_;
    AssetFixture::TearDown();
  }

  // A disc of: SND/A (wave bank "A" of two waves, sound bank "SA" with cue "HIT" and cue
  // "BOTH"), SND/B (sound bank "SB" of the same name as the copy SND/B2, cue "BOTH" and
  // "ONLYB"), SND/BAD.XSB (a bad version).
  void startDisc() {
    SoundBankDesc a = oneCue("SA", "HIT", "A", 1);
    a.cues.push_back(cue("BOTH", 0));
    SoundBankDesc b = oneCue("SB", "BOTH", "A");
    b.cues.push_back(cue("ONLYB", 0));
    std::vector<uint8_t> bad = qvtools::writeSoundBank(a);
    bad[4] = 10;
    start({{"SND/A.XWB", qvtools::writeWaveBank(waves("A", 2))},
           {"SND/A.XSB", qvtools::writeSoundBank(a)},
           {"SND/B.XSB", qvtools::writeSoundBank(b)},
           {"SND/B2.XSB", qvtools::writeSoundBank(b)},
           {"SND/BAD.XSB", bad}});
  }

  // Frames until the disc has served every pending load, then the manager's update.
  void settle() {
    for (int i = 0; i < 20; ++i) appFrame();
    banks_->update();
  }

  LoggingHardware* hardware_ = nullptr;
  kBankManager* banks_ = nullptr;
};

TEST_F(BankManagerTest, BanksRegisterByPathAndNameAndResolveCuesToWaves) {
  startDisc();
  EXPECT_TRUE(banks_->loadWaveBank(qvtest::path("SND/A.XWB")));
  EXPECT_TRUE(banks_->loadSoundBank(qvtest::path("SND/A.XSB")));
  EXPECT_EQ(banks_->getPendingWaveBanks().getCount(), 1);
  EXPECT_EQ(banks_->getSoundCue(kToken("HIT")), nullptr);
  for (int i = 0; i < 20; ++i) appFrame();
  // Both finished before this update: both register in it, the wave bank first.
  banks_->update();
  EXPECT_EQ(hardware_->log, (std::vector<std::string>{"load A"}));
  EXPECT_EQ(banks_->getWaveBanks().getCount(), 1);
  EXPECT_EQ(banks_->getSoundBanks().getCount(), 1);
  EXPECT_EQ(banks_->getPendingWaveBanks().getCapacity(), 0);
  EXPECT_EQ(banks_->getPendingSoundBanks().getCapacity(), 0);

  kSoundCue* hit = banks_->getSoundCue(kToken("HIT"));
  ASSERT_NE(hit, nullptr);
  ktSingleton<kBankManager>::set(banks_);
  kSoundEffect* sound = hit->getVariedSound();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound, banks_->getSoundEffect(0, kToken("SA")));
  EXPECT_EQ(banks_->getSoundEffect(1, kToken("SA")), nullptr);
  EXPECT_EQ(banks_->getSoundEffect(0, kToken("NONE")), nullptr);
  kSoundWave* wave = sound->getTrack(0).getVariedWave();
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave, banks_->getSoundWave(1, kToken("A")));
  EXPECT_FLOAT_EQ(wave->getTotalTime(), 1.0f);
  EXPECT_EQ(banks_->getSoundWave(2, kToken("A")), nullptr);

  // Unloading the wave bank tells the hardware first; the cue's wave is then gone.
  banks_->unloadWaveBank(qvtest::path("SND/A.XWB"));
  EXPECT_EQ(hardware_->log.back(), "unload A");
  EXPECT_EQ(sound->getTrack(0).getVariedWave(), nullptr);
  EXPECT_EQ(banks_->getWaveBanks().getCapacity(), 0);
  EXPECT_EQ(banks_->getWaveBanksByName().getCapacity(), 0);
  banks_->unloadSoundBank(qvtest::path("SND/A.XSB"));
  EXPECT_EQ(banks_->getSoundCue(kToken("HIT")), nullptr);
  ktSingleton<kBankManager>::set(nullptr);
}

TEST_F(BankManagerTest, APathLoadsOnceAndUnloadsOnce) {
  startDisc();
  banks_->loadSoundBank(qvtest::path("SND/A.XSB"));
  banks_->loadSoundBank(qvtest::path("SND/A.XSB"));
  EXPECT_EQ(banks_->getPendingSoundBanks().getCount(), 1);
  settle();
  banks_->loadSoundBank(qvtest::path("SND/A.XSB"));
  EXPECT_EQ(banks_->getPendingSoundBanks().getCount(), 0);
  EXPECT_EQ(banks_->getSoundBanks().getCount(), 1);
  banks_->unloadSoundBank(qvtest::path("SND/A.XSB"));
  EXPECT_EQ(banks_->getSoundBanks().getCount(), 0);
  EXPECT_EQ(banks_->getSoundCue(kToken("HIT")), nullptr);
  // Never loaded: nothing happens.
  banks_->unloadSoundBank(qvtest::path("SND/A.XSB"));
  banks_->unloadWaveBank(qvtest::path("SND/NONE.XWB"));
}

TEST_F(BankManagerTest, AnUnloadWhileLoadingAbandonsTheBank) {
  startDisc();
  banks_->loadWaveBank(qvtest::path("SND/A.XWB"));
  banks_->loadSoundBank(qvtest::path("SND/A.XSB"));
  banks_->unloadWaveBank(qvtest::path("SND/A.XWB"));
  banks_->unloadSoundBank(qvtest::path("SND/A.XSB"));
  EXPECT_EQ(banks_->getPendingWaveBanks().getCapacity(), 0);
  settle();
  EXPECT_EQ(banks_->getWaveBanks().getCount(), 0);
  EXPECT_EQ(banks_->getSoundBanks().getCount(), 0);
  EXPECT_TRUE(hardware_->log.empty());
}

TEST_F(BankManagerTest, FailedBanksAreDroppedSilently) {
  startDisc();
  const u32 ids = kSoundWave::getRemainingWaveIds();
  EXPECT_TRUE(banks_->loadSoundBank(qvtest::path("SND/MISSING.XSB")));
  EXPECT_TRUE(banks_->loadWaveBank(qvtest::path("SND/MISSING.XWB")));
  EXPECT_TRUE(banks_->loadSoundBank(qvtest::path("SND/BAD.XSB")));
  // The missing ones failed at once and go at the first update.
  banks_->update();
  EXPECT_EQ(banks_->getPendingWaveBanks().getCount(), 0);
  EXPECT_EQ(banks_->getPendingSoundBanks().getCount(), 1);
  settle();
  banks_->update();
  EXPECT_EQ(banks_->getPendingSoundBanks().getCount(), 0);
  EXPECT_EQ(banks_->getSoundBanks().getCount(), 0);
  EXPECT_EQ(banks_->getSoundCue(kToken("HIT")), nullptr);
  EXPECT_EQ(kSoundWave::getRemainingWaveIds(), ids);
}

TEST_F(BankManagerTest, NameCollisionsAndCuesAcrossBanks) {
  startDisc();
  banks_->loadSoundBank(qvtest::path("SND/B.XSB"));
  settle();
  banks_->loadSoundBank(qvtest::path("SND/B2.XSB"));
  banks_->loadSoundBank(qvtest::path("SND/A.XSB"));
  settle();
  EXPECT_EQ(banks_->getSoundBanks().getCount(), 3);
  EXPECT_EQ(banks_->getSoundBanksByName().getCount(), 2);
  // "BOTH" is in "SA" and "SB": "SA" comes first in text order.
  ASSERT_NE(banks_->getSoundCue(kToken("BOTH")), nullptr);
  EXPECT_EQ(banks_->getSoundCue(kToken("BOTH")), banks_->getSoundCue(kToken("HIT")) + 1);
  // "SB" names the first bank of that name.
  const kSoundBank* first = banks_->getSoundBanks().find(qvtest::path("SND/B.XSB"))->data();
  EXPECT_EQ(banks_->getSoundBanksByName().find(kToken("SB"))->data(), first);

  // Unloading the second takes the name's entry (the first bank's) with it.
  banks_->unloadSoundBank(qvtest::path("SND/B2.XSB"));
  EXPECT_EQ(banks_->getSoundCue(kToken("ONLYB")), nullptr);
  EXPECT_EQ(banks_->getSoundEffect(0, kToken("SB")), nullptr);
  EXPECT_TRUE(banks_->getSoundBanks().exists(qvtest::path("SND/B.XSB")));
  banks_->unloadSoundBank(qvtest::path("SND/B.XSB"));
  EXPECT_NE(banks_->getSoundCue(kToken("HIT")), nullptr);
}

TEST_F(BankManagerTest, TheManagerDeletesEveryBankItHolds) {
  startDisc();
  const u32 ids = kSoundWave::getRemainingWaveIds();
  banks_->loadWaveBank(qvtest::path("SND/A.XWB"));
  banks_->loadSoundBank(qvtest::path("SND/A.XSB"));
  settle();
  banks_->loadSoundBank(qvtest::path("SND/B.XSB"));
  EXPECT_EQ(kSoundWave::getRemainingWaveIds(), ids - 2);
  delete banks_;
  banks_ = nullptr;
  EXPECT_EQ(hardware_->log, (std::vector<std::string>{"load A", "unload A"}));
  EXPECT_EQ(kSoundWave::getRemainingWaveIds(), ids);
}

class RealBankSound : public qvtest::AssetFixture {};

// The facade over the real bank manager: a cue of a loaded bank is found, plays its half-second
// wave on a voice until the voice ends, and is stopped, keeping no channel.
TEST_F(RealBankSound, ACueOfALoadedBankPlaysItsWave) {
  soundbanks::WaveBankDesc bank = waves("A", 1);
  qvtools::DspAdpcmSound encoded;
  std::string error;
  ASSERT_TRUE(qvtools::encodeDspAdpcm(std::vector<int16_t>(16000, 1000), 32000, false, 0, encoded, error)) << error;
  bank.waves[0].data = qvtools::dspAdpcmFile(encoded);
  start({{"SND/A.XWB", qvtools::writeWaveBank(bank)},
         {"SND/A.XSB", qvtools::writeSoundBank(oneCue("SA", "HIT", "A"))}});
  kSoundSystem* system = new kSoundSystem();
  ASSERT_TRUE(system->initialise());
  ktSingleton<kSoundSystem>::set(system);
  EXPECT_TRUE(system->loadWaveBank(qvtest::path("SND/A.XWB")));
  EXPECT_TRUE(system->loadSoundBank(qvtest::path("SND/A.XSB")));
  EXPECT_FALSE(system->cueExists(kToken("HIT")));
  EXPECT_EQ(system->playSound(kToken("HIT")), -1);
  for (int i = 0; i < 20; ++i) {
    appFrame();
    system->tick(1.0f / 60.0f);
  }
  EXPECT_TRUE(system->cueExists(kToken("HIT")));
  EXPECT_FALSE(system->cueExists(kToken("MISS")));
  const kSoundHandle handle = system->playSound(kToken("HIT"));
  ASSERT_GE(handle, 0);
  EXPECT_EQ(system->getSoundState(handle), eSoundPending);
  system->tick(1.0f / 60.0f);
  EXPECT_EQ(system->getSoundState(handle), eSoundPlaying);
  int frames = 0;
  for (; frames < 120 && system->getSoundState(handle) != eSoundStopped; ++frames) {
    system->tick(0.033f);
    AIHostRunBlocks(11);  // 33 ms of audio in 3 ms blocks
  }
  EXPECT_GE(frames, 15);  // 0.5 s of wave
  EXPECT_LE(frames, 19);
  EXPECT_EQ(system->getSoundState(handle), eSoundStopped);
  EXPECT_EQ(kSoundManager::get()->getSoundList().getCount(), 0);
  EXPECT_EQ(kHardwareManagerBase::get()->getFreeChannelCount(), kHardwareManagerBase::cMaxChannels);
  ktSingleton<kSoundSystem>::set(nullptr);
  delete system;
}

}  // namespace
