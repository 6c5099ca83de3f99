#pragma once
// An animated model: its skeleton's bone names and the bones' transforms in model space.
// This first version holds posed bones only (the pose is set from outside); it answers the
// bone queries that attachments make.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "platform/types.h"

class kAnimatedModel : public kObject {
 public:
  static constexpr u32 NO_BONE = 255;

  kAnimatedModel() : m_tableBuilt(false), m_poseAvailable(true) {}
  virtual ~kAnimatedModel() = default;
  kAnimatedModel(const kAnimatedModel&) = delete;
  kAnimatedModel& operator=(const kAnimatedModel&) = delete;

  // The skeleton, in bone order; every bone starts at identity.
  void setSkeleton(const ktArray<kToken>& boneNames);
  void setBoneTransform(u32 bone, const kTransform& transform);
  // Whether the bones' pose can be brought up to date (false: the updates fail).
  void setPoseAvailable(bool available) { m_poseAvailable = available; }

  // The bone's index from the bone-name table (built on first use), 255 when absent.
  u32 getBoneIndex(const kToken& name) const;
  // Brings the bone's transform up to date; true when it is available (false for 255).
  bool updateForTransform(u32 bone, bool applyPose);
  bool updateForTransformAtTime(u32 bone, float time, bool applyPose);
  // The bone's transform in model space after an update.
  const kTransform& getBoneTransform(u32 bone) const { return m_boneTransforms[static_cast<s32>(bone)]; }
  s32 getBoneCount() const { return m_boneNames.getCount(); }

  kAnimationState& getState() { return m_state; }
  const kAnimationState& getState() const { return m_state; }

 private:
  ktArray<kToken> m_boneNames;
  ktArray<kTransform> m_boneTransforms;
  mutable ktArrayMap<kToken, s32> m_boneTable;
  mutable bool m_tableBuilt;
  bool m_poseAvailable;
  kAnimationState m_state;
};
