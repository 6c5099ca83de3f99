#pragma once
// A placed level bar the hero hangs from, across it (swinging) or along it, and moves along
// hand over hand. The rail's rotation is replaced at creation by the one that turns -Y onto
// the bar's direction; a detection box offers grabs to touching players, and the rail keeps
// the hanging player's place in its space and the world transform the hero takes.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/TarvinGrabbableObjectSystem/aiClimbableRail.h"

class kCollisionComponent;
class kCollisionInstance;
class kInstance;
class kPropElement;

class aClimbableRailArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aClimbableRailArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

  kCollisionComponent* getCollisionComponent() const { return m_pCollisionComponent; }
  kPropElement* getMechanicEffectElement() const { return m_pMechanicEffectElement; }
  float getPlayerSweepSphereRadius() const { return m_playerSweepSphereRadius; }
  u32 getPlayerSweepSphereCollisionMask() const { return m_playerSweepSphereCollisionMask; }

 protected:
  // The collision component and the two sweep items.
  bool readSweepSettings(const kArchetypeRecord& record, kiGameLevel& level, kString& error);

 private:
  kCollisionComponent* m_pCollisionComponent = nullptr;
  kPropElement* m_pMechanicEffectElement = nullptr;
  float m_playerSweepSphereRadius = 0.0f;
  u32 m_playerSweepSphereCollisionMask = 0u;
};

class aClimbableRail : public kGameObject, public kABCCollisionListener, public aiClimbableRail {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  // The marker prop stands this far from the bar's middle towards its start.
  static constexpr float MECHANIC_EFFECT_OFFSET = 20.0f;

  aClimbableRail() = default;
  ~aClimbableRail() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void tick(float dt) override;
  void onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                 const kContactData& contact) override;

  kVectorF3 getPlayerWorldFacingVector() const override;
  const kTransform& getPlayerWorldTransform() const override { return m_playerWorldTransform; }
  bool movePlayerAlongFacing(float distance) override;
  void changePlayerDirectionOfFacing(const kVectorF3& facing) override;
  void setPlayerSwingingState(bool swinging) override { m_swinging = swinging; }

  bool initialise(const kGameObjectRecord& record, const aClimbableRailArchetype& archetype, kString& error);

  float getRailLength() const { return m_railLength; }
  const kVectorF3& getRailStart() const { return m_railStart; }
  const kVectorF3& getRailEnd() const { return m_railEnd; }
  const kVectorF3& getRailDirection() const { return m_railDirection; }
  const kTransform& getPlayerLocalTransform() const { return m_playerLocalTransform; }
  const kVectorF3& getPlayerLocalFacing() const { return m_playerLocalFacing; }
  bool isSwinging() const { return m_swinging; }
  const ktArray<kInstance*>& getVisualInstances() const { return m_visualInstances; }
  kInstance* getMechanicEffectInstance() const { return m_pMechanicEffectInstance; }
  kCollisionInstance* getDetectionBox() const { return m_pDetectionBox; }

 private:
  bool setRailProperties(const kVectorF3& bounds, kString& error);
  bool createCollision(float width);
  bool fixRotation(kString& error);
  void updatePlayerWorldTransform() { m_playerWorldTransform = m_playerLocalTransform * getTransform(); }
  // The bar's direction turned a quarter about +Z: across the bar.
  kVectorF3 across() const;
  bool sweepHits(const kVectorF3& a, const kVectorF3& b) const;

  ktArray<kInstance*> m_visualInstances;
  kInstance* m_pMechanicEffectInstance = nullptr;
  kTransform m_playerLocalTransform;
  kTransform m_playerWorldTransform;
  kVectorF3 m_playerLocalFacing{0.0f, 0.0f, 0.0f};
  kVectorF3 m_railDirection{0.0f, 0.0f, 0.0f};
  kVectorF3 m_railStart{0.0f, 0.0f, 0.0f};
  kVectorF3 m_railEnd{0.0f, 0.0f, 0.0f};
  float m_railLength = 0.0f;
  kCollisionInstance* m_pDetectionBox = nullptr;
  bool m_swinging = false;
  const aClimbableRailArchetype* m_pRailArchetype = nullptr;
};

K_DECLARE_REGISTER_FACTORY(aClimbableRailArchetype);
