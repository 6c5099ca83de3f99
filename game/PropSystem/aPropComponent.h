#pragma once
// The two halves of a prop: the archetype side reads a prop DDF's keys once and holds what
// every prop of the kind shares (stage clips, spawn list, masks, the shared collision box
// and cue sphere, sound cues); the object side owns one prop's model instance, box, cue
// sphere and audio, and gives its owner hit stages with a flash, breaking with spawned
// replacements, falling onto surfaces, stacking, clip playback and environmental cues.
#include "engine/core/AnimationSystem/kAnimationParams.h"
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/core/StandardLibrary/ktLinkedList.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/DamageSystem/aDamageMask.h"

class kArchetypeRecord;
class kCollisionBox;
class kCollisionComponent;
class kCollisionInstance;
class kCollisionSphere;
class kGameObject;
class kGameObjectManager;
class kGameObjectRecord;
class kPropElement;
class kPropInstance;
class kRenderGroup;
class kiGameLevel;
struct kTypeInfo;

// A prop others may stand on; its owner forwards each call to its prop component.
class aiStackableProp {
 public:
  virtual bool isFalling() const = 0;
  virtual void supportedPropAdded(aiStackableProp& prop) = 0;
  virtual void supportedPropRemoved(aiStackableProp& prop) = 0;
  virtual void supportingPropRemoved() = 0;

 protected:
  ~aiStackableProp() = default;
};

// Told whether a player is near a prop.
class aiEnvironmentalCueTriggerListener {
 public:
  virtual void onEnvironmentalCuesEnabled() = 0;
  virtual void onEnvironmentalCuesDisabled() = 0;

 protected:
  ~aiEnvironmentalCueTriggerListener() = default;
};

// The archetype holding a prop archetype component: kinds a prop may spawn load with it.
class aiPropArchetypeComponent {
 public:
  virtual bool addPrerequisite(const kToken& name) = 0;

 protected:
  ~aiPropArchetypeComponent() = default;
};

class aPropArchetypeComponent {
 public:
  enum : u8 {
    FLAG_HAS_COLLISION = 0x80,
    FLAG_BREAKABLE = 0x40,
    FLAG_WHACKABLE_NPC = 0x10,
    FLAG_WHACKABLE_PLAYER = 0x08,
    FLAG_SPAWN_ON_HIT = 0x04,
    FLAG_AFFECTED_BY_GRAVITY = 0x02,
  };
  static constexpr float BREAKABLE_CUE_MARGIN = 0.1f;

  aPropArchetypeComponent() = default;
  virtual ~aPropArchetypeComponent() = default;
  aPropArchetypeComponent(const aPropArchetypeComponent&) = delete;
  aPropArchetypeComponent& operator=(const aPropArchetypeComponent&) = delete;

  // The manager is not read; objectMask is the holding archetype's own.
  bool initialise(aiPropArchetypeComponent& holder, const kArchetypeRecord& record, kGameObjectManager& manager,
                  kiGameLevel& level, const kObjectMask& objectMask, kString& error);
  void onLoad() const;
  void onDeload() const;

  bool isBreakable() const {
    return (m_flags & FLAG_BREAKABLE) != 0 && (m_flags & (FLAG_WHACKABLE_NPC | FLAG_WHACKABLE_PLAYER)) != 0;
  }
  bool isWhackablePlayer() const { return (m_flags & FLAG_WHACKABLE_PLAYER) != 0; }
  bool isWhackableNPC() const { return (m_flags & FLAG_WHACKABLE_NPC) != 0; }
  bool hasFlag(u8 flag) const { return (m_flags & flag) != 0; }
  u8 getFlags() const { return m_flags; }
  // Leaves cue unchanged when the clip has none.
  bool getAnimationSoundCueName(const kToken& animation, kToken& cue) const;

  const aAudioComponentFoundation& getAudioFoundation() const { return m_audioFoundation; }
  kCollisionBox* getCollisionBox() const { return m_pCollisionBox; }
  const ktArray<kToken>& getAnimationNames() const { return m_animationNames; }
  const kToken& getIdleSoundCueName() const { return m_idleSoundCueName; }
  const ktArrayMap<kToken, kToken>& getAnimationSoundCues() const { return m_animationSoundCues; }
  const ktArray<kToken>& getSpawnList() const { return m_spawnList; }
  const aDamageMask& getDamageMask() const { return m_damageMask; }
  kCollisionSphere* getEnvironmentalCueSphere() const { return m_pCueSphere; }
  kPropElement* getBreakableCueElement() const { return m_pBreakableCue; }
  kPropElement* getSwitchableCueElement() const { return m_pSwitchableCue; }
  const ktArray<kTransform>& getBreakableCueLocalTransforms() const { return m_breakableCueTransforms; }
  kCollisionComponent* getCollisionComponent() const { return m_pCollisionComponent; }
  const kObjectMask& getLandsOnMask() const { return m_landsOnMask; }
  const kObjectMask& getBreakWhenLandsOnMask() const { return m_breakWhenLandsOnMask; }

  // Eight placements at the corners of a box grown by the margin on every axis.
  static void initBreakableCueLocalTransforms(const kVectorF3& extents, ktArray<kTransform>& out);

 private:
  aAudioComponentFoundation m_audioFoundation;
  kCollisionBox* m_pCollisionBox = nullptr;
  ktArray<kToken> m_animationNames;
  kToken m_idleSoundCueName;
  ktArrayMap<kToken, kToken> m_animationSoundCues;
  ktArray<kToken> m_spawnList;
  aDamageMask m_damageMask;
  kCollisionSphere* m_pCueSphere = nullptr;
  kPropElement* m_pBreakableCue = nullptr;
  kPropElement* m_pSwitchableCue = nullptr;
  ktArray<kTransform> m_breakableCueTransforms;
  kCollisionComponent* m_pCollisionComponent = nullptr;
  kObjectMask m_landsOnMask;
  kObjectMask m_breakWhenLandsOnMask;
  u8 m_flags = 0;
};

class aPropComponent : public kiAnimationStateListener, public kABCCollisionListener {
 public:
  static const kTypeInfo s_typeinfo;
  enum : u8 {
    FLAG_FALLING = 0x80,
    FLAG_BROKEN = 0x40,
    FLAG_ENABLED = 0x20,
    FLAG_CUES_ON = 0x10,
    FLAG_SUPPORT_LOST = 0x08,
    FLAG_ONE_SHOT_PLAYING = 0x04,
    FLAG_ONE_SHOT_FINISHED = 0x02,
    FLAG_END_PENDING = 0x01,
  };
  static constexpr float GRAVITY = 350.0f;
  static constexpr float FLASH_SECONDS = 0.3f;
  static constexpr float IDLE_FADE_IN = 0.5f;
  static constexpr float RELEASE_FADE = 0.5f;

  static const kToken MESSAGE_ON_ACTION_BUTTON;
  static const kToken MESSAGE_ON_HIT;
  static const kToken MESSAGE_ON_ANIMATION_TAG;
  static const kToken MESSAGE_ON_ANIMATION_LOOP;
  static const kToken MESSAGE_ON_ANIMATION_END;
  static const kToken MESSAGE_ON_DESTROY;

  aPropComponent() = default;
  ~aPropComponent() override;
  aPropComponent(const aPropComponent&) = delete;
  aPropComponent& operator=(const aPropComponent&) = delete;

  virtual const kTypeInfo& typeinfo() const { return s_typeinfo; }
  s32 getThunk(const char* name) const override;

  // The record is not read; the prop instance is made by the owner and owned here.
  bool initialise(kGameObject& owner, const kGameObjectRecord& record, const aPropArchetypeComponent& archetype,
                  kPropInstance& propInstance, kString& error);
  bool processResetMessage();
  void tick(float dt);
  void onFinalizeTransform(const kTransform& transform);
  void onActivate();
  void onDeactivate();
  // attacker id, damage-type bits; the last three are not read.
  void onHit(s32 attackerId, s32 damageBits, const kVectorF3& direction, float damage, const kToken& bodyPart);
  void onAction(kGameObject& actor);
  void playAnimation(const kToken& name, bool loop, float speed);
  void enableCollisions();
  void disableCollisions();
  void enable();
  void disable();

  void startFall();
  bool isTopOfStack() const { return m_supported.getCount() == 0; }
  void unStackProp();
  void supportedPropAdded(aiStackableProp& prop);
  void supportedPropRemoved(aiStackableProp& prop);
  void supportingPropRemoved() { startFall(); }
  bool shouldRegisterHitEvent() const;

  void addEnvironmentalCueTriggerListener(aiEnvironmentalCueTriggerListener* listener);
  void removeEnvironmentalCueTriggerListener(aiEnvironmentalCueTriggerListener* listener);

  void onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                 const kContactData& contact) override;
  void onAnimationTag(const kToken& animation, const kToken& tag, float time) override;
  void onAnimationLoop(const kToken& animation) override;
  void onAnimationEnd(const kToken& animation) override;

  bool isFalling() const { return (m_flags & FLAG_FALLING) != 0; }
  bool isBroken() const { return (m_flags & FLAG_BROKEN) != 0; }
  bool isDestroyed() const { return m_destroyed; }
  u8 getFlags() const { return m_flags; }
  s32 getHitCount() const { return m_hitCount; }
  float getFlashTime() const { return m_flashTime; }
  const kToken& getCurrentAnimation() const { return m_currentAnimation; }
  const kAnimationParams& getCurrentAnimationParams() const { return m_currentParams; }
  const kVectorF3& getFallVelocity() const { return m_fallVelocity; }
  const ktArray<aiStackableProp*>& getSupportedProps() const { return m_supported; }
  aiStackableProp* getSupportingProp() const { return m_pSupporting; }
  kPropInstance* getPropInstance() const { return m_pPropInstance; }
  kRenderGroup* getRenderGroup() const { return m_pRenderGroup; }
  kCollisionInstance* getCollisionInstance() const { return m_pCollisionInstance; }
  kCollisionInstance* getCueSphereInstance() const { return m_pCueSphereInstance; }
  aAudioComponent* getAudioComponent() const { return m_pAudioComponent; }
  s32 getPlayersNearCount() const { return m_playersNear.getCount(); }
  const aPropArchetypeComponent* getArchetypeComponent() const { return m_pArchetype; }

 private:
  void updateFall(float dt);
  bool onFatalHit();
  void destroySelf();
  void spawn(const kToken& archetype) const;
  void broadcast(const kToken& message, const kMessageVariantArray& args) const;
  void updateEnvironmentalCues();
  void enableEnvironmentalCues();
  void disableEnvironmentalCues();

  kGameObject* m_pOwner = nullptr;
  const aPropArchetypeComponent* m_pArchetype = nullptr;
  aiStackableProp* m_pOwnStackable = nullptr;
  aAudioComponent* m_pAudioComponent = nullptr;
  kPropInstance* m_pPropInstance = nullptr;
  kRenderGroup* m_pRenderGroup = nullptr;
  kCollisionInstance* m_pCollisionInstance = nullptr;
  s32 m_hitCount = 0;
  kToken m_currentAnimation;
  kAnimationParams m_currentParams;
  float m_flashTime = 0.0f;
  ktLinkedList<aiEnvironmentalCueTriggerListener*> m_cueListeners;
  kCollisionInstance* m_pCueSphereInstance = nullptr;
  ktArrayMap<s32, bool> m_playersNear;
  kVectorF3 m_fallVelocity;
  ktArray<aiStackableProp*> m_supported;
  aiStackableProp* m_pSupporting = nullptr;
  u8 m_flags = FLAG_ENABLED;
  // Once destroySelf has run: a later clip end must not spawn or broadcast again.
  bool m_destroyed = false;
  bool m_registeredListener = false;
};
