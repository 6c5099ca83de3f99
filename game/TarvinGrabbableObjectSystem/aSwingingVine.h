#pragma once
// A placed, animated prop that hangs from its placed point and that the hero grabs, swings
// on, slides down and turns. Its skeleton is posed every frame from a rope of masses and
// springs living in the vine's local space (Z up, hanging down -Z, the player facing -Y);
// grab boxes follow the bones and offer grabs to touching heroes, who then drive the vine
// through aiSwingingVine. A loop follows the swing speed, and a cue plays each time the
// swing leaves its highest point.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/SoundSystem/kSoundTypes.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/TarvinGrabbableObjectSystem/aiSwingingVine.h"

class aRopeDynamicsComponent;
class kCollisionComponent;
class kCollisionInstance;
class kPropElement;
class kPropInstance;

class aSwingingVineArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aSwingingVineArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  s32 getUpdateOrder() const override { return 0; }

  const s32& getSpringCount() const { return m_springCount; }
  const float& getSpringLength() const { return m_springLength; }
  const float& getGrabbingVelocityMagnitude() const { return m_grabbingVelocityMagnitude; }
  const aAudioComponentFoundation& getAudioFoundation() const { return m_audioFoundation; }
  const kVectorF3& getCollisionBounds() const { return m_collisionBounds; }
  u32 getCollidesWithMask() const { return m_collidesWithMask; }
  const kToken& getSwingingLoopCue() const { return m_swingingLoopCue; }
  const kToken& getSwingingHitHeightsCue() const { return m_swingingHitHeightsCue; }
  float getRotationalAcceleration() const { return m_rotationalAcceleration; }
  float getMaxRotationalVelocity() const { return m_maxRotationalVelocity; }
  float getMassesMass() const { return m_massesMass; }
  kPropElement* getPropElement() const { return m_pPropElement; }
  kCollisionComponent* getCollisionComponent() const { return m_pCollisionComponent; }
  bool usesRopeDynamicsComponent() const { return m_usesRopeDynamicsComponent; }
  bool canBeRotatedByPlayer() const { return m_canBeRotatedByPlayer; }
  float getPlayerYOffsetFromBone() const { return m_playerYOffsetFromBone; }
  const kVectorF3& getSimulationGravity() const { return m_simulationGravity; }
  float getSquaredMaxVelocityForSoundScaling() const { return m_squaredMaxVelocityForSoundScaling; }
  float getSquaredSwingingHeightsThreshold() const { return m_squaredSwingingHeightsThreshold; }

 protected:
  // Every DDF item after the prop element, the collision component and the audio foundation.
  bool readSettings(const kArchetypeRecord& record, kString& error);

  aAudioComponentFoundation m_audioFoundation;
  kVectorF3 m_collisionBounds{0.0f, 0.0f, 0.0f};
  u32 m_collidesWithMask = 0u;
  kToken m_swingingLoopCue;
  kToken m_swingingHitHeightsCue;
  s32 m_springCount = 0;
  float m_springLength = 0.0f;
  float m_rotationalAcceleration = 0.0f;
  float m_maxRotationalVelocity = 0.0f;
  float m_massesMass = 0.0f;
  kPropElement* m_pPropElement = nullptr;
  kCollisionComponent* m_pCollisionComponent = nullptr;
  bool m_usesRopeDynamicsComponent = false;
  bool m_canBeRotatedByPlayer = false;
  float m_grabbingVelocityMagnitude = 0.0f;
  float m_playerYOffsetFromBone = 0.0f;
  kVectorF3 m_simulationGravity{0.0f, 0.0f, 0.0f};
  float m_squaredMaxVelocityForSoundScaling = 0.0f;
  float m_squaredSwingingHeightsThreshold = 0.0f;
};

class aSwingingVine : public kGameObject,
                      public kABCCollisionListener,
                      public kiGameObjectReferent,
                      public aiSwingingVine {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static constexpr float MAX_SUB_STEP = 0.0005f;
  static constexpr float SPRING_CONSTANT = 20000.0f;
  static constexpr float SPRING_FRICTION_CONSTANT = 0.9f;
  static constexpr s32 NO_PLAYER_BONE = 255;
  static constexpr s32 FIRST_GRAB_BONE = 3;
  static constexpr float SILENT_DB = -80.0f;
  // The hero's pushes pump the swing no further than this far out from hanging (about 37 degrees):
  // never over the top, the hero well below the point the vine hangs from.
  static constexpr float MAX_SWING_ANGLE_COS = 0.8f;

  aSwingingVine() = default;
  ~aSwingingVine() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void onPostCreate(const kGameObjectRecord& record, kString& error) override {
    kGameObject::onPostCreate(record, error);
  }
  void tick(float dt) override;
  void onAttach(kGameObject& object, kAttachmentPoint& point) override;
  void onDetach(kGameObject& object, kAttachmentPoint& point) override;
  void onActivate() override;
  void onDeactivate() override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                 const kContactData& contact) override;
  void detachReference(kGameObject& object) override;

  void applySwingingForce(const kVectorF3& push) override;
  bool slideDownVine(float dt, const float& speed) override;
  kTransform getLatestPlayerLocalTransform() override;
  void moveAroundVine(float dt, float amount) override;
  void finishAttachingPlayerToVine(kGameObject* player) override;
  kVectorF3 getLocalVelocityFromPlayerNode() const override;
  kVectorF3 getLocalForwardPlayerFacing() const override;
  bool isPlayerSwingingForwardOnVine(bool latched) override;

  // Creation from the archetype: its prop element makes the prop instance.
  bool initialise(const kGameObjectRecord& record, const aSwingingVineArchetype& archetype, kString& error);
  // The same over a prop instance made by the caller (which the vine then owns).
  bool initialiseWithProp(const kGameObjectRecord& record, const aSwingingVineArchetype& archetype, kPropInstance* prop,
                          kString& error);

  kPropInstance* getPropInstance() const { return m_pPropInstance; }
  aAudioComponent* getAudioComponent() const { return m_pAudioComponent; }
  aRopeDynamicsComponent* getRope() const { return m_pRope; }
  const ktArray<kTransform>& getBoneTransforms() const { return m_boneTransforms; }
  // The grab box of the bone, or null.
  kCollisionInstance* getGrabBox(u32 bone) const;
  s32 getGrabBoxCount() const;
  s32 getPlayerBone() const { return m_playerBone; }
  s32 getFirstSpringBone() const { return m_firstSpringBone; }
  float getRotationalVelocity() const { return m_rotationalVelocity; }
  const kVectorF3& getPlayerLocalOffset() const { return m_playerLocalOffset; }
  const kQuatF4& getPlayerLocalRotation() const { return m_playerLocalRotation; }
  kSoundHandle getSwingingLoopHandle() const { return m_swingingLoopHandle; }
  kSoundHandle getHitHeightsHandle() const { return m_hitHeightsHandle; }
  kGameObject* getAttachedPlayer() const { return m_pAttachedPlayer; }
  bool isSwingingForwardLatched() const { return m_swingingForward; }
  // The loop's volume for a speed (squared): -80 dB at rest, 0 dB at or above full speed.
  float loopVolumeFor(float squaredSpeed) const;
  // Sub-steps of a frame: none longer than MAX_SUB_STEP.
  static s32 subStepCount(float dt);

 private:
  const aSwingingVineArchetype& vineArchetype() const { return *m_pVineArchetype; }
  s32 springCount() const;
  float springLength() const;
  // The squared speed of the mass above the lowest; 0 without a rope.
  float swingSquaredSpeed() const;
  void buildRope();
  void createGrabBoxes();
  void updateBoneTransforms(float dt);
  void placeGrabBoxes();
  void setGrabBoxesEnabled(bool enabled);
  s32 boneCount() const;
  bool attachAtPlayerBone(kGameObject& player, const kTransform& offset);

  ktArray<kTransform> m_boneTransforms;
  aRopeDynamicsComponent* m_pRope = nullptr;
  ktHashMap<u32, kCollisionInstance*, 1, 31> m_grabBoxes;
  kPropInstance* m_pPropInstance = nullptr;
  aAudioComponent* m_pAudioComponent = nullptr;
  kQuatF4 m_playerLocalRotation;
  kVectorF3 m_playerLocalOffset{0.0f, 0.0f, 0.0f};
  kSoundHandle m_swingingLoopHandle = -1;
  kSoundHandle m_hitHeightsHandle = -1;
  s32 m_playerBone = NO_PLAYER_BONE;
  s32 m_firstSpringBone = -1;
  float m_rotationalVelocity = 0.0f;
  bool m_swingingForward = false;
  float m_swingingForwardHold = 0.0f;
  kGameObject* m_pAttachedPlayer = nullptr;
  bool m_turnedThisFrame = false;
  bool m_boxesCreated = false;
  bool m_slowAtHeights = false;
  const aSwingingVineArchetype* m_pVineArchetype = nullptr;
};

K_DECLARE_REGISTER_FACTORY(aSwingingVineArchetype);
