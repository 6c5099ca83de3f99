#include "engine/core/AnimationSystem/kPropertyAnimation.h"

#include "engine/core/AnimationSystem/kAnimationBytes.h"
#include "engine/core/DisplaySystem/kRenderer.h"

namespace {

// Adds a track's target list (after its header of the given size) to the interpolator.
void addTargets(kPropertyInterpolator& to, const u8* record, u32 header) {
  if (record == nullptr) return;
  const u8* list = record + header + kAnimReadBig16(record + 8);
  const u32 count = kAnimReadBig16(record + 10);
  for (u32 i = 0; i < count; ++i) to.addTarget(kAnimReadBig16(list + 2 * i));
}

}  // namespace

void kPropertyInterpolator::bind(kAnimationData& clip, u32 track) {
  m_pClip = &clip;
  m_track = track;
  destroyGroup();
  m_targets = tTargets();
}

bool kPropertyInterpolator::makeGroup(const kModel& model) {
  m_group = kRenderer::get().createGeometryGroup(model, m_targets);
  m_targets = tTargets();
  return m_group.isValid();
}

void kPropertyInterpolator::destroyGroup() {
  if (m_group.isValid()) kRenderer::get().destroyGeometryGroup(m_group);
  m_group = kGeometryGroup();
}

void kMaterialInterpolator::update(float time, const kModel& model) {
  if (!m_group.isValid()) makeGroup(model);
  if (m_pClip == nullptr) return;
  kABCGeometryGroup* group = m_group.getObject();
  const u16 at = kAnimationData::keyTime(time, m_pClip->getDuration());
  u8 alpha = 0;
  if (m_alpha.getValue(*m_pClip, 0, m_track, at, alpha) && group != nullptr)
    group->setMaterialValue(eMaterialValueAlpha, alpha);
  kColour colour;
  if (m_ambient.getValue(*m_pClip, 0, m_track, at, colour) && group != nullptr)
    group->setMaterialColour(eMaterialColourAmbient, colour);
  if (m_diffuse.getValue(*m_pClip, 0, m_track, at, colour) && group != nullptr)
    group->setMaterialColour(eMaterialColourDiffuse, colour);
  if (m_specular.getValue(*m_pClip, 0, m_track, at, colour) && group != nullptr)
    group->setMaterialColour(eMaterialColourSpecular, colour);
  if (m_emissive.getValue(*m_pClip, 0, m_track, at, colour) && group != nullptr)
    group->setMaterialColour(eMaterialColourEmissive, colour);
}

void kTextureInterpolator::reset(kAnimationData& clip, u32 track) {
  bind(clip, track);
  const u8* record = kInterpolatorChannel::textureRecord(clip, track);
  m_map = record != nullptr ? static_cast<keTextureMap>(kAnimReadBig32(record + 12)) : eTextureMapBase;
}

void kTextureInterpolator::update(float time, const kModel& model) {
  if (!m_group.isValid() && makeGroup(model))
    m_group.getObject()->setTextureTransformMode(m_map, eTextureTransformModeDefault);
  if (m_pClip == nullptr) return;
  kABCGeometryGroup* group = m_group.getObject();
  const u16 at = kAnimationData::keyTime(time, m_pClip->getDuration());
  float value = 0.0f;
  if (m_rotation.getValue(*m_pClip, 0, m_track, at, value) && group != nullptr)
    group->setTextureTransform(m_map, eTextureTransformRotate, value);
  if (m_translateU.getValue(*m_pClip, 0, m_track, at, value) && group != nullptr)
    group->setTextureTransform(m_map, eTextureTransformTranslateU, value);
  if (m_translateV.getValue(*m_pClip, 0, m_track, at, value) && group != nullptr)
    group->setTextureTransform(m_map, eTextureTransformTranslateV, value);
  if (m_scaleU.getValue(*m_pClip, 0, m_track, at, value) && group != nullptr)
    group->setTextureTransform(m_map, eTextureTransformScaleU, value);
  if (m_scaleV.getValue(*m_pClip, 0, m_track, at, value) && group != nullptr)
    group->setTextureTransform(m_map, eTextureTransformScaleV, value);
}

void kPropertyAnimation::destroy() {
  m_materials.clear();
  m_textures.clear();
}

void kPropertyAnimation::reset(kAnimationData& clip) {
  const u32 bones = clip.getBoneTrackCount();
  const u32 textures = clip.getTextureTrackCount();
  const u32 materials = clip.getMaterialTrackCount();
  destroy();
  if (!m_materials.setCount(static_cast<s32>(materials)) || !m_textures.setCount(static_cast<s32>(textures))) {
    destroy();
    return;
  }
  for (u32 i = 0; i < materials; ++i) {
    const u32 track = bones + textures + i;
    m_materials[static_cast<s32>(i)].reset(clip, track);
    addTargets(m_materials[static_cast<s32>(i)], kInterpolatorChannel::materialRecord(clip, track), 12);
  }
  for (u32 k = 0; k < textures; ++k) {
    const u32 track = bones + k;
    m_textures[static_cast<s32>(k)].reset(clip, track);
    addTargets(m_textures[static_cast<s32>(k)], kInterpolatorChannel::textureRecord(clip, track), 16);
  }
}

bool kPropertyAnimation::update(float time, const kModel& model) {
  for (s32 i = 0; i < m_materials.getCount(); ++i) m_materials[i].update(time, model);
  for (s32 i = 0; i < m_textures.getCount(); ++i) m_textures[i].update(time, model);
  return true;
}
