#pragma once
// A placed upright pole the hero grabs, climbs, circles and stands on top of. A detection box
// offers grabs to touching players; a solid box stops them while nobody climbs. The pole keeps
// the climbing player's place (offset and rotation in the pole's space) and the world
// transform the hero takes each frame.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/Math/kMath.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/TarvinGrabbableObjectSystem/aiClimbablePole.h"

class aiTarvinGrabbableObjectHandler;
class kCollisionComponent;
class kCollisionInstance;
class kInstance;

class aClimbablePoleArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aClimbablePoleArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aClimbablePoleArchetype() override { m_pCollisionComponent = nullptr; }

  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

  kCollisionComponent* getCollisionComponent() const { return m_pCollisionComponent; }
  float getPlayerSweepSphereRadius() const { return m_playerSweepSphereRadius; }
  u32 getPlayerSweepSphereCollisionMask() const { return m_playerSweepSphereCollisionMask; }
  float getPlayerStandOff() const { return m_playerStandOff; }

 private:
  kCollisionComponent* m_pCollisionComponent = nullptr;
  float m_playerSweepSphereRadius = 0.0f;
  float m_playerStandOff = 0.0f;
  u32 m_playerSweepSphereCollisionMask = 0u;
};

class aClimbablePole : public kGameObject, public kABCCollisionListener, public aiClimbablePole {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  // The top of the climbable stretch lies this far below the pole's end.
  static constexpr float TOP_CLEARANCE = 7.0f;
  // How far the climbing player stands off the pole's axis unless the archetype's
  // "playerStandOff" sizes it for a figure of another height.
  static constexpr float PLAYER_STAND_OFF = 1.8f;
  // The sweep sphere is raised this far above the player's place.
  static constexpr float SWEEP_RAISE = 4.0f;

  aClimbablePole() = default;
  ~aClimbablePole() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void onPostCreate(const kGameObjectRecord& record, kString& error) override {
    kGameObject::onPostCreate(record, error);
  }
  void tick(float dt) override;
  void onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                 const kContactData& contact) override;

  const kTransform& getPlayerWorldTransform() const override { return m_playerWorldTransform; }
  bool movePlayerAlongPole(float distance) override;
  bool inHandStandPosition() override;
  void rotatePlayerAroundPole(float radians) override;
  void onGrabbedPole() override {}
  void onStopGrabbingPole() override { m_stoppedGrabbing = true; }

  bool initialise(const kGameObjectRecord& record, const aClimbablePoleArchetype& archetype, kString& error);

  float getPoleLength() const { return m_poleLength; }
  // A pole shorter than the clearance climbs nowhere: its stretch closes at the bottom.
  float getTop() const { return kMath::maximum(0.5f * m_poleLength - TOP_CLEARANCE, getBottom()); }
  float getBottom() const { return -0.5f * m_poleLength; }
  const kVectorF3& getPlayerLocalOffset() const { return m_playerLocalOffset; }
  const kQuatF4& getPlayerLocalRotation() const { return m_playerLocalRotation; }
  const ktArray<kInstance*>& getVisualInstances() const { return m_visualInstances; }
  kCollisionInstance* getDetectionBox() const { return m_pDetectionBox; }
  kCollisionInstance* getSolidBox() const { return m_pSolidBox; }
  aiTarvinGrabbableObjectHandler* getGrabHandler() const { return m_pGrabHandler; }
  bool hasStoppedGrabbing() const { return m_stoppedGrabbing; }

  // Whether the player sphere, raised above the points, meets anything on the way from a to b.
  bool sweepPlayerSphereAgainstWorld(const kVectorF3& a, const kVectorF3& b);

 private:
  bool createCollision(float detectionWidth, float solidWidth);
  void updatePlayerWorldTransform();
  kVectorF3 toWorld(const kVectorF3& local) const { return local * getTransform(); }

  ktArray<kInstance*> m_visualInstances;
  kCollisionInstance* m_pDetectionBox = nullptr;
  kCollisionInstance* m_pSolidBox = nullptr;
  float m_poleLength = 0.0f;
  kVectorF3 m_playerLocalOffset{0.0f, 0.0f, 0.0f};
  kQuatF4 m_playerLocalRotation;
  kTransform m_playerWorldTransform;
  aiTarvinGrabbableObjectHandler* m_pGrabHandler = nullptr;
  bool m_stoppedGrabbing = false;
  bool m_solidContact = false;
  const aClimbablePoleArchetype* m_pPoleArchetype = nullptr;
};

K_DECLARE_REGISTER_FACTORY(aClimbablePoleArchetype);
