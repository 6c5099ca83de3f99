#include "engine/core/DisplaySystem/kNDLModel.h"

#include <cmath>
#include <cstdint>

#include "engine/core/DisplaySystem/kNDLGeometryData.h"
#include "engine/core/DisplaySystem/kNDLGeometryGroup.h"
#include "engine/core/DisplaySystem/kNDLLight.h"
#include "engine/core/DisplaySystem/kNDLModelData.h"
#include "engine/core/DisplaySystem/kNDLTextureData.h"
#include "kit/system/NiMemManager.h"
#include "platform/floatcast.h"
#include "platform/os/os.h"

namespace {

bool hasGlowMap(const kNDLPropertyState* state) {
  const NiTexturingProperty* texturing = state && state->getState() ? state->getState()->GetTexturing() : nullptr;
  return texturing && texturing->GetMap(NiTexturingProperty::GLOW_INDEX) != nullptr;
}

// The environment map follows its geometry.
void placeEnvironment(NiTextureEffect* effect, const NiTransform& world) {
  if (!effect) return;
  effect->SetWorldTransform(world);
  effect->UpdateProjection();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// kNDLGeometry

kNDLGeometry::kNDLGeometry(const kNDLGeometryData& data, bool statesFromModel, kNDLOccluder*)
    : m_pGeometry(data.getGeometry()), m_pData(&data), m_statesFromModel(statesFromModel) {
  m_boundCentre = m_pGeometry && m_pGeometry->GetModelData() ? m_pGeometry->GetModelData()->GetBound().m_kCenter
                                                             : NiPoint3::ZERO;
  m_worldTransform.MakeIdentity();
  m_skinRootTransform.MakeIdentity();
  if (data.getSkinData() && data.getSkinPartition()) {
    m_spSkinInstance = new (getNiMemObject(), __FILE__, __LINE__) NiSkinInstance;
    if (m_spSkinInstance) {
      m_spSkinInstance->SetRootParent(nullptr);
      m_spSkinInstance->SetSkinData(data.getSkinData());
      m_spSkinInstance->SetSkinPartition(data.getSkinPartition());
      // Every bone's matrix starts as identity until the first placement.
      NiTransform identity;
      identity.MakeIdentity();
      for (u32 b = 0; b < data.getSkinData()->GetBoneCount(); ++b) m_spSkinInstance->SetBoneTransform(b, identity);
    }
  } else {
    m_bounds = data.getAxisBounds();
    m_radius = data.getRadius();
  }
  if (!statesFromModel) setPropertyState(new (getNiMemObject(), __FILE__, __LINE__)
                                             kNDLPropertyState(data.getPropertyState()));
  NiDynamicEffectState* source = data.getEffectState();
  NiDynamicEffectState* effects = source ? source->Copy() : new (getNiMemObject(), __FILE__, __LINE__) NiDynamicEffectState;
  m_pEffectState = new (getNiMemObject(), __FILE__, __LINE__) kNDLEffectState(effects);
  if (effects && effects->GetEnvironmentMap()) {
    m_spEnvironmentMap = static_cast<NiTextureEffect*>(effects->GetEnvironmentMap()->Clone());
    if (m_spEnvironmentMap) effects->AddEffect(m_spEnvironmentMap);
  }
}

kNDLGeometry::~kNDLGeometry() {
  // The kit geometry is shared: leave nothing of this instance bound to it.
  if (m_pGeometry) {
    if (m_spSkinInstance && m_pGeometry->GetSkinInstance() == static_cast<NiSkinInstance*>(m_spSkinInstance)) m_pGeometry->SetSkinInstance(nullptr);
    if (static_cast<NiPropertyState*>(m_pGeometry->GetPropertyState()) == m_pNiPropertyState) m_pGeometry->SetPropertyState(nullptr);
    if (m_pEffectState && static_cast<NiDynamicEffectState*>(m_pGeometry->GetEffectState()) == m_pEffectState->getState())
      m_pGeometry->SetEffectState(nullptr);
  }
  if (!m_statesFromModel) delete m_pPropertyState;
  delete m_pEffectState;
}

void kNDLGeometry::calculateSkinnedBounds(const kAABB& box) {
  const f32 margin = m_pData->getSkinnedBoundsMargin();
  const kVectorF3 grow(margin, margin, margin);
  m_bounds = kAABB(box.getMin() - grow, box.getMax() + grow);
  const kVectorF3 diagonal = m_bounds.getMax() - m_bounds.getMin();
  m_radius = 0.5f * std::sqrt(diagonal.x * diagonal.x + diagonal.y * diagonal.y + diagonal.z * diagonal.z);
}

void kNDLGeometry::setPropertyState(kNDLPropertyState* state) {
  m_pPropertyState = state;
  refreshState();
}

void kNDLGeometry::refreshState() {
  m_pNiPropertyState = m_pPropertyState ? m_pPropertyState->getState() : nullptr;
  m_glow = hasGlowMap(m_pPropertyState);
}

void kNDLGeometry::setWorldTransform(const NiTransform& t) {
  m_worldTransform = t;
  placeEnvironment(m_spEnvironmentMap, t);
}

// ---------------------------------------------------------------------------------------------
// kNDLModel

kNDLModel::kNDLModel(const kNDLModelData& data) : m_pData(&data) {
  for (s32 i = 0; i < data.getGeometryCount(); ++i)
    if (kNDLGeometryData* geometry = data.getGeometry(i))
      m_geometries.add(new (getNiMemObject(), __FILE__, __LINE__) kNDLGeometry(*geometry, true, this));
  updateGroups();
}

kNDLModel::~kNDLModel() {
  // A group still registered would reach freed states; it is cut loose instead.
  for (kNDLGeometryGroup* group : m_groups) {
#ifndef NDEBUG
    OSReport("display: a model was destroyed before one of its geometry groups\n");
#endif
    group->detach();
  }
  // Lights still attached would keep pointers to this model and its geometries.
  while (m_lights.getCount() > 0) m_lights[m_lights.getCount() - 1]->removeModel(*this);
  for (kNDLPropertyState* state : m_propertyStates) delete state;
  for (kNDLGeometry* geometry : m_geometries) delete geometry;
}

NiTransform kNDLModel::toNiTransform(const kTransform& t) {
  const kQuatF4& q = t.getRotate();
  const f32 x = q.x, y = q.y, z = q.z, w = q.w;
  NiTransform r;
  r.m_kRotation = NiMatrix3(1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w),  //
                            2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w),  //
                            2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y));
  r.m_kTranslation = NiPoint3(t.getTranslate().x, t.getTranslate().y, t.getTranslate().z);
  r.m_fScale = t.getScale();
  return r;
}

void kNDLModel::setWorldTransform(const kTransform& world) {
  m_worldTransform = world;
  const NiTransform w = toNiTransform(world);
  for (kNDLGeometry* geometry : m_geometries) geometry->setWorldTransform(w);
}

void kNDLModel::setLocalTransforms(const ktBuffer<kTransform, 16>& transforms) {
  m_localTransforms.clear();
  for (u32 i = 0; i < transforms.getCount(); ++i) m_localTransforms.add(toNiTransform(transforms[i]));
}

void kNDLModel::updateBones(const kTransform& world, const ktBuffer<kTransform, 16>& bones,
                            const ktBuffer<u8, 16>& skinIndices, const ktBuffer<u8, 16>& rigidIndices) {
  const NiTransform w = toNiTransform(world);
  u32 k = 0;
  u32 j = 0;
  for (s32 i = 0; i < m_geometries.getCount(); ++i) {
    kNDLGeometry& geometry = *m_geometries[i];
    const bool hasLocal = i < m_localTransforms.getCount();
    if (NiSkinInstance* skin = geometry.getSkinInstance()) {
      const u32 count = skin->GetSkinData() ? skin->GetSkinData()->GetBoneCount() : 0;
      const u32 first = k;
      k += count;
      // Every driving bone must be there, or the geometry stays where it was.
      bool complete = hasLocal && k <= skinIndices.getCount();
      for (u32 b = 0; complete && b < count; ++b) complete = skinIndices[first + b] < bones.getCount();
      if (!complete) continue;
      kAABB box = kAABB::getInverted();
      for (u32 b = 0; b < count; ++b) {
        const kTransform& bone = bones[skinIndices[first + b]];
        box.expandByPoint(bone.getTranslate());
        skin->SetBoneTransform(b, w * toNiTransform(bone));
      }
      geometry.setSkinRootTransform(w);
      geometry.setWorldTransform(w * m_localTransforms[i]);
      geometry.calculateSkinnedBounds(box);
    } else {
      const u32 index = j++;
      if (!hasLocal || index >= rigidIndices.getCount() || rigidIndices[index] >= bones.getCount()) continue;
      const NiTransform m = w * toNiTransform(bones[rigidIndices[index]]);
      geometry.setSkinRootTransform(m);
      geometry.setWorldTransform(m * m_localTransforms[i]);
    }
  }
}

void kNDLModel::setLightMap(kABCTextureData& texture, u32 index, const ktFixedArray<kTextureTransform, 3>& transforms,
                            bool threeMaps) {
  if (index >= static_cast<u32>(m_geometries.getCount())) return;
  if (!m_uniqueStates) {
    m_uniqueStates = true;
    updateGroups();
  }
  kNDLGeometry& geometry = *m_geometries[static_cast<s32>(index)];
  kNDLPropertyState* state = geometry.getPropertyState();
  if (!state) return;
  u32 set = 0;
  if (const NiGeometryData* data = geometry.getNiGeometry() ? geometry.getNiGeometry()->GetModelData() : nullptr) {
    const u16 flags = data->GetDataFlags();
    if ((flags & 0x800u) && (flags & 0x3Fu)) set = (flags & 0x3Fu) - 1u;
  }
  auto* data = dynamic_cast<kNDLTextureData*>(&texture);
  NiTexture* kit = data ? data->getTexture() : nullptr;
  const s32 maps = threeMaps ? 3 : 1;
  for (s32 m = 0; m < maps; ++m) {
    const auto map = static_cast<keTextureMap>(eTextureMapLight0 + m);
    state->setTextureMap(map, kit, set, NiTexturingProperty::CLAMP_S_CLAMP_T, NiTexturingProperty::FILTER_BILERP);
    state->setTextureTransform(map, transforms[static_cast<u32>(m)]);
  }
  geometry.refreshState();
}

void kNDLModel::removeLightMaps() {
  for (kNDLPropertyState* state : m_propertyStates)
    for (keTextureMap map : {eTextureMapLight0, eTextureMapLight1, eTextureMapLight2})
      state->setTextureMap(map, nullptr, 0, NiTexturingProperty::CLAMP_S_CLAMP_T, NiTexturingProperty::FILTER_BILERP);
}

void kNDLModel::setFade(float fade) {
  if (fade == m_fade) return;
  m_fade = fade;
  const u8 value = FloatToLowByte(255.0f * fade);
  for (kNDLPropertyState* state : m_propertyStates) state->setMaterialValue(eMaterialValueFade, value);
}

void kNDLModel::setAlphaLayer(u32 layer) {
  for (kNDLGeometry* geometry : m_geometries) geometry->setAlphaLayer(layer);
}

void kNDLModel::addGroup(kNDLGeometryGroup& group) {
  m_groups.add(&group);
  updateGroups();
}

void kNDLModel::removeGroup(kNDLGeometryGroup& group) {
  for (s32 i = m_groups.getCount() - 1; i >= 0; --i)
    if (m_groups[i] == &group) m_groups.removeAt(i);
  updateGroups();
}

void kNDLModel::updateGroups() {
  const ktArray<kNDLPropertyState*> old = m_propertyStates;
  m_propertyStates.setCount(0);
  m_stateLeaders.setCount(0);

  // A geometry's key: its data state, whether it is skinned, then the covering groups.
  const s32 count = m_geometries.getCount();
  ktArray<ktArray<uintptr_t>> keys;
  for (kNDLGeometry* geometry : m_geometries) {
    ktArray<uintptr_t>* key = keys.add(ktArray<uintptr_t>());
    if (!key) kContainerOutOfMemory("geometry sharing keys");
    key->add(reinterpret_cast<uintptr_t>(geometry->getData().getPropertyState()));
    key->add(geometry->getSkinInstance() ? 1 : 0);
  }
  for (s32 g = 0; g < m_groups.getCount(); ++g) {
    kNDLGeometryGroup& group = *m_groups[g];
    group.getStates().setCount(0);
    const bool all = group.getMask().allDisabled();
    for (s32 i = 0; i < count; ++i)
      if (all || group.getMask().testBit(static_cast<u32>(i))) keys[i].add(static_cast<uintptr_t>(g));
  }
  auto sameKey = [&](s32 a, s32 b) {
    if (keys[a].getCount() != keys[b].getCount()) return false;
    for (s32 e = 0; e < keys[a].getCount(); ++e)
      if (keys[a][e] != keys[b][e]) return false;
    return true;
  };

  ktArray<s32> classes;  // the geometry that leads each distinct key, in order of appearance
  for (s32 i = 0; i < count; ++i) {
    kNDLGeometry& geometry = *m_geometries[i];
    s32 leader = -1;
    for (s32 c : classes)
      if (sameKey(c, i)) {
        leader = c;
        break;
      }
    if (leader >= 0 && !m_uniqueStates) {
      kNDLGeometry& lead = *m_geometries[leader];
      geometry.setPropertyState(lead.getPropertyState());
      geometry.setNextSharing(lead.getNextSharing());
      lead.setNextSharing(&geometry);
      continue;
    }
    kNDLPropertyState* previous = geometry.getPropertyState();
    kNDLPropertyState* state =
        previous ? new (getNiMemObject(), __FILE__, __LINE__) kNDLPropertyState(*previous)
                 : new (getNiMemObject(), __FILE__, __LINE__) kNDLPropertyState(geometry.getData().getPropertyState());
    geometry.setPropertyState(state);
    geometry.setNextSharing(nullptr);
    if (leader < 0) classes.add(i);
    m_stateLeaders.add(&geometry);
    m_propertyStates.add(state);
    for (s32 e = 2; e < keys[i].getCount(); ++e) m_groups[static_cast<s32>(keys[i][e])]->getStates().add(state);
  }
  for (kNDLPropertyState* state : old) delete state;
}

void kNDLModel::addLight(kABCLight& light) {
  if (kNDLLight* display = dynamic_cast<kNDLLight*>(&light)) display->addModel(*this);
}

void kNDLModel::removeLight(kABCLight& light) {
  if (kNDLLight* display = dynamic_cast<kNDLLight*>(&light)) display->removeModel(*this);
}

void kNDLModel::onLightAttached(kNDLLight& light) {
  if (m_lights.find(&light) == m_lights.end()) m_lights.add(&light);
}

void kNDLModel::onLightDetached(kNDLLight& light) {
  kNDLLight** slot = m_lights.find(&light);
  if (slot != m_lights.end()) m_lights.remove(slot);
}
