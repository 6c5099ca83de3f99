// Animation clips: a clip file served from MAIN.PAK and loaded through the asset system as
// an actor's clip is, then expanded and its tracks, tags and keys read.
#include <cstdint>

#include "engine/core/AnimationSystem/kAnimationData.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Disc disc;
  if (!disc.serve("GAMEDATA/ACTORS/FUZZ/CLIP.KAF", data, size)) return 0;
  kAnimationData clip(qvfuzz::path("GAMEDATA/ACTORS/FUZZ/CLIP.KAF"));
  clip.load(true);
  if (clip.isLoaded()) {
    clip.incRefCount();
    clip.getDuration();
    clip.getTextureMin();
    clip.getTextureMax();
    for (u32 tag = 0; tag < clip.getTagCount(); ++tag) clip.getTagTime(tag);
    clip.isBoneMapValid(kAnimationData::NO_TRACK);
    for (u32 bone = 0; bone < kAnimationData::NO_TRACK; ++bone) clip.getBoneTrack(bone);
    for (u32 track = 0; track < clip.getTrackCount(); ++track) clip.getTrackRecord(track);
    clip.decRefCount();
  }
  return 0;
}
