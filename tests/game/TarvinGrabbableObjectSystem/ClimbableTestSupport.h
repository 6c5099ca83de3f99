#pragma once
// A level whose world has collision, and a hero that can be asked to grab: it answers from
// its settings, records the grabs offered and keeps the ignore listener it is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/TarvinGrabbableObjectSystem/aiTarvinGrabbableObjectHandler.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace climbtest {

class GrabbingHero : public kGameObject, public kABCCollisionListener, public aiTarvinGrabbableObjectHandler {
 public:
  s32 getThunk(const char* name) const override {
    const std::string n(name);
    if (n == "aiTarvinGrabbableObjectHandler") return aInterfaceThunk<aiTarvinGrabbableObjectHandler>(*this);
    if (n == "kABCCollisionListener") return aInterfaceThunk<kABCCollisionListener>(*this);
    return kGameObject::getThunk(name);
  }
  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}
  void tryGrabbingTarvinGrabbableObject(kGameObject* object) override { grabs.push_back(object); }
  bool canGrabTarvinGrabbableObject(kGameObject*) override { return accepts; }
  void setTarvinGrabbableIgnoreListener(kABCCollisionListener* listener) override { ignored = listener; }
  kABCCollisionListener* getTarvinGrabbableIgnoreListener() override { return ignored; }

  std::vector<kGameObject*> grabs;
  kABCCollisionListener* ignored = nullptr;
  bool accepts = true;
};

// A touching thing that is no hero: its listener has no grab handler.
class Bystander : public kGameObject, public kABCCollisionListener {
 public:
  s32 getThunk(const char* name) const override { return kGameObject::getThunk(name); }
  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}
};

inline void expectNear(const kVectorF3& a, const kVectorF3& b, const char* what, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class ClimbFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    level.world = &world;
    heroKind = new (kMemorySystem::getDefaultHeap()) objtest::TestThingArchetype();
  }
  void TearDown() override {
    for (kGameObject* o : others) o->del();
    delete heroKind;
    world.flushSceneDatabase();
    objtest::ObjectFixture::TearDown();
  }

  // A hero (or bystander) standing at the transform, with a sphere of the "Player" category
  // whose listener it is.
  template <class T>
  T* touching(const kTransform& at, kCollisionInstance*& sphere) {
    kString error;
    if (!heroInitialised) {
      kArchetypeRecord* record = records->loadArchetype(kToken("Thing"), error);
      EXPECT_TRUE(heroKind->initialise(*record, manager, level, error)) << error.str();
      heroInitialised = true;
    }
    T* object = new (kMemorySystem::getDefaultHeap()) T();
    EXPECT_TRUE(object->initialise(*place("Thing", "hero", 90 + static_cast<s32>(others.size()), at), *heroKind, error))
        << error.str();
    others.push_back(object);
    sphere = colltest::placeSphere(world.collision(), at.getTranslate(), 0.5f,
                                   kObjectMask::getMaskFromToken(kToken("Player")).toMask(), 0u,
                                   static_cast<kABCCollisionListener*>(object));
    return object;
  }

  // A solid of the "Wall" category, committed to the world with everything made so far.
  void wall(const kVectorF3& centre, const kVectorF3& extents) {
    colltest::placeBox(world.collision(), centre, extents, kObjectMask::getMaskFromToken(kToken("Wall")).toMask());
    world.flushSceneDatabase();
  }

  colltest::tCollisionWorld world;
  objtest::TestThingArchetype* heroKind = nullptr;
  bool heroInitialised = false;
  std::vector<kGameObject*> others;
};

}  // namespace climbtest
