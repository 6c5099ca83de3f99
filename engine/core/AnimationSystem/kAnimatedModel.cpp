#include "engine/core/AnimationSystem/kAnimatedModel.h"

#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "engine/core/AnimationSystem/kAnimationData.h"
#include "engine/core/AnimationSystem/kAnimationModelData.h"
#include "engine/core/DisplaySystem/kRenderer.h"

kAnimatedModel::kAnimatedModel(const kAnimatedData& data, const kAnimationState& state, float timeScale)
    : m_timeScale(timeScale),
      m_data(data),
      m_modelData(*data.getModelData()),
      m_flags(0),
      m_pState(&m_state),
      m_pSkeletal(&m_skeletal),
      m_pProperties(&m_properties),
      m_pAnimation(nullptr),
      m_state(state),
      m_skeletal(m_modelData),
      m_properties(m_modelData) {}

kAnimatedModel::~kAnimatedModel() {
  // A blended model may have swapped its embedded animations away already.
  m_skeletal.destroy(m_localPose, m_modelPose);
  swapReference(m_pAnimation, nullptr);
  m_skeletal.destroy();
  m_properties.destroy();
  kRenderer::get().destroyModel(m_rendererModel);
  m_rendererModel = kModel();
}

void kAnimatedModel::swapReference(kAnimationData*& held, kAnimationData* next) {
  if (next != nullptr) next->incRefCount();
  if (held != nullptr) held->decRefCount();
  held = next;
}

float kAnimatedModel::cappedPosition(const kAnimationState& state) {
  return state.m_position < state.m_duration ? state.m_position : state.m_duration;
}

u32 kAnimatedModel::getBoneCount() const { return m_modelData.getBoneCount(); }

bool kAnimatedModel::initialise(float time) {
  if (kAnimationData* animation = m_data.getAnimation(m_pState->m_name)) {
    swapReference(m_pAnimation, animation);
    m_pSkeletal->reset(*animation);
    m_pProperties->reset(*animation);
  }
  m_flags |= FLAG_ADVANCED;
  m_pSkeletal->setup(m_localPose, m_modelPose);
  onFixLoopingDelta(time);
  const kModelData modelData = m_modelData.getModelData();
  if (!modelData.isValid()) return true;
  m_rendererModel = kRenderer::get().createModel(modelData);
  if (!m_rendererModel.isValid()) return false;
  const u32 second = m_modelData.getSecondCount(), third = m_modelData.getThirdCount();
  ktBuffer<kTransform, 16> transforms;
  transforms.setCount(second + third, kTransform());
  if (transforms.getCount() == second + third) {
    for (u32 i = 0; i < second; ++i) transforms[i] = m_modelData.getSecondTransform(i);
    for (u32 i = 0; i < third; ++i) transforms[second + i] = m_modelData.getThirdTransform(i);
  }
  m_rendererModel.getObject()->setLocalTransforms(transforms);
  return true;
}

bool kAnimatedModel::update(float time, const tListeners& listeners) {
  // Without animation data (an unknown name) there is nothing to advance against.
  if (m_pState->isFinished() || m_pAnimation == nullptr) return false;
  m_pState->update(*m_pAnimation, time, m_timeScale, listeners);
  m_flags |= FLAG_ADVANCED;
  return true;
}

void kAnimatedModel::playAnimation(float time, const kToken& name, const kAnimationParams& params) {
  kAnimationData* animation = m_data.getAnimation(name);
  if (animation == nullptr) return;
  onPlayAnimation(*animation, name, time, params);
  onFixLoopingDelta(time);
}

void kAnimatedModel::playInto(kAnimationData*& held, kSkeletalAnimation& skeletal, kPropertyAnimation& properties,
                              kAnimationState& state, kAnimationData& data, const kToken& name, float time,
                              const kAnimationParams& params) {
  swapReference(held, &data);
  skeletal.reset(data);
  properties.reset(data);
  m_flags |= FLAG_ADVANCED;
  state.reset(time, name, data.getDuration(), params.m_playSpeed, params.m_loop, params.m_held,
              params.m_clockSynchronised);
}

void kAnimatedModel::onPlayAnimation(kAnimationData& data, const kToken& name, float time,
                                     const kAnimationParams& params) {
  playInto(m_pAnimation, *m_pSkeletal, *m_pProperties, *m_pState, data, name, time, params);
}

void kAnimatedModel::evaluate() {
  if (!(m_flags & FLAG_ADVANCED)) return;
  // Interpolators that were never bound to a clip must not run.
  if (m_pAnimation != nullptr) {
    onUpdateSkeletalAnimations();
    m_flags |= FLAG_LOCAL_CHANGED;
    if (m_rendererModel.isValid()) m_pProperties->update(cappedPosition(*m_pState), m_rendererModel);
  }
  m_flags &= ~FLAG_ADVANCED;
}

void kAnimatedModel::derive(const kFrustum* frustum, const kTransform* world) {
  onEffectSkeletalAnimations(frustum, world);
  m_flags &= ~FLAG_LOCAL_CHANGED;
  m_flags |= FLAG_POSE_CHANGED;
}

void kAnimatedModel::animate() {
  if (!(m_flags & FLAG_USED)) return;
  evaluate();
  // Billboard bones face the camera, so such models are derived when drawn.
  if (!m_modelData.hasBillboardBones() && (m_flags & FLAG_LOCAL_CHANGED)) derive(nullptr, nullptr);
  m_flags &= ~FLAG_USED;
}

void kAnimatedModel::render(const kTransform& world, const kFrustum& frustum, bool renderFlag, bool transformChanged) {
  m_flags |= FLAG_USED;
  if (transformChanged) m_flags |= FLAG_MOVED;
  evaluate();
  if ((m_flags & FLAG_LOCAL_CHANGED) || m_modelData.hasBillboardBones()) derive(&frustum, &world);
  if (!m_rendererModel.isValid()) return;
  if (m_flags & (FLAG_POSE_CHANGED | FLAG_MOVED)) {
    m_rendererModel.getObject()->updateBones(world, m_modelPose, m_modelData.getSecondData(),
                                             m_modelData.getThirdBytes());
    m_flags &= ~(FLAG_POSE_CHANGED | FLAG_MOVED);
  }
  kRenderer::get().renderModel(m_rendererModel, renderFlag);
}

bool kAnimatedModel::updateForTransform(u32 bone, bool apply) {
  if (!hasBone(bone)) return false;
  m_flags |= FLAG_USED;
  evaluate();
  // Without a frustum a billboard bone reads unturned.
  if (apply && ((m_flags & FLAG_LOCAL_CHANGED) || m_modelData.hasBillboardBones())) derive(nullptr, nullptr);
  return true;
}

bool kAnimatedModel::updateForTransformAtTime(u32 bone, float position, bool apply) {
  if (!hasBone(bone)) return false;
  m_flags |= FLAG_USED;
  if (m_pAnimation != nullptr) onForceSkeletalAnimations(position);
  // The next regular evaluation puts back the state's own pose.
  m_flags |= FLAG_ADVANCED | FLAG_LOCAL_CHANGED;
  if (apply) derive(nullptr, nullptr);
  return true;
}

kToken kAnimatedModel::getBoneName(u32 bone) const {
  return hasBone(bone) ? kToken(m_modelData.getBoneName(bone)) : kToken();
}

u32 kAnimatedModel::getBoneIndex(const kToken& name) const { return m_modelData.getBoneIndex(name); }

bool kAnimatedModel::overrideBone(u32 bone, const kTransform& local) {
  if (bone >= kSkeletalAnimation::OVERRIDE_BITS || !hasBone(bone) || bone >= m_localPose.getCount()) return false;
  m_overridden.setBit(bone);
  m_localPose[bone] = local;
  m_flags |= FLAG_LOCAL_CHANGED;
  return true;
}

void kAnimatedModel::releaseBone(u32 bone) {
  if (bone >= kSkeletalAnimation::OVERRIDE_BITS) return;
  m_overridden.clearBit(bone);
  m_flags |= FLAG_ADVANCED;
}

bool kAnimatedModel::setBoneOffset(u32 bone, const kTransform& offset) {
  if (!hasBone(bone) || bone >= m_localPose.getCount()) return false;
  if (m_offsetPose.getCount() == 0 && !m_offsetPose.setCount(m_localPose.getCount(), kTransform())) return false;
  m_offsetPose[bone] = offset;
  m_flags |= FLAG_ADVANCED;
  return true;
}

void kAnimatedModel::onUpdateSkeletalAnimations() {
  m_pSkeletal->update(cappedPosition(*m_pState), m_localPose, m_offsetPose, m_overridden, nullptr, 0.0f, 0.0f);
}

void kAnimatedModel::onEffectSkeletalAnimations(const kFrustum* frustum, const kTransform* world) {
  m_pSkeletal->effect(m_localPose, m_modelPose, world, frustum);
}

void kAnimatedModel::onForceSkeletalAnimations(float position) {
  m_pSkeletal->update(position, m_localPose, m_offsetPose, m_overridden, nullptr, 0.0f, 0.0f);
}

void kAnimatedModel::onFixLoopingDelta(float time) { m_pState->fixLoopingDelta(time, m_timeScale); }
