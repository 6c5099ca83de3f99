#pragma once
// A placed hazard that fires its kind's projectile on a repeating timetable (a cannon, a
// spitting statue, a dart wall): the clock is a fixed loop or its prop's animation, the shot
// leaves from a point fixed in the prop's "AnimNode" bone, a named level event inverts the
// shooting while it runs, and the trap fades when it blocks the camera.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/AlphaPropSystem/aiAlphaProp.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/ChildElementSystem/aChildElementComponent.h"

class kPropInstance;
class aBallisticTrapArchetype;

class aBallisticTrap : public kGameObject,
                       public kABCCollisionListener,
                       public kiAnimationStateListener,
                       public aiAlphaProp {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aBallisticTrap() = default;
  ~aBallisticTrap() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;

  // Contacts with the trap's own elements change nothing.
  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}
  void onAnimationLoop(const kToken& animation) override;
  void alphaOut() override { childElementComponent.getAlphaPropComponent().alphaOut(); }
  void alphaIn() override { childElementComponent.getAlphaPropComponent().alphaIn(); }

  bool initialise(const kGameObjectRecord& record, const aBallisticTrapArchetype& archetype, kString& error);

  void event_toggleStart(s32, s32);
  void event_toggleEnd(s32, s32);
  // True when a firing time t lies in (from, to].
  bool shouldFireProjectileDuringTimePeriod(float from, float to) const;
  void fireProjectile();
  // Where a shot leaves: the spawn point in the frame of the prop's bone (or of the trap).
  kTransform getSpawnTransform() const;

  const aBallisticTrapArchetype* getArchetype() const;
  kPropInstance* getPropInstance() const { return propInstance; }
  aAudioComponent* getAudioComponent() const { return audioComponent; }
  const ktArray<float>& getTimesToFire() const { return timesToFire; }
  float getPatternTime() const { return patternTime; }
  float getPreviousPatternTime() const { return previousPatternTime; }
  float getLengthOfPatternLoop() const { return lengthOfPatternLoop; }
  const kToken& getToggleWhileEvent() const { return toggleWhileEvent; }
  s32 getToggleEventCount() const { return toggleEventCount; }
  bool getIsShooting() const { return isShooting; }
  bool getStartsNotShooting() const { return startsNotShooting; }
  bool getLoopFollowsAnimation() const { return loopFollowsAnimation; }
  const kVectorF3& getSpawnProjectilePosition() const { return spawnProjectilePosition; }
  const kQuatF4& getSpawnProjectileRotation() const { return spawnProjectileRotation; }

 private:
  // The prop's animation clock, capped at the animation's length, and that length.
  float animationTime() const;
  float animationLength() const;

  aChildElementComponent childElementComponent;
  kVectorF3 spawnProjectilePosition;
  kQuatF4 spawnProjectileRotation;
  kPropInstance* propInstance = nullptr;
  aAudioComponent* audioComponent = nullptr;
  ktArray<float> timesToFire;
  float patternTime = 0.0f;
  float previousPatternTime = 0.0f;
  float lengthOfPatternLoop = 0.0f;
  kToken toggleWhileEvent;
  s32 toggleEventCount = 0;
  bool isShooting = false;
  bool startsNotShooting = false;
  bool loopFollowsAnimation = false;
};

class aBallisticTrapArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aBallisticTrapArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  // A projectile kind that cannot be loaded is reported, not refused: the trap then never fires.
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  void onLoad() const override { audioComponentFoundation.onLoad(); }
  void onDeload() const override { audioComponentFoundation.onDeload(); }

  const aAudioComponentFoundation& getAudioComponentFoundation() const { return audioComponentFoundation; }
  const kToken& getProjectileName() const { return projectileName; }

 private:
  kToken projectileName;
  aAudioComponentFoundation audioComponentFoundation;
};

K_DECLARE_REGISTER_FACTORY(aBallisticTrapArchetype);
