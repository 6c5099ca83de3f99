#pragma once
// Objects that follow the "AnimNode" bone of a placed path prop, in tests: the projectile
// tests' level with a fake prop posed by a code-built model whose "AnimNode" bone moves from
// the origin to (10, 0, 0) over two seconds, turning a quarter about +Z.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Math/kMath.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/game/ProjectileSystem/ProjectileTestSupport.h"
#include "tests/support/FakeProp.h"

namespace pathproptest {

inline const char* const kPathModel =
    "bone root -1 0 0 0\nbone AnimNode 0 0 0 0\nclip Sweep 2\npos AnimNode 0 0 0 0\npos AnimNode 2 10 0 0\n"
    "rot AnimNode 0 0 0 0 1\nrot AnimNode 2 0 0 0.70710678 0.70710678\n";
inline const char* const kBonelessModel = "bone root -1 0 0 0\nbone Other 0 0 0 0\nclip Sweep 2\npos Other 0 0 0 0\n";

inline kQuatF4 turnZ(float radians) {
  float s = 0.0f, c = 1.0f;
  kMath::sinCos(radians * 0.5f, s, c);
  return kQuatF4(0.0f, 0.0f, s, c);
}

inline void expectNear(const kVectorF3& actual, const kVectorF3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Clip keys are quantised: positions are good to about a thousandth.
inline void expectSameTransform(const kTransform& actual, const kTransform& expected) {
  expectNear(actual.getTranslate(), expected.getTranslate());
  EXPECT_NEAR(actual.getScale(), expected.getScale(), 1e-5f);
  // q and -q are the same turn.
  EXPECT_NEAR(std::fabs(actual.getRotate().dot(expected.getRotate())), 1.0f, 1e-5f);
}

class PathPropFixture : public projtest::ProjectileFixture {
 protected:
  void TearDown() override {
    projtest::ProjectileFixture::TearDown();
    playing.stop();
  }
  // An object of the DDF kind placed at the transform, with its post-create step run; the
  // prop item given when asked. Null, with the report in error, when it was not made.
  template <class T>
  T* make(const char* kind, const char* name, const kTransform& at, kInstance* prop, bool givesProp) {
    if (!started) {
      start();
      started = true;
    }
    kGameObjectRecord* record = place(kind, name, nextId++, at);
    if (record == nullptr) return nullptr;
    if (givesProp) setInstanceValue(record, "propInstance", kDDFVariant(prop));
    kString errors;
    const keResult result = manager.initialise2(record, records, errors);
    manager.initialise3(errors);
    error = errors.str();
    if (result != eResultSucceeded) return nullptr;
    return static_cast<T*>(manager.getGameObject(kToken(name)));
  }
  // The fake prop posed by the model at the clip's start, active and animating.
  void poseProp(const char* model = kPathModel) {
    if (!playing.model) {
      playing.start(model, "path.kmf", "Sweep");
      playing.model->update(0.0f, prop.getListeners());
    }
    prop.lend(playing.model.get());
    prop.setActive(true);
    prop.setPropertyMask(kInstance::ePropertyAnimating);
  }
  // The model's clock moved to the time (seconds since the clip started).
  void poseAt(float time) { playing.model->update(time, prop.getListeners()); }

  qvtest::PlayingModel playing;
  proptest::FakeProp prop;
  std::string error;
  // Whether the level has started (a fixture that placed objects before says so).
  bool started = false;
};

}  // namespace pathproptest
