#pragma once
// One animated, drawable occurrence of a loaded kAnimatedData: it plays one animation at a
// time through its state, poses the skeleton and drives the material and texture properties
// of that animation, and hands the pose to its renderer model. Evaluation is lazy: advancing
// only marks the pose out of date; the pose is computed when the model is drawn, asked for a
// bone, or in the per-tick pass for models used since the previous one.
#include "engine/core/AnimationSystem/kAnimationParams.h"
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/AnimationSystem/kPropertyAnimation.h"
#include "engine/core/AnimationSystem/kSkeletalAnimation.h"
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class kAnimatedData;
class kAnimationData;
class kAnimationModelData;
class kFrustum;

class kAnimatedModel : public kObject {
 public:
  typedef kSkeletalAnimation::tPose tPose;
  typedef kSkeletalAnimation::tOverrides tOverrides;
  typedef kAnimationState::tListeners tListeners;
  static constexpr u32 NO_BONE = 255;

  enum keFlags : u32 {
    FLAG_ADVANCED = 0x1,       // local pose and properties must be evaluated
    FLAG_LOCAL_CHANGED = 0x2,  // the model-space pose must be derived again
    FLAG_USED = 0x4,           // drawn or asked for a bone since the last animate
    FLAG_POSE_CHANGED = 0x8,   // the renderer model's bones must be updated
    FLAG_MOVED = 0x10,         // the bones must be updated as the world transform moved
  };

  // The data must be loaded: the model poses its model data's skeleton.
  kAnimatedModel(const kAnimatedData& data, const kAnimationState& state, float timeScale);
  virtual ~kAnimatedModel();
  kAnimatedModel(const kAnimatedModel&) = delete;
  kAnimatedModel& operator=(const kAnimatedModel&) = delete;

  // Takes up the state's animation and makes the renderer model; false only when the
  // renderer refuses the model.
  virtual bool initialise(float time);
  // Advances the state to a clock time; false when it had already finished.
  virtual bool update(float time, const tListeners& listeners);
  // A name the animated data does not have changes nothing.
  void playAnimation(float time, const kToken& name, const kAnimationParams& params);
  // The per-tick evaluation of a model used since the last call.
  void animate();
  void render(const kTransform& world, const kFrustum& frustum, bool renderFlag, bool transformChanged);
  // Brings the pose up to date so that the bone can be read from the local pose or, after an
  // apply, the model-space pose; false for 255 or a bone the skeleton lacks.
  bool updateForTransform(u32 bone, bool apply);
  // As above, but poses the skeleton at an explicit position; properties are not evaluated.
  bool updateForTransformAtTime(u32 bone, float position, bool apply);

  kToken getBoneName(u32 bone) const;
  // The bone of that name, 255 when there is none.
  u32 getBoneIndex(const kToken& name) const;
  u32 getBoneCount() const;
  // The bone's model-space transform after an update with apply.
  const kTransform& getBoneTransform(u32 bone) const { return m_modelPose[bone]; }
  // Sets a bone's local transform from outside; skeletal evaluation then leaves it alone.
  // Refused (false) for bones at or above the override set's size or the skeleton's count.
  bool overrideBone(u32 bone, const kTransform& local);
  void releaseBone(u32 bone);
  // Sets one bone's offset, composed onto the animated pose.
  bool setBoneOffset(u32 bone, const kTransform& offset);

  kAnimationState& getState() { return *m_pState; }
  const kAnimationState& getState() const { return *m_pState; }
  kAnimationData* getAnimationData() const { return m_pAnimation; }
  const kAnimatedData& getAnimatedData() const { return m_data; }
  const kModel& getRendererModel() const { return m_rendererModel; }
  u32 getFlags() const { return m_flags; }
  void setFlags(u32 flags) { m_flags |= flags; }
  const tPose& getLocalPose() const { return m_localPose; }
  const tPose& getModelPose() const { return m_modelPose; }
  const tOverrides& getOverriddenBones() const { return m_overridden; }

  float m_timeScale;

 protected:
  virtual void onPlayAnimation(kAnimationData& data, const kToken& name, float time, const kAnimationParams& params);
  virtual void onUpdateSkeletalAnimations();
  virtual void onEffectSkeletalAnimations(const kFrustum* frustum, const kTransform* world);
  virtual void onForceSkeletalAnimations(float position);
  virtual void onFixLoopingDelta(float time);

  // Replaces a held animation reference by another (either may be null).
  static void swapReference(kAnimationData*& held, kAnimationData* next);
  // Binds one set of state and animations to a clip and restarts the state.
  void playInto(kAnimationData*& held, kSkeletalAnimation& skeletal, kPropertyAnimation& properties,
                kAnimationState& state, kAnimationData& data, const kToken& name, float time,
                const kAnimationParams& params);
  // The state's position capped at its duration.
  static float cappedPosition(const kAnimationState& state);
  bool hasBone(u32 bone) const { return bone != NO_BONE && bone < getBoneCount(); }
  void evaluate();
  void derive(const kFrustum* frustum, const kTransform* world);

  const kAnimatedData& m_data;
  kAnimationModelData& m_modelData;
  u32 m_flags;
  kAnimationState* m_pState;
  kSkeletalAnimation* m_pSkeletal;
  kPropertyAnimation* m_pProperties;
  kAnimationData* m_pAnimation;
  tOverrides m_overridden;
  tPose m_localPose;
  tPose m_modelPose;
  tPose m_offsetPose;
  kModel m_rendererModel;
  kAnimationState m_state;
  kSkeletalAnimation m_skeletal;
  kPropertyAnimation m_properties;
};
