// Sound banks and wave banks: the input is a wave bank, then (after a line "==> XSB") the
// sound bank that plays from it. Both are members of MAIN.PAK, loaded through the sound
// facade by the bank manager as a level loads its banks; once the loads have finished, every
// cue of the sound bank is played and mixed on the host mixer for a few frames, and the
// banks are unloaded again.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/SoundSystem/kBankManager.h"
#include "engine/core/SoundSystem/kSoundBank.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "platform/ai/ai.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Mixer blocks of 3 ms in a frame of 1/60 s, rounded up.
constexpr u32 kBlocksPerFrame = 6;
// Frames for the loads to finish: the read cache gathers for a few before it reads.
constexpr int kLoadFrames = 40;
// Frames each cue plays for.
constexpr int kPlayFrames = 8;
// Cues played, at most: a made-up bank may name thousands.
constexpr size_t kMaxCues = 16;

void frame(qvfuzz::Disc& disc, kSoundSystem& sound) {
  disc.frame();
  sound.tick(kFrame);
  AIHostRunBlocks(kBlocksPerFrame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<qvtools::PakMember> members;
  for (const auto& [name, contents] : qvfuzz::files(data, size, "XWB"))
    members.push_back({"SOUND/FUZZ." + name, std::vector<uint8_t>(contents.begin(), contents.end())});
  qvfuzz::Disc disc;
  if (!disc.pak(members) || !disc.start(true)) return 0;
  kSoundSystem* sound = new (kMemorySystem::getDefaultHeap()) kSoundSystem();
  kBankManager* banks = kBankManager::get();
  if (sound->initialise() && banks != nullptr) {
    const kTokenPath waves = qvfuzz::path("SOUND/FUZZ.XWB");
    const kTokenPath cues = qvfuzz::path("SOUND/FUZZ.XSB");
    sound->loadWaveBank(waves);
    sound->loadSoundBank(cues);
    for (int i = 0; i < kLoadFrames; ++i) {
      frame(disc, *sound);
      if (banks->getPendingWaveBanks().getCount() == 0 && banks->getPendingSoundBanks().getCount() == 0) break;
    }
    std::vector<kToken> names;
    for (const auto& entry : banks->getSoundBanks())
      for (s32 i = 0; i < entry.data()->getCueCount() && names.size() < kMaxCues; ++i)
        names.push_back(entry.data()->getCueAt(i).getName());
    for (const kToken& name : names) {
      sound->playSound(name);
      for (int i = 0; i < kPlayFrames; ++i) frame(disc, *sound);
    }
    sound->stopAll();
    sound->unloadSoundBank(cues);
    sound->unloadWaveBank(waves);
  }
  delete sound;
  return 0;
}
