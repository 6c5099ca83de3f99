#pragma once
// The hero's ranged weapon: a prop carried on a bone of the hero and a view model shown in
// first-person mode, a state machine of its own that sequences both props' animations, the
// ammunition and the weapon trails. It decides when a shot may leave (trigger, cool-down, the
// view model ready, automatic or one shot per hold) and hands the hero one fire command per
// decision; the hero then fires it and spawns the shot itself.
#include "engine/core/AnimationSystem/kAnimationParams.h"
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "engine/framework/MessageSystem/kiMessageHandler.h"
#include "engine/framework/StateSystem/kiStateEngineOwner.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/HeroSystem/aAmmoComponent.h"
#include "game/TraceSystem/aTraceComponent.h"
#include "game/TraceSystem/aTraceComponentFoundation.h"

class kArchetypeRecord;
class kMessageComponent;
class kPropElement;
class kPropInstance;
class kStateEngine;
class kStateEngineCommonData;
class kiGameLevel;

class aRangedWeaponFoundation {
 public:
  static const kToken DDFVALUE_RANGED_WEAPON_THIRDPERSON_PROP_FILE_NAME;
  static const kToken DDFVALUE_RANGED_WEAPON_FIRSTPERSON_PROP_FILE_NAME;
  static const kToken DDFVALUE_RANGED_WEAPON_STATE_ENGINE_FILENAME;
  static const kToken DDFVALUE_RANGED_WEAPON_THIRDPERSON_PROP_BONE_NAME;
  static const kToken DDFVALUE_RANGED_WEAPON_FIRST_PERSON_SCREENSPACE_OFFSET;
  static const kToken DDFVALUE_RANGED_WEAPON_FIRST_PERSON_TARGET_MIN_DISTANCE;
  static const kToken DDFVALUE_RANGED_WEAPON_FIRST_PERSON_TARGET_MAX_DISTANCE;
  static const kToken DDFVALUE_RANGED_WEAPON_FIRST_PERSON_TARGET_MASKS;

  aRangedWeaponFoundation() = default;
  // Unloads the state-machine definition through the state-engine system.
  virtual ~aRangedWeaponFoundation();
  aRangedWeaponFoundation(const aRangedWeaponFoundation&) = delete;
  aRangedWeaponFoundation& operator=(const aRangedWeaponFoundation&) = delete;

  bool initialise(const kArchetypeRecord& record, kiGameLevel& level, kString& error);
  bool initialiseVisualData(const kTokenPath& thirdPerson, const kTokenPath& firstPerson, kiGameLevel& level,
                            kString& error);
  bool initialiseStateEngineData(kTokenPath path, kString& error);

  const kToken& getThirdpersonPropElementBoneName() const { return thirdpersonPropBoneName; }
  const aAmmoComponentFoundation& getAmmoComponentFoundation() const { return ammoFoundation; }

  aAmmoComponentFoundation ammoFoundation;
  aTraceComponentFoundation traceFoundation;
  kVectorF3 firstPersonWeaponScreenOffset = kVectorF3(0.0f, 0.0f, 0.0f);
  kPropElement* thirdpersonPropElement = nullptr;
  kPropElement* firstpersonPropElement = nullptr;
  kToken thirdpersonPropBoneName;
  float firstPersonReticuleTargetMaxDistance = 0.0f;
  float firstPersonReticuleTargetMinDistance = 0.0f;
  kObjectMask firstPersonReticuleTargetMask;
  kStateEngineCommonData* stateEngineDefinition = nullptr;
};

class aRangedWeapon : public kiStateEngineOwner, public kiAnimationStateListener, public kiMessageHandler {
 public:
  static const kToken PROJECTILE_NODE;
  static const kToken FIRST_PERSON_PROJECTILE_NODE;
  static const kToken PROJECTILE_SHOTGUN_BLAST;
  static const kToken FUNCNAME_SE_SET_ACTIVE_TRACE;
  static const kToken FUNCNAME_SE_ENABLE_TRACE;
  static const kToken FUNCNAME_SE_SHOOT_PROJECTILE;
  static const kToken IN_FIRST_PERSON_MODE_BOOL;
  static const kToken ALLOW_FIRE_BOOL;
  static const kToken CURRENT_WEAPON_ATTACK_STRING;
  static const kToken SHOOT_EVENT;
  static const kToken ALLOW_FIRE_EVENT;
  static const kToken DEPLOY_FIRST_PERSON_WEAPON_EVENT;
  static const kToken RETRACT_FIRST_PERSON_WEAPON_EVENT;
  static const kToken PERFORM_WEAPON_ATTACK_EVENT;
  static const kToken END_WEAPON_ATTACK_EVENT;
  static const kToken DEFAULT_ANIMATIONNAME;
  static const char* const VIEW_MODEL_ANIMATION_PREFIX;
  static const char* const DEPLOY_FIRST_PERSON_WEAPON_ANIMATION;
  static const kToken DEFAULT;

  aRangedWeapon();
  virtual ~aRangedWeapon();
  aRangedWeapon(const aRangedWeapon&) = delete;
  aRangedWeapon& operator=(const aRangedWeapon&) = delete;

  bool initialise(const kTransform& transform, const aRangedWeaponFoundation& foundation, bool castsShadows,
                  kiGameLevel& level, kString& error);
  // Registers the state machine's callbacks; later calls do nothing.
  virtual void onActivate();
  void processResetMessage(bool);
  void tick(float dt);
  bool getFireCommand();
  bool fireWeapon(kToken& projectileName);
  void setFiringWeapon(bool firing);
  void setWeaponOut(bool out) { m_weaponOut = out; }
  bool changeAmmoType(u32 type);
  void deployFirstPersonModel(bool deploy);
  void performWeaponAttack(const kToken& attack);
  void endWeaponAttack();
  void finalizeThirdPersonPropTransform(const kTransform& transform);
  void setFirstPersonWeaponTransform(const kTransform& transform);
  void setThirdPersonPropVisible(bool visible);
  kVectorF3 getFirstPersonWeaponScreenOffset() const;
  const kObjectMask& getFirstPersonReticuleTargetMask() const;
  const float& getFirstPersonReticuleTargetMaxDistance() const;
  const float& getFirstPersonReticuleTargetMinDistance() const;
  kVectorF3 getFirstPersonProjectilePosition();
  void updateTraceComponent(const kTransform& transform);

  // State-machine callbacks.
  void se_setActiveTrace(const kToken& name);
  void se_enableTrace(bool on);
  void se_shootProjectile();

  void playAnimation(const kToken& name, kAnimationParams params, float, bool restart) override;
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override;
  void onAnimationTag(const kToken& animation, const kToken& tag, float time) override;
  void onAnimationStart(const kToken& animation) override;
  void onAnimationLoop(const kToken&) override {}
  void onAnimationEnd(const kToken& animation) override;

  bool isWeaponOut() const { return m_weaponOut; }
  bool isFiring() const { return m_firing; }
  bool isFireAllowed() const { return m_fireAllowed; }
  bool isFirstPersonMode() const { return m_firstPersonMode; }
  float getCoolDown() const { return m_coolDown; }
  s32 getCurrentAmmoType() const { return m_currentAmmoType; }
  const kToken& getCurrentAnimationName() const { return m_currentAnimationName; }
  aAmmoComponent& getAmmoComponent() { return m_ammoComponent; }
  aTraceComponent& getTraceComponent() { return m_traceComponent; }
  kPropInstance* getThirdPersonPropInstance() const { return m_pThirdPersonProp; }
  kPropInstance* getFirstPersonPropInstance() const { return m_pFirstPersonProp; }
  kStateEngine* getStateEngine() const { return m_pStateEngine; }
  kMessageComponent* getMessageComponent() const { return m_pMessageComponent; }

 private:
  void releasePropInstance(kPropInstance*& instance);
  kPropInstance* createPropInstance(kPropElement* element, const kTransform& transform, bool visible);
  // The world transform of a named bone of the prop; false when the prop lacks it.
  static bool boneWorldTransform(kPropInstance* prop, const kToken& bone, kTransform& out);

  aAmmoComponent m_ammoComponent;
  aTraceComponent m_traceComponent;
  kToken m_currentAnimationName;
  kMessageComponent* m_pMessageComponent = nullptr;
  kPropInstance* m_pThirdPersonProp = nullptr;
  kPropInstance* m_pFirstPersonProp = nullptr;
  kStateEngine* m_pStateEngine = nullptr;
  const aRangedWeaponFoundation* m_pFoundation = nullptr;
  s32 m_currentAmmoType = 0;
  float m_coolDown = 0.0f;
  bool m_weaponOut : 1;
  bool m_firing : 1;
  bool m_shotLatched : 1;
  bool m_fireCommand : 1;
  bool m_fireAllowed : 1;
  bool m_firstPersonMode : 1;
  bool m_callbacksRegistered = false;
  // The third-person prop's visibility last asked for (it is made visible).
  bool m_thirdPersonVisibleRequested = true;
};
