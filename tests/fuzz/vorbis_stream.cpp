// Ogg Vorbis tracks: the input's first byte chooses the stream's flags (bit 0 loop, bit 1
// mono), the rest is the track, a file on the disc. Its pages' checksums are made again, so
// that changed bytes reach the decoder rather than stop at the page check. It is primed,
// started and played through the sound facade as music is, read by the asynchronous reader
// and mixed on the host mixer, until it stops or a bounded number of frames has passed; then
// it is stopped.
#include <cstdint>
#include <vector>

#include "engine/core/SoundSystem/kSoundSystem.h"
#include "platform/ai/ai.h"
#include "tests/fuzz/support/FuzzSupport.h"
#include "tests/support/OggFiles.h"

namespace {

// Enough for a short track to end, and for a looping one to start again.
constexpr int kFrames = 400;
// Mixer blocks of 3 ms in a frame of 1/60 s, rounded up.
constexpr u32 kBlocksPerFrame = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool loop = (data[0] & 1) != 0;
  const bool mono = (data[0] & 2) != 0;
  qvfuzz::Disc disc;
  if (!disc.pak({{"EMPTY.BIN", {}}})) return 0;
  std::vector<uint8_t> track(data + 1, data + size);
  qvtest::oggSetChecksums(track.data(), track.size());
  disc.loose("MUSIC/FUZZ.OGG", track.data(), track.size());
  if (!disc.start(false)) return 0;
  kSoundSystem* sound = new (kMemorySystem::getDefaultHeap()) kSoundSystem();
  if (sound->initialise()) {
    const kStreamHandle stream = sound->primeStream(qvfuzz::path("MUSIC/FUZZ"), loop, true, mono);
    sound->startStream(stream);
    for (int frame = 0; frame < kFrames && sound->getStreamState(stream) != eStreamStopped; ++frame) {
      disc.frame();
      sound->tick(1.0f / 60.0f);
      AIHostRunBlocks(kBlocksPerFrame);
    }
    sound->stopStream(stream);
    for (int frame = 0; frame < 4 && sound->getStreamState(stream) != eStreamStopped; ++frame) {
      disc.frame();
      sound->tick(1.0f / 60.0f);
    }
    sound->stopAll();
  }
  delete sound;
  return 0;
}
