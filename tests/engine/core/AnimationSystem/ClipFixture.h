#pragma once
// Clips and model data written by the dev tools' writers, served through the asset system.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/AnimationSystem/kAnimationData.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"
#include "tools/src/devtools/AnimationWriter.h"

namespace qvtest {

// One bone track with two of everything, and a tag: the clip most tests start from.
inline qvtools::Clip sampleClip() {
  qvtools::Clip clip;
  clip.rootMin = {-1.0f, -2.0f, -3.0f};
  clip.rootMax = {1.0f, 2.0f, 3.0f};
  clip.boneMin = {0.0f, 0.0f, 0.0f};
  clip.boneMax = {10.0f, 20.0f, 30.0f};
  clip.scaleMin = 0.5f;
  clip.scaleMax = 2.5f;
  clip.duration = 2.0f;
  qvtools::ClipBoneTrack track;
  track.positionTimes = {0, 65535};
  track.positions = {{0, 0, 0}, {65535, 65535, 65535}};
  track.rotationTimes = {0, 32768, 65535};
  track.rotations = {qvtools::packRotation(0, 0, 0, 1), qvtools::packRotation(0, 0, 0.70710678f, 0.70710678f),
                     qvtools::packRotation(0, 0, 1, 0)};
  track.scaleTimes = {10000};
  track.scales = {65535};
  clip.boneTracks.push_back(track);
  clip.boneMap = {0, 255};
  clip.tags = {{100, "step"}, {60000, "land"}};
  return clip;
}

// An arm that slides from x = 1 to x = 3 over two seconds ("walk") or stays at 5 ("still"):
// the model and clips of the model and world tests, in the dev tools' text form.
inline const char* const kArmModelText = R"(
bone root -1 0 0 0
bone arm 0 1 0 0
bone hand 1 0 0 1
clip walk 2
pos arm 0 1 0 0
pos arm 2 3 0 0
clip still 2
pos arm 0 5 0 0
pos arm 2 5.0001 0 0
)";

// The model and clips of a description in the dev tools' text form.
inline qvtools::AnimationSet animationSet(const char* text) {
  qvtools::AnimationSet set;
  std::string error;
  EXPECT_TRUE(qvtools::parseAnimationText(text, set, error)) << error;
  return set;
}

inline std::vector<uint8_t> clipFile(const qvtools::Clip& clip) {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(qvtools::buildClipFile(clip, out, error)) << error;
  return out;
}

inline std::vector<uint8_t> packedImage(const std::vector<uint8_t>& image) {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(qvtools::packClipImage(image, out, error)) << error;
  return out;
}

inline void poke16(std::vector<uint8_t>& image, size_t at, uint16_t v) {
  image[at] = static_cast<uint8_t>(v >> 8);
  image[at + 1] = static_cast<uint8_t>(v);
}

class ClipFixture : public AssetFixture {
 protected:
  void TearDown() override {
    clips_.clear();
    AssetFixture::TearDown();
  }

  // A clip on the given file, loaded synchronously and polled once.
  kAnimationData& loadClip(const char* file) {
    clips_.emplace_back(new (kMemorySystem::getDefaultHeap()) kAnimationData(path(file)));
    kAnimationData& clip = *clips_.back();
    clip.load(true);
    clip.isLoaded();
    return clip;
  }

  // The arm (kArmModelText) with a mesh and its "walk" and "still" clips, served and loaded.
  void loadArmModel(std::unique_ptr<kAnimatedData>& data) {
    const qvtools::AnimationSet set = animationSet(kArmModelText);
    ASSERT_EQ(set.clips.size(), 2u);
    start({{"m.kmf", qvtools::buildModelData(set.model)},
           {"m.nif", pattern(64, 1)},
           {"walk.kaf", clipFile(set.clips[0])},
           {"still.kaf", clipFile(set.clips[1])}});
    kAnimationTemplate t;
    t.setModelFilename(path("m.kmf"));
    t.setMeshFilename(path("m.nif"));
    t.addAnimation(kToken("walk"), path("walk.kaf"));
    t.addAnimation(kToken("still"), path("still.kaf"));
    data.reset(new (kMemorySystem::getDefaultHeap()) kAnimatedData(t));
    data->load(true);
    ASSERT_TRUE(data->isLoaded());
  }

  std::vector<std::unique_ptr<kAnimationData>> clips_;
};

// A real animated model, written from the dev tools' text form (one clip), playing its clip
// from time 0; for fixtures of other layers, which run it inside their own set-up and
// tear-down.
class PlayingModel {
 public:
  void start(const char* text, const char* modelFile, const char* clipName) {
    files_.SetUp();
    qvtools::AnimationSet set;
    std::string error;
    ASSERT_TRUE(qvtools::parseAnimationText(text, set, error)) << error;
    const std::string clipFileName = std::string(clipName) + ".kaf";
    files_.start({{modelFile, qvtools::buildModelData(set.model)}, {clipFileName, clipFile(set.clips[0])}});
    kAnimationTemplate t;
    t.setModelFilename(path(modelFile));
    t.addAnimation(kToken(clipName), path(clipFileName.c_str()));
    data.reset(new (kMemorySystem::getDefaultHeap()) kAnimatedData(t));
    data->load(true);
    ASSERT_TRUE(data->isLoaded());
    model.reset(new (kMemorySystem::getDefaultHeap()) kAnimatedModel(*data, kAnimationState(), 1.0f));
    ASSERT_TRUE(model->initialise(0.0f));
    model->playAnimation(0.0f, kToken(clipName), kAnimationParams());
  }
  void stop() {
    model.reset();
    data.reset();
    files_.TearDown();
  }

  std::unique_ptr<kAnimatedData> data;
  std::unique_ptr<kAnimatedModel> model;

 private:
  struct Files : ClipFixture {
    void TestBody() override {}
    using ClipFixture::SetUp;
    using ClipFixture::start;
    using ClipFixture::TearDown;
  };
  Files files_;
};

}  // namespace qvtest
