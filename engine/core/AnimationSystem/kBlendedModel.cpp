#include "engine/core/AnimationSystem/kBlendedModel.h"

#include <utility>

#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "engine/core/AnimationSystem/kAnimationData.h"
#include "engine/core/AnimationSystem/kTextureSwapData.h"
#include "engine/core/DisplaySystem/kRenderer.h"

kBlendedModel::kBlendedModel(const kAnimatedData& data, const kAnimationState& state,
                             const kAnimationState& secondState, const kBlendState& blend, float timeScale,
                             bool driveEnabled)
    : kAnimatedModel(data, state, timeScale),
      m_blend(blend),
      m_driveEnabled(driveEnabled),
      m_pSecondState(&m_secondState),
      m_pSecondSkeletal(&m_secondSkeletal),
      m_pSecondProperties(&m_secondProperties),
      m_pSecondAnimation(nullptr),
      m_pDrive(&m_drive),
      m_pSecondDrive(&m_secondDrive),
      m_drive(m_skeletal),
      m_secondState(secondState),
      m_secondSkeletal(m_modelData),
      m_secondProperties(m_modelData),
      m_secondDrive(m_secondSkeletal) {}

kBlendedModel::~kBlendedModel() {
  swapReference(m_pSecondAnimation, nullptr);
  m_secondSkeletal.destroy();
  m_secondProperties.destroy();
  for (s32 i = 0; i < m_groups.getCount(); ++i) kRenderer::get().destroyGeometryGroup(m_groups[i].group);
  m_groups.clear();
  m_snapshot.expandCount(0);
}

void kBlendedModel::takeSnapshot() {
  const u32 count = m_localPose.getCount();
  if (count == 0 || !m_snapshot.expandCount(count)) return;
  for (u32 i = 0; i < count; ++i) m_snapshot.newAt(i, m_localPose[i]);
}

bool kBlendedModel::initialise(float time) {
  if (!kAnimatedModel::initialise(time)) return false;
  if (m_blend.m_mode == kAnimationParams::BLEND_CROSS_FADE) {
    if (kAnimationData* animation = m_data.getAnimation(m_pSecondState->m_name)) {
      swapReference(m_pSecondAnimation, animation);
      m_pSecondSkeletal->reset(*animation);
      m_pSecondProperties->reset(*animation);
      m_flags |= FLAG_ADVANCED;
      onFixLoopingDelta(time);
    }
  } else if (m_blend.m_mode == kAnimationParams::BLEND_FROM_POSE) {
    m_snapshot.expandCount(0);
    takeSnapshot();
  }
  return true;
}

void kBlendedModel::onPlayAnimation(kAnimationData& data, const kToken& name, float time,
                                    const kAnimationParams& params) {
  m_blend.m_mode = params.m_blendMode;
  m_blend.m_elapsed = 0.0f;
  m_blend.m_duration = params.m_blendTime;
  m_blend.m_type = params.m_blendType;
  m_blend.m_control = params.m_blendControl;
  if (m_blend.m_mode == kAnimationParams::BLEND_CROSS_FADE) {
    if (!m_pState->isFinished() && m_pAnimation != nullptr) {
      playInto(m_pSecondAnimation, *m_pSecondSkeletal, *m_pSecondProperties, *m_pSecondState, data, name, time,
               params);
      return;
    }
    // Nothing plays to fade from: the new animation starts at once, unblended.
    swapReference(m_pSecondAnimation, nullptr);
    m_pSecondSkeletal->unbind();
    m_pSecondProperties->destroy();
    m_blend.m_mode = kAnimationParams::BLEND_NONE;
  }
  if (m_blend.m_mode == kAnimationParams::BLEND_FROM_POSE && m_snapshot.getCount() == 0) takeSnapshot();
  kAnimatedModel::onPlayAnimation(data, name, time, params);
}

bool kBlendedModel::update(float time, const tListeners& listeners) {
  const bool crossFade = crossFading();
  if (m_driveEnabled) {
    m_pDrive->clear();
    if (crossFade) m_pSecondDrive->clear();
  }
  if (m_pState->isFinished() || m_pAnimation == nullptr) return false;
  m_pState->update(*m_pAnimation, time, m_timeScale, listeners, m_driveEnabled ? m_pDrive : nullptr);
  updateBlend(time, listeners);
  // A cross-fade that ended in this update has swapped the drives: the incoming motion then
  // stands alone, where the last weight would pull it back toward the outgoing one.
  if (m_driveEnabled && crossFade && crossFading()) m_pDrive->blend(*m_pSecondDrive, m_blend.m_weight);
  m_flags |= FLAG_ADVANCED;
  return true;
}

void kBlendedModel::updateBlend(float time, const tListeners& listeners) {
  if (m_blend.m_mode == kAnimationParams::BLEND_CROSS_FADE) {
    if (m_pSecondAnimation == nullptr) {
      m_blend.m_mode = kAnimationParams::BLEND_NONE;
      return;
    }
    m_pSecondState->update(*m_pSecondAnimation, time, m_timeScale, listeners,
                           m_driveEnabled ? m_pSecondDrive : nullptr);
  } else if (m_blend.m_mode != kAnimationParams::BLEND_FROM_POSE) {
    return;
  }
  if (m_blend.m_duration < 0.0f) return;
  const kAnimationState& reference =
      m_blend.m_mode == kAnimationParams::BLEND_CROSS_FADE ? *m_pSecondState : *m_pState;
  m_blend.m_elapsed = reference.m_lastUpdateTime - reference.m_startTime;
  if (m_blend.m_elapsed < m_blend.m_duration) {
    m_blend.m_weight = kBlendState::weightAt(m_blend.m_elapsed / m_blend.m_duration, m_blend.m_type, m_blend.m_control);
    return;
  }
  if (m_blend.m_mode == kAnimationParams::BLEND_CROSS_FADE) swapStates();
  else m_snapshot.expandCount(0);
  m_blend.m_mode = kAnimationParams::BLEND_NONE;
}

void kBlendedModel::swapStates() {
  std::swap(m_pState, m_pSecondState);
  std::swap(m_pSkeletal, m_pSecondSkeletal);
  std::swap(m_pProperties, m_pSecondProperties);
  std::swap(m_pDrive, m_pSecondDrive);
  // The outgoing animations let go of the data whose reference goes now.
  m_pSecondSkeletal->unbind();
  m_pSecondProperties->destroy();
  if (m_pAnimation != nullptr) m_pAnimation->decRefCount();
  m_pAnimation = m_pSecondAnimation;
  m_pSecondAnimation = nullptr;
}

void kBlendedModel::onUpdateSkeletalAnimations() {
  if (!crossFading()) return kAnimatedModel::onUpdateSkeletalAnimations();
  m_pSkeletal->update(cappedPosition(*m_pState), m_localPose, m_offsetPose, m_overridden, m_pSecondSkeletal,
                      cappedPosition(*m_pSecondState), m_blend.m_weight);
}

void kBlendedModel::onEffectSkeletalAnimations(const kFrustum* frustum, const kTransform* world) {
  if (m_blend.m_mode != kAnimationParams::BLEND_FROM_POSE || m_snapshot.getCount() == 0)
    return kAnimatedModel::onEffectSkeletalAnimations(frustum, world);
  // The snapshot keeps each frame's blend, so the shown pose closes in faster than the weight.
  const u32 count = m_snapshot.getCount() < m_localPose.getCount() ? m_snapshot.getCount() : m_localPose.getCount();
  for (u32 i = 0; i < count; ++i) kBoneInterpolator::blend(m_snapshot[i], m_localPose[i], m_blend.m_weight);
  m_pSkeletal->effect(m_snapshot, m_modelPose, world, frustum);
}

void kBlendedModel::onForceSkeletalAnimations(float position) {
  if (!crossFading()) return kAnimatedModel::onForceSkeletalAnimations(position);
  m_pSkeletal->update(position, m_localPose, m_offsetPose, m_overridden, m_pSecondSkeletal, position,
                      m_blend.m_weight);
}

void kBlendedModel::onFixLoopingDelta(float time) {
  kAnimatedModel::onFixLoopingDelta(time);
  if (crossFading()) m_pSecondState->fixLoopingDelta(time, m_timeScale);
}

static bool maskBefore(const kGeometryMask& a, const kGeometryMask& b) {
  for (int i = 0; i < 4; ++i)
    if (a[i] != b[i]) return a[i] < b[i];
  return false;
}

kGeometryGroup kBlendedModel::getGeometryGroup(const kGeometryMask& mask) {
  s32 low = 0, high = m_groups.getCount();
  while (low < high) {
    const s32 middle = (low + high) / 2;
    if (maskBefore(m_groups[middle].mask, mask)) low = middle + 1;
    else high = middle;
  }
  if (low < m_groups.getCount() && m_groups[low].mask == mask) return m_groups[low].group;
  tGroup entry;
  entry.mask = mask;
  entry.group = kRenderer::get().createGeometryGroup(m_rendererModel, mask);
  m_groups.insertAt(low, entry);
  return entry.group;
}

void kBlendedModel::switchTexture(const kToken& name) {
  const kTextureSwapData* swap = m_data.getTextureSwap(name);
  if (swap == nullptr) return;
  kTextureSwapData::tMapMask maps;
  kTextureSwapData::tGeometryMask geometry;
  for (u32 i = 0; i < swap->getRestoreCount(); ++i) {
    swap->getTextureRestore(i, maps, geometry);
    const kGeometryGroup group = getGeometryGroup(geometry);
    if (group.isValid()) group.getObject()->restoreTexture(maps);
  }
  for (u32 i = 0; i < swap->getSwapCount(); ++i) {
    kTextureData texture;
    swap->getTextureSwap(i, maps, geometry, texture);
    const kGeometryGroup group = getGeometryGroup(geometry);
    if (group.isValid() && texture.isValid()) group.getObject()->swapTexture(*texture.getObject(), maps);
  }
}
