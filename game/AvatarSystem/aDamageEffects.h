#pragma once
// The timed and damage-driven looks of a character: the effect spawned where a hit lands,
// the knockback animation picked for a hit, a flash of emissive colour over the whole
// character, blinking after a hit, fading in and out, and the effects that appear on its
// bones once its health falls low enough. The rules live here; what they change (the
// instances, the state machine, the objects) is reached through a target, so the character's
// visuals supply the scene and tests supply a recorder.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/DamageSystem/aPrioritizedDamageMaskToStringMapper.h"

class aAudioComponent;
class kAnimatedInstance;
class kGameObject;
class kGameObjectManager;
class kInstance;
class kInstanceWithPropertiesBase;
class kStateEngine;

// The tables a character kind's visuals read once and share between its characters.
struct aDamageEffectsFoundation {
  struct tDamageEffect {
    float lifeRatio = 0.0f;  // 0 to 1: the effect appears at this health ratio and below
    kToken effectName;       // archetype attached to a bone
    kToken loopingSoundName;  // empty for none
  };

  aPrioritizedDamageMaskToStringMapper hitEffects;
  kToken noDamageHitEffect;
  aPrioritizedDamageMaskToStringMapper knockbackAnimations;
  kToken noKnockbackAnimToken;
  ktArray<tDamageEffect> damageEffects;
  ktArrayMap<s32, kToken> damageEffectLocations;  // bone names keyed 0, 1, 2, ...
};

// What the looks act on.
class aiDamageEffectsTarget {
 public:
  virtual ~aiDamageEffectsTarget() = default;
  // The actor and every renderable attachment.
  virtual void setInstancesEmissiveColour(const kColour& colour) = 0;
  virtual void restoreEmissiveColour() = 0;
  virtual void setInstancesAlpha(u8 alpha) = 0;
  // The actor alone.
  virtual void setActorAlpha(u8 alpha) = 0;
  // Nothing when there is no shadow.
  virtual void setShadowVisible(bool visible) = 0;
  virtual void setActorVisible(bool visible) = 0;
  virtual void setStateVariable(const kToken& name, const kToken& value) = 0;
  // The new free object's id, or -1 when none was made.
  virtual s32 createObject(const kToken& archetype, const kTransform& transform) = 0;
  virtual bool hasBone(const kToken& bone) const = 0;
  // A new object attached to the bone, its id, or -1.
  virtual s32 createAttachment(const kToken& archetype, const kToken& bone) = 0;
  // Nothing when the object no longer exists.
  virtual void destroyObject(s32 id) = 0;
  virtual void playLoopingTrack(aAudioComponent& audio, const kToken& sound) = 0;
};

// The target of a character in play: its actor's look and skeleton and its shadow (any may
// be absent), its state machine, itself for attachments and its object manager. The
// renderable attachments' looks belong to the visuals, which extend this target for them.
class aDamageEffectsSceneTarget : public aiDamageEffectsTarget {
 public:
  void bind(kGameObjectManager* manager, kGameObject* owner, kStateEngine* stateEngine,
            kInstanceWithPropertiesBase* actorLook, kAnimatedInstance* actor, kInstance* shadow);

  void setInstancesEmissiveColour(const kColour& colour) override;
  void restoreEmissiveColour() override;
  void setInstancesAlpha(u8 alpha) override;
  void setActorAlpha(u8 alpha) override;
  void setShadowVisible(bool visible) override;
  void setActorVisible(bool visible) override;
  void setStateVariable(const kToken& name, const kToken& value) override;
  s32 createObject(const kToken& archetype, const kTransform& transform) override;
  bool hasBone(const kToken& bone) const override;
  s32 createAttachment(const kToken& archetype, const kToken& bone) override;
  void destroyObject(s32 id) override;
  void playLoopingTrack(aAudioComponent& audio, const kToken& sound) override;

 private:
  kGameObjectManager* m_pManager = nullptr;
  kGameObject* m_pOwner = nullptr;
  kStateEngine* m_pStateEngine = nullptr;
  kInstanceWithPropertiesBase* m_pActorLook = nullptr;
  kAnimatedInstance* m_pActor = nullptr;
  kInstance* m_pShadow = nullptr;
};

class aDamageEffects {
 public:
  static const kToken NO_HIT_EFFECT;                  // "NONE": a hit effect that spawns nothing
  static const kToken KNOCKBACK_ANIMATION_VARIABLE;  // "knockbackAnimationName"
  static constexpr u32 ALL_GEOMETRY = 0xFFFFFFFFu;
  static constexpr float BLINK_TOGGLE_TIME = 0.1f;
  static constexpr u8 BLINK_LOW_ALPHA = 77;
  static constexpr u8 BLINK_HIGH_ALPHA = 230;
  static constexpr u8 OPAQUE_ALPHA = 255;
  static constexpr float FADE_RATE = 400.0f;  // alpha per second

  aDamageEffects() { m_pTarget = &m_scene; }
  // The target may be the member scene target: never copied.
  aDamageEffects(const aDamageEffects&) = delete;
  aDamageEffects& operator=(const aDamageEffects&) = delete;

  // Without tables no hit effect, knockback or damage effect ever appears.
  void setFoundation(const aDamageEffectsFoundation* foundation) { m_pFoundation = foundation; }
  aDamageEffectsSceneTarget& getSceneTarget() { return m_scene; }
  // Null goes back to the scene target.
  void setTarget(aiDamageEffectsTarget* target) { m_pTarget = target != nullptr ? target : &m_scene; }

  // Drops flashes (their colour stays on the instances), stops blinking and fading; the
  // damage-effect objects stay until cleared.
  void reset();
  // The flashes, the blink step, then the fade.
  void tick(float seconds);

  void spawnHitEffect(const aDamageMask& mask, bool damaged, const kTransform& transform);
  // False, the state machine untouched, when the mask maps to no knockback.
  bool setKnockbackAnimation(const aDamageMask& mask);
  // Every flash covers the whole character; a later flash replaces the colour and the time.
  void geometryFlashColour(const kColour& colour, float seconds);
  void processColourFlashing(float seconds);
  // Refused while the character is invisible.
  void setBlinking(float seconds);
  void processBlinking(float seconds);
  void setVisibility(bool visible, bool fade);
  void updateInvisibility(float seconds);
  // Every effect whose ratio the health has reached spawns one more object on each call.
  void processDamageEffects(float healthRatio, aAudioComponent* audio);
  void clearDamageEffects(aAudioComponent* audio);

  const ktArrayMap<u32, float>& getColourFlashes() const { return m_colourFlashes; }
  float getBlinkTimeRemaining() const { return m_blinkTimeRemaining; }
  u8 getCurrentAlpha() const { return m_currentAlpha; }
  u8 getTargetAlpha() const { return m_targetAlpha; }
  bool isFading() const { return m_isFading; }
  bool isTransparent() const { return m_isTransparent; }
  const ktArray<s32>& getDamageEffectObjects() const { return m_damageEffectObjects; }

 private:
  const aDamageEffectsFoundation* m_pFoundation = nullptr;
  aiDamageEffectsTarget* m_pTarget;
  aDamageEffectsSceneTarget m_scene;
  ktArrayMap<u32, float> m_colourFlashes;
  ktArray<s32> m_damageEffectObjects;
  float m_blinkTimeRemaining = 0.0f;
  float m_blinkToggleTime = 0.0f;
  u8 m_targetAlpha = OPAQUE_ALPHA;
  u8 m_currentAlpha = OPAQUE_ALPHA;
  bool m_blinkPhase = false;
  bool m_isFading = false;
  bool m_isTransparent = false;
};
