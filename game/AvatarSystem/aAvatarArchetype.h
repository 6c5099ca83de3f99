#pragma once
// The shared part of all characters of one kind: reads the items common to every character
// DDF, loads the body data, attack data and state machine they name once for the kind, and
// holds the foundations the characters' components are built from. A base: each concrete
// character kind derives from it and makes its own character class. Characters (and tests)
// read the members directly.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktLinkedList.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/AvatarSystem/aSoundCueResponseComponent.h"
#include "game/AvatarSystem/aVisualsComponent.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/DamageSystem/aDamageResistances.h"

class aBodyComponentFoundation;
class kStateEngineCommonData;

class aAvatarArchetype : public kGameObjectArchetype {
 public:
  // Every character kind is creatable through this factory as well as the archetype root;
  // the base itself makes nothing.
  static void* instantiate(kABCHeap&) { return nullptr; }
  static kFactory& getFactory() {
    static kFactory s_factory(&kGameObjectArchetype::getFactory());
    return s_factory;
  }

  struct tAnimationStyle {
    kString name;
    s32 variantCount;  // at least 1
  };
  // Contact with an object of this type raises eventName ("COLLIDED_WITH_" + the type in upper case).
  struct tCollidedObjectEvent {
    kToken objectType;
    kToken eventName;
  };

  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const ALPHA_EXP;
  static const char* const COMMA_EXP;
  static const char* const FLOAT_EXP;

  aAvatarArchetype() = default;
  ~aAvatarArchetype() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  // Reads every item, stopping at the first that is missing or of another type.
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  // A plain character: it never finishes initialising, as only concrete kinds make controllers.
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  void onLoad() const override;
  void onDeload() const override;

  // A new character of class T in the archetype's heap, initialised; null (error written) when
  // it fails, the character then deleted.
  template <class T>
  T* instantiateAvatar(const kGameObjectRecord& record, kString& error) const;

  float getHoverHeight() const { return hoverHeight; }
  float getIdleChatDelayMinimum() const { return idleChatDelayMinimum; }
  float getIdleChatDelayMaximum() const { return idleChatDelayMaximum; }
  kToken getVOBoneToTranslate() const { return voBoneToTranslate; }

  ktArray<tAnimationStyle> animationStyles;
  s32 weight = 0;
  float hoverHeight = 0.0f;
  float geometrySphereOffset = 0.0f;
  s32 sweepRecursionDepth = 0;
  float groundRayRadius = 0.0f;
  kStateEngineCommonData* stateMachineData = nullptr;
  u32 meleeAttackHandle = 0;
  u32 rangedAttackHandle = 0;
  aBodyComponentFoundation* bodyFoundation = nullptr;
  aVisualsComponentFoundation visualsFoundation;
  aAudioComponentFoundation audioFoundation;
  aDamageResistances damageResistances;
  aDamageMask additionalSlideBackOnDeathMask;
  ktLinkedList<tCollidedObjectEvent> collidedObjectEvents;
  float invincibleOnDamageTime = 0.0f;
  float switchToFallingChangeTimeThreshold = 0.0f;
  aSoundCueResponseComponentFoundation soundCueResponseFoundation;
  aDamageMask doesNotCauseInvincibilityMask;
  float idleChatDelayMinimum = 0.0f;
  float idleChatDelayMaximum = 0.0f;
  kVectorF3 voBoneTranslateAxis;
  kToken voBoneToTranslate;
  float voBoneTolerance = 0.0f;
  float voBoneBaseSpeed = 0.0f;
  float voBoneMaxVarianceSpeed = 0.0f;
  float voBoneMinVarianceSpeed = 0.0f;
  float voBoneBaseAmount = 0.0f;
  float voBoneMaxVarianceAmount = 0.0f;
  float voBoneMinVarianceAmount = 0.0f;
  bool notifiesStateEngineOnHitTarget = false;
  bool applyGravity = false;
  bool takesFallDamage = false;
  bool trackGroundOrientation = false;
  bool allowPushingByAvatars = false;

 private:
  bool loadDamageMask(const kArchetypeRecord& record, const kToken& name, aDamageMask& mask, kString& error);
  bool loadCollisionData(const kArchetypeRecord& record, kString& error);
  bool loadStateMachine(const kArchetypeRecord& record, kString& error);
  bool loadAttackData(const kArchetypeRecord& record, kString& error);
  bool loadVisualsFoundation(const kArchetypeRecord& record, kString& error);
  bool loadAnimationStyles(const kArchetypeRecord& record, kString& error);
};

#include "game/AvatarSystem/aAvatar.h"

template <class T>
T* aAvatarArchetype::instantiateAvatar(const kGameObjectRecord& record, kString& error) const {
  T* avatar = new (kMemorySystem::whatHeap(this)) T();
  if (avatar == nullptr) {
    error = "Unable to allocate memory for a new avatar";
    return nullptr;
  }
  if (!avatar->initialise(record, *this, error)) {
    avatar->del();
    return nullptr;
  }
  return avatar;
}
