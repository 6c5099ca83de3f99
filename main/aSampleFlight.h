#pragma once
// The sample level's visuals: a floor built in code as a geometry element in the level's
// world, and the debug fly camera, shown while controller 0 holds the minus button and flown
// by it. It reports when the floor becomes active, how many models the frame after that
// drew, each change of the shown camera, where the debug camera is and looks once it stops
// moving, and each second the player's orbital camera's distance and azimuth.
//
// The level also holds a bolt target: a still sphere of its own categories in the level's
// collision, in the practice dummy's line of fire, that reports each shot that hits it.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class kCollisionInstance;

class aSampleBoltTarget : public kGameObject, public kABCCollisionListener {
 public:
  static const kToken MESSAGE_HIT;

  aSampleBoltTarget() = default;
  ~aSampleBoltTarget() override;

  s32 getThunk(const char* name) const override;
  // Places the sphere ("radius") at the object's transform; false with a message without a
  // world collision component or memory.
  bool placeSphere(const kGameObjectRecord& record, kString& error);
  // Reports "message_hit" (attacker, damage types, direction, damage, body part) and passes
  // every message on.
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override;

  kCollisionInstance* getSphere() const { return m_pSphere; }
  s32 getHitCount() const { return m_hits; }

 private:
  kCollisionInstance* m_pSphere = nullptr;
  s32 m_hits = 0;
};

class aSampleBoltTargetArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aSampleBoltTargetArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aSampleBoltTargetArchetype);

// Registers the bolt target's and the level watch's kinds.
void registerSampleFlight();

class kFrustum;
class kGameLevel;
class kGeometryInstance;
class kVisualComponent;
// The floor built in code: a lit, light grey grid over the 120 by 120 units about the origin that
// the sample worlds' floor collision boxes cover, receiving projected shadows; null when the
// visual component cannot make it.
kGeometryInstance* sampleMakeFloor(kVisualComponent& visuals);
// The view the player sees: the level camera's frustum; false while the level has no camera.
bool sampleLevelFrustum(const kGameLevel& level, kFrustum& frustum);
// Whether a sphere meets a frustum: it lies wholly outside none of the planes (a radius of 0
// asks for a point).
bool sampleSphereInView(const kFrustum& frustum, const kVectorF3& centre, float radius);

// What the level watch runs: the reports above and the other sample reports (checkpoints,
// doors, zones, platforms, cameras, lights), from the level's first tick of play, each tick,
// and as the level goes.
void sampleFlightLevelStarted(kGameLevel& level);
void sampleFlightLevelTicked(kGameLevel& level, float seconds);
void sampleFlightLevelUnloading(kGameLevel& level);
