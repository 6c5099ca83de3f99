#pragma once
// The model of actors: an animated model with a second animation for cross-fades, a blend
// from a frozen pose, root motion for both animations and texture switching through the
// renderer model's geometry groups.
#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/AnimationSystem/kAnimationDrive.h"
#include "engine/core/AnimationSystem/kBlendState.h"
#include "engine/core/DisplaySystem/kABCRenderer.h"

class kBlendedModel : public kAnimatedModel {
 public:
  struct tGroup {
    kGeometryMask mask;
    kGeometryGroup group;
  };

  kBlendedModel(const kAnimatedData& data, const kAnimationState& state, const kAnimationState& secondState,
                const kBlendState& blend, float timeScale, bool driveEnabled);
  ~kBlendedModel() override;

  bool initialise(float time) override;
  bool update(float time, const tListeners& listeners) override;
  // A name without a swap changes nothing.
  void switchTexture(const kToken& name);
  // The group for a geometry mask, made on first request (and kept, valid or not).
  kGeometryGroup getGeometryGroup(const kGeometryMask& mask);

  kAnimationState& getSecondState() { return *m_pSecondState; }
  kAnimationData* getSecondAnimationData() const { return m_pSecondAnimation; }
  kAnimationDrive& getDrive() { return *m_pDrive; }
  const kAnimationDrive& getDrive() const { return *m_pDrive; }
  kAnimationDrive& getSecondDrive() { return *m_pSecondDrive; }
  const tPose& getSnapshot() const { return m_snapshot; }
  s32 getGeometryGroupCount() const { return m_groups.getCount(); }

  kBlendState m_blend;
  bool m_driveEnabled;

 protected:
  void onPlayAnimation(kAnimationData& data, const kToken& name, float time, const kAnimationParams& params) override;
  void onUpdateSkeletalAnimations() override;
  void onEffectSkeletalAnimations(const kFrustum* frustum, const kTransform* world) override;
  void onForceSkeletalAnimations(float position) override;
  void onFixLoopingDelta(float time) override;

 private:
  void swapStates();
  void updateBlend(float time, const tListeners& listeners);
  // A cross-fade needs its incoming animation; without one the model plays as unblended.
  bool crossFading() const { return m_blend.m_mode == 1 && m_pSecondAnimation != nullptr; }
  void takeSnapshot();

  kAnimationState* m_pSecondState;
  kSkeletalAnimation* m_pSecondSkeletal;
  kPropertyAnimation* m_pSecondProperties;
  kAnimationData* m_pSecondAnimation;
  kAnimationDrive* m_pDrive;
  kAnimationDrive* m_pSecondDrive;
  ktArray<tGroup> m_groups;
  tPose m_snapshot;
  kAnimationDrive m_drive;
  kAnimationState m_secondState;
  kSkeletalAnimation m_secondSkeletal;
  kPropertyAnimation m_secondProperties;
  kAnimationDrive m_secondDrive;
};
