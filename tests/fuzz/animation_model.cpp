// Animation model data: a model-data file served from MAIN.PAK and loaded through the asset
// system as an actor template's skeleton is, then its tables read.
#include <cstdint>

#include "engine/core/AnimationSystem/kAnimationModelData.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Disc disc;
  if (!disc.serve("GAMEDATA/ACTORS/FUZZ.KMF", data, size)) return 0;
  kAnimationModelData model(qvfuzz::path("GAMEDATA/ACTORS/FUZZ.KMF"));
  model.load(true);
  if (model.isLoaded()) {
    for (u32 bone = 0; bone < model.getBoneCount(); ++bone) {
      model.getBoneIndex(kToken(model.getBoneName(bone)));
      model.getBoneRestTransform(bone);
      model.getBoneParent(bone);
      model.getBoneBillboard(bone);
    }
    for (u32 i = 0; i < model.getSecondCount(); ++i) model.getSecondTransform(i);
    for (u32 i = 0; i < model.getThirdCount(); ++i) model.getThirdTransform(i);
  }
  return 0;
}
