#include "engine/core/DisplaySystem/kNDLGeometryGroup.h"

#include "engine/core/DisplaySystem/kNDLModel.h"
#include "engine/core/DisplaySystem/kNDLTextureData.h"

kNDLGeometryGroup::kNDLGeometryGroup(kNDLModel& model, const kGeometryMask& mask) : m_pModel(&model), m_mask(mask) {
  m_pModel->addGroup(*this);
}

kNDLGeometryGroup::~kNDLGeometryGroup() {
  if (m_pModel) m_pModel->removeGroup(*this);
  m_states.clear();
}

void kNDLGeometryGroup::setGeometryFlags(u32 flags, bool on) {
  for (kNDLPropertyState* state : m_states) state->setGeometryFlags(flags, on);
}
void kNDLGeometryGroup::restoreGeometryFlags(u32 flags) {
  for (kNDLPropertyState* state : m_states) state->restoreGeometryFlags(flags);
}
void kNDLGeometryGroup::setMaterialValue(keMaterialValue which, u8 value) {
  for (kNDLPropertyState* state : m_states) state->setMaterialValue(which, value);
}
void kNDLGeometryGroup::restoreMaterialValue(keMaterialValue which) {
  for (kNDLPropertyState* state : m_states) state->restoreMaterialValue(which);
}
void kNDLGeometryGroup::setMaterialColour(keMaterialColour which, const kColour& colour) {
  for (kNDLPropertyState* state : m_states) state->setMaterialColour(which, colour);
}
void kNDLGeometryGroup::restoreMaterialColour(keMaterialColour which) {
  for (kNDLPropertyState* state : m_states) state->restoreMaterialColour(which);
}
void kNDLGeometryGroup::setTextureTransformMode(keTextureMap map, keTextureTransformMode mode) {
  for (kNDLPropertyState* state : m_states) state->setTextureTransformMode(map, mode);
}
void kNDLGeometryGroup::setTextureTransform(keTextureMap map, const kTextureTransform& transform) {
  for (kNDLPropertyState* state : m_states) state->setTextureTransform(map, transform);
}
void kNDLGeometryGroup::setTextureTransform(keTextureMap map, keTextureTransformType type, float value) {
  for (kNDLPropertyState* state : m_states) state->setTextureTransform(map, type, value);
}
void kNDLGeometryGroup::swapTexture(kABCTextureData& texture, const ktPrimitiveMask<u32>& maps) {
  auto* data = dynamic_cast<kNDLTextureData*>(&texture);
  if (!data) return;
  for (kNDLPropertyState* state : m_states) state->swapTexture(*data, maps);
}
void kNDLGeometryGroup::restoreTexture(const ktPrimitiveMask<u32>& maps) {
  for (kNDLPropertyState* state : m_states) state->restoreTexture(maps);
}
