#pragma once
// The visible body of a character: the kind's visual set-up (the foundation) and each
// character's component, whose animated instance is the character's skeleton. A first
// version: it forwards the state machine's animation requests to the instance when there is
// one, and without one ends a one-shot animation at the next tick so the machine moves on;
// the actor, attachments and damage effects come with the visuals.
#include "engine/core/AnimationSystem/kAnimationParams.h"
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/AvatarSystem/aDamageEffects.h"

class aAudioComponent;
class aAvatar;
class kAnimatedInstance;
class kArchetypeRecord;
class kGameObjectManager;
class kGameObjectRecord;
class kStateEngine;
class kWorld;
class kiGameLevel;
class kiMessageHandler;

class aVisualsComponentFoundation {
 public:
  aVisualsComponentFoundation() = default;
  virtual ~aVisualsComponentFoundation() = default;
  bool initialise(const kArchetypeRecord& record, kWorld& world, kString& error);
  void onLoad() const {}
  void onDeload() const {}
  // Archetypes the visuals need loaded with the character's kind.
  const ktArray<kToken>& getPrerequisiteArchetypes() const { return prerequisiteArchetypes; }

 private:
  ktArray<kToken> prerequisiteArchetypes;

 public:
  // Hit effects, knockback animations and damage effects of the kind.
  aDamageEffectsFoundation damageEffectTables;
};

class aVisualsComponent : public kiAnimationStateListener {
 public:
  aVisualsComponent() = default;
  ~aVisualsComponent() override = default;

  bool initialise(const kTransform& transform, kiMessageHandler& handler, kStateEngine* stateEngine,
                  const aVisualsComponentFoundation& foundation, kiGameLevel& level, kGameObjectManager& manager,
                  aAvatar& avatar);
  void tick(float seconds);
  void processResetMessage(bool partial);
  void playAnimation(const kToken& name, kAnimationParams params, float loopValue, bool restart);
  void playDeactivatedAnimation() {}
  void processDamageEffects(float healthRatio, aAudioComponent* audio);

  // Null while the character has no actor.
  kAnimatedInstance* getAnimatedInstance() const { return m_pAnimatedInstance; }
  const kToken& getCurrentAnimation() const { return m_currentAnimation; }
  float getTime() const { return m_time; }
  float getLastHealthRatio() const { return m_lastHealthRatio; }

  void onAnimationEnd(const kToken& animation) override;

 private:
  kAnimatedInstance* m_pAnimatedInstance = nullptr;
  kStateEngine* m_pStateEngine = nullptr;
  kiMessageHandler* m_pMessageHandler = nullptr;
  const aVisualsComponentFoundation* m_pFoundation = nullptr;
  kToken m_currentAnimation;
  float m_time = 0.0f;
  float m_lastHealthRatio = 1.0f;
  bool m_endPending = false;

 public:
  // ---- hit looks, flashes, blinking, fading and damage effects ----------------------------
  static constexpr u32 ALL_GEOMETRY = aDamageEffects::ALL_GEOMETRY;
  void spawnHitEffect(const aDamageMask& mask, bool damaged, const kTransform& transform) {
    m_damageEffects.spawnHitEffect(mask, damaged, transform);
  }
  bool setKnockbackAnimation(const aDamageMask& mask) { return m_damageEffects.setKnockbackAnimation(mask); }
  void geometryFlashColour(const kColour& colour, float seconds) { m_damageEffects.geometryFlashColour(colour, seconds); }
  // The geometry ids do not narrow the flash: it covers the whole character.
  void geometryFlashColour(const kColour& colour, float seconds, const ktArray<unsigned long>&) {
    m_damageEffects.geometryFlashColour(colour, seconds);
  }
  void processColourFlashing(float seconds) { m_damageEffects.processColourFlashing(seconds); }
  void setBlinking(float seconds) { m_damageEffects.setBlinking(seconds); }
  void setVisibility(bool visible, bool fade) { m_damageEffects.setVisibility(visible, fade); }
  void updateInvisibility(float seconds) { m_damageEffects.updateInvisibility(seconds); }
  void clearDamageEffects(aAudioComponent* audio) { m_damageEffects.clearDamageEffects(audio); }
  aDamageEffects& getDamageEffects() { return m_damageEffects; }

  // The bone a character's melee attacks sweep from.
  static inline const kToken DAMAGE_NODE{"DamageNode"};
  // False without an actor or without the bone.
  bool getModelSpaceBoneTransform(const kToken& bone, kTransform& out) const;
  // The kind's default death animation arrives with the visuals' data.
  void setDefaultDeathAnimation() {}

 private:
  aDamageEffects m_damageEffects;
};
