#pragma once
// The visible body of one character: its actor instance (its skeleton and look) and blob
// shadow made from the kind's foundation, animations played, replayed and blended on the
// actor, animation callbacks turned into state-machine events, bone transforms, the actor and
// shadow placed each frame, attachments made and removed once a frame, objects spawned at
// named positions, and the hit and damage looks. A kind without an actor element still runs:
// a one-shot animation then ends at the next tick so the state machine moves on.
#include "engine/core/AnimationSystem/kAnimationParams.h"
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/AvatarSystem/aDamageEffects.h"
#include "game/AvatarSystem/aVisualsComponentFoundation.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"

class aAudioComponent;
class aAvatar;
class kActorInstance;
class kAnimatedInstance;
class kRenderableInstance;
class kArchetypeRecord;
class kDynamicsBody;
class kGameObject;
class kGameObjectManager;
class kGameObjectRecord;
class kInstance;
class kStateEngine;
class kWorld;
class kiGameLevel;
class kiMessageHandler;

// The damage looks' scene with the renderable instances other code hangs on the character
// (a hero's weapon): they share the actor's alpha and emissive colour.
class aVisualsSceneTarget : public aDamageEffectsSceneTarget {
 public:
  void setRenderables(ktArray<kInstanceWithPropertiesBase*>* renderables) { m_pRenderables = renderables; }
  void setInstancesEmissiveColour(const kColour& colour) override;
  void restoreEmissiveColour() override;
  void setInstancesAlpha(u8 alpha) override;

 private:
  ktArray<kInstanceWithPropertiesBase*>* m_pRenderables = nullptr;
};

// Where the blob shadow goes: false (hidden) without ground below or over ground whose normal
// does not face up (z above 0.3); else on the ground, lifted, tilted to the ground and shrunk
// with the height above the hover height, to 60 percent at the least.
struct aBlobShadowPlacement {
  static constexpr float MIN_GROUND_NORMAL_Z = 0.3f;
  static constexpr float GROUND_OFFSET = 0.05f;
  static constexpr float MIN_SIZE = 0.6f;
  static constexpr float MAX_SIZE = 1.0f;
  static bool place(const kTransform& avatar, float groundDistance, float hoverHeight, const kVectorF3& groundNormal,
                    float lift, float maxDistanceShrink, float scaleAmount, kTransform& out);
};

class aVisualsComponent : public kiAnimationStateListener {
 public:
  aVisualsComponent() = default;
  ~aVisualsComponent() override;
  aVisualsComponent(const aVisualsComponent&) = delete;
  aVisualsComponent& operator=(const aVisualsComponent&) = delete;

  bool initialise(const kTransform& transform, kiMessageHandler& handler, kStateEngine* stateEngine,
                  const aVisualsComponentFoundation& foundation, kiGameLevel& level, kGameObjectManager& manager,
                  aAvatar& avatar);
  void tick(float seconds);
  void processResetMessage(bool partial) { reset(partial); }
  // Back to the start: animation state, looks, attachments and the default textures.
  void reset(bool partial);
  // The same unfinished animation again without restart changes at most its speed.
  void playAnimation(const kToken& name, kAnimationParams params, float loopValue, bool restart);
  void playDeactivatedAnimation();
  // Play speed 1, blend time 0.1, looping.
  static kAnimationParams defaultPlayParams();
  void switchTexture(const kToken& name);
  void processDamageEffects(float healthRatio, aAudioComponent* audio);
  // Removes the effects that low health brought.
  void clearDamageEffects(aAudioComponent* audio);

  // Blends two animations; a new pair continues from the old animation's position.
  void playBlendedAnimations(const kToken& first, const kToken& second, float weight, float speed);
  void stopBlendedAnimations();
  // State-machine variables that name the animation to play next and the death animation.
  void setTempAnimationName(const kToken& name);
  void setDeathAnimationName(const kToken& name);
  void setDefaultDeathAnimation();

  // Attach and detach requests are carried out once a frame, at the next tick.
  void addAttachment(const kToken& archetype, const kToken& name, const kVectorF3& offset, s32 creatorId);
  void removeAttachment(const kToken& name);
  // Spawns at a named position: the centre, the ground, between the feet, on the ground
  // beneath a bone ("GROUND_BENEATH " and its name) or at a bone; silently nothing on failure.
  void spawnObject(const kToken& archetype, const kString& position, bool following, kGameObject& owner,
                   const kDynamicsBody& body) const;
  bool getWorldSpaceBoneTransform(const kToken& boneName, kTransform& out) const;
  const ktArrayMap<kToken, s32>& getAttachedObjects() const { return m_attachedObjects; }
  const kToken* getBlendedAnimationNames() const { return m_blendedAnimationNames; }
  float getBlendWeight() const { return m_blendWeight; }
  float getAnimationSpeed() const { return m_animationSpeed; }

  static const kToken CENTER_POSITION;
  static const kToken GROUND_POSITION;
  static const kToken BETWEEN_FEET_POSITION;
  static const kToken GROUND_BENEATH;
  // The root motion of the actor model's last update while its drive is on; the identity
  // without a model or with the drive off.
  kTransform getAnimationDriveDelta() const;
  // Places the visuals with the character each frame; the ground values place the shadow.
  void setTransform(const kTransform& transform, float groundDistance, float hoverHeight, const kVectorF3& groundNormal);
  const kTransform& getTransform() const { return m_transform; }
  // The bone's model-space transform; false without an actor, a model or such a bone.
  bool getModelSpaceBoneTransform(const kToken& boneName, kTransform& out) const;
  // The actor's and the renderable attachments' alpha, and the shadow's when the kind says so.
  void setAlpha(u8 alpha);
  u8 getAlpha() const { return m_alpha; }
  void setInstancesAlpha(u8 alpha) { m_sceneTarget.setInstancesAlpha(alpha); }
  void setInstancesEmissiveColour(const kColour& colour) { m_sceneTarget.setInstancesEmissiveColour(colour); }
  void addRenderableInstanceAttachment(kRenderableInstance* instance);
  void removeRenderableInstanceAttachment(kRenderableInstance* instance);
  s32 getRenderableAttachmentCount() const { return m_renderableAttachments.getCount(); }
  bool isProjectedShadowCaster() const { return m_pFoundation != nullptr && m_pFoundation->isProjectedShadowCaster; }
  // A rotation composed onto the rendered body's (a lean or a tilt the movement does not make).
  void setAddToActorRotation(const kQuatF4& offset) { m_actorRotationOffset = offset; }
  void setActorRotationOffset(const kQuatF4& offset) { setAddToActorRotation(offset); }
  const kQuatF4& getAddToActorRotation() const { return m_actorRotationOffset; }
  // The actor and its blob shadow; null while the character has none.
  kInstance* getActorInstance() const;
  kInstance* getShadowInstance() const { return m_pShadowInstance; }
  float getShadowLift() const { return m_shadowLift; }
  float getLastBlendTime() const { return m_lastBlendTime; }
  float getBlendSyncTime() const { return m_blendSyncTime; }
  bool isBlendSyncPending() const { return m_blendSyncPending; }

  // Null while the character has no actor.
  kAnimatedInstance* getAnimatedInstance() const { return m_pAnimatedInstance; }
  const kToken& getCurrentAnimation() const { return m_currentAnimation; }
  float getTime() const { return m_time; }
  float getLastHealthRatio() const { return m_lastHealthRatio; }

  // Animation tags become state-machine events; an end tells the machine its visual is done.
  void onAnimationTag(const kToken& animation, const kToken& tag, float time) override;
  void onAnimationStart(const kToken& animation) override;
  void onAnimationEnd(const kToken& animation) override;

 private:
  struct tAttachmentRequest {
    kToken archetypeName;
    kVectorF3 offset;
    s32 creatorId;
  };
  void processAttachments();
  void destroyAttachedObjects();
  // The state new animations start from: the model's when the actor has one.
  kAnimationState* currentAnimationState() const;
  void setBothStateSpeeds(float speed);
  void destroyInstances();

  ktArrayMap<kToken, s32> m_attachedObjects;
  ktArrayMap<kToken, tAttachmentRequest> m_pendingAttachments;
  ktArray<kToken> m_pendingDetachments;
  kToken m_blendedAnimationNames[2];
  float m_animationSpeed = 1.0f;
  float m_blendWeight = 0.0f;
  kGameObjectManager* m_pGameObjectManager = nullptr;
  kAnimatedInstance* m_pAnimatedInstance = nullptr;
  kInstance* m_pShadowInstance = nullptr;
  kActorInstance* m_pActor = nullptr;
  kInstanceWithPropertiesBase m_actorLook;
  kInstanceWithPropertiesBase m_shadowLook;
  ktArray<kInstanceWithPropertiesBase*> m_renderableAttachments;
  aVisualsSceneTarget m_sceneTarget;
  kQuatF4 m_actorRotationOffset;
  float m_lastBlendTime = 0.0f;
  float m_blendSyncTime = 0.0f;
  float m_shadowLift = 0.0f;
  bool m_blendSyncPending = false;
  kTransform m_transform;
  kVectorF3 m_groundNormal;
  float m_groundDistance = 0.0f;
  float m_hoverHeight = 0.0f;
  u8 m_alpha = 255;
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
  bool isBlinking() const { return m_damageEffects.getBlinkTimeRemaining() > 0.0f; }
  void setVisibility(bool visible, bool fade) { m_damageEffects.setVisibility(visible, fade); }
  void updateInvisibility(float seconds) { m_damageEffects.updateInvisibility(seconds); }
  aDamageEffects& getDamageEffects() { return m_damageEffects; }

  // The bone a character's melee attacks sweep from.
  static inline const kToken DAMAGE_NODE{"DamageNode"};
  // The bone shots leave from, which auto-aim turns towards the focus.
  static inline const kToken PROJECTILE_NODE{"ProjNode"};
  // The bone companion props and effects are placed under, and the one authored paths drive.
  static inline const kToken EFFECT_NODE{"EffectNode"};
  static inline const kToken ANIM_NODE{"AnimNode"};

 private:
  aDamageEffects m_damageEffects;
};
