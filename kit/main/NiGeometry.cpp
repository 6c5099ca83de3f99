#include "kit/main/NiGeometry.h"

#include "kit/main/NiCamera.h"
#include "kit/main/NiSkinInstance.h"
#include "kit/main/NiStream.h"
#include "kit/renderer/NiRenderer.h"

NiImplementRTTI(NiGeometry, NiAVObject);

namespace {
constexpr u32 kVersionShaderFirst = NiStream::GetVersion(5, 0, 0, 21);
constexpr u32 kVersionShaderLast = NiStream::GetVersion(20, 2, 0, 4);
constexpr u32 kVersionFixedShaderName = NiStream::GetVersion(20, 1, 0, 1);
constexpr u32 kVersionMaterials = NiStream::GetVersion(20, 2, 0, 5);
constexpr u32 kVersionDefaultMaterialFlag = NiStream::GetVersion(20, 2, 0, 7);
}  // namespace

NiGeometry::NiGeometry() = default;

NiGeometry::NiGeometry(NiGeometryData* data) : m_spModelData(data) {}

namespace {
// Material instances live in kit blocks that belong with the geometry.
NiMaterialInstance* niNewInstances(u32 count, const NiMemObject* owner) {
  void* block = _NiMalloc(count * sizeof(NiMaterialInstance), NI_MEM_ALIGNMENT, owner, nullptr, 0);
  auto* instances = static_cast<NiMaterialInstance*>(block);
  for (u32 i = 0; block && i < count; ++i) new (&instances[i]) NiMaterialInstance;
  return instances;
}
void niDeleteInstances(NiMaterialInstance* instances, u32 count) {
  if (!instances) return;
  for (u32 i = 0; i < count; ++i) instances[i].~NiMaterialInstance();
  _NiFree(instances);
}
}  // namespace

NiGeometry::~NiGeometry() { niDeleteInstances(m_pkMaterials, m_uiMaterialCapacity); }

void NiGeometry::SetSkinInstance(NiSkinInstance* skin) {
  m_spSkinInstance = skin;
  m_pkSkinInstance = skin;
}

const NiBound& NiGeometry::GetModelBound() const {
  static const NiBound kNone;
  return m_spModelData ? m_spModelData->GetBound() : kNone;
}

// ---------------------------------------------------------------------------------------------
// Materials

u32 NiGeometry::FindMaterial(const NiMaterial* material) const {
  for (u32 i = 0; i < m_uiMaterialCount; ++i)
    if (m_pkMaterials[i].GetMaterial() == material) return i;
  return NO_MATERIAL;
}

bool NiGeometry::GrowMaterials() {
  if (m_uiMaterialCount < m_uiMaterialCapacity) return true;
  const u32 capacity = m_uiMaterialCapacity ? m_uiMaterialCapacity * 2 : 1;
  NiMaterialInstance* grown = niNewInstances(capacity, this);
  if (!grown) return false;
  for (u32 i = 0; i < m_uiMaterialCount; ++i) grown[i] = m_pkMaterials[i];
  niDeleteInstances(m_pkMaterials, m_uiMaterialCapacity);
  m_pkMaterials = grown;
  m_uiMaterialCapacity = capacity;
  return true;
}

bool NiGeometry::ApplyMaterial(NiMaterial* material, u32 extraData) {
  if (!material || FindMaterial(material) != NO_MATERIAL || !GrowMaterials()) return false;
  m_pkMaterials[m_uiMaterialCount++] = NiMaterialInstance(material, extraData);
  return true;
}

bool NiGeometry::ApplyAndSetActiveMaterial(NiMaterial* material, u32 extraData) {
  if (!material) {
    m_uiActiveMaterial = NO_MATERIAL;
    return true;
  }
  const u32 found = FindMaterial(material);
  if (found != NO_MATERIAL) {
    m_uiActiveMaterial = found;
    return true;
  }
  if (ApplyMaterial(material, extraData)) m_uiActiveMaterial = m_uiMaterialCount - 1;
  return true;
}

bool NiGeometry::RemoveMaterial(NiMaterial* material) {
  const u32 i = material ? FindMaterial(material) : NO_MATERIAL;
  if (i == NO_MATERIAL) return false;
  const u32 last = m_uiMaterialCount - 1;
  if (m_uiActiveMaterial == i)
    m_uiActiveMaterial = NO_MATERIAL;
  else if (m_uiActiveMaterial == last)
    m_uiActiveMaterial = i;
  m_pkMaterials[i] = m_pkMaterials[last];
  m_pkMaterials[last].Reinitialize();
  if (--m_uiMaterialCount == 0) {
    niDeleteInstances(m_pkMaterials, m_uiMaterialCapacity);
    m_pkMaterials = nullptr;
    m_uiMaterialCapacity = 0;
  }
  return true;
}

void NiGeometry::SetMaterialNeedsUpdate(bool update) {
  for (u32 i = 0; i < m_uiMaterialCount; ++i) m_pkMaterials[i].SetNeedsUpdate(update);
}

// ---------------------------------------------------------------------------------------------
// Data, update passes, drawing

void NiGeometry::SetModelData(NiGeometryData* data) {
  if (!data) return;
  if (NiCollisionObject* collider = GetCollisionObject()) {
    collider->NotifyModelDataChange();
    collider->UpdateCollisionWorldData();
  }
  m_spModelData = data;
}

void NiGeometry::CalculateNormals() {
  if (m_spModelData) m_spModelData->CalculateNormals();
}

void NiGeometry::CalculateConsistency(bool tool) {
  if (!m_spModelData) return;
  u16 type = NiGeometryData::STATIC;
  for (NiTimeController* c = GetControllers(); c; c = c->GetNext())
    if (c->AnimatesVertexData()) type = NiGeometryData::MUTABLE;
  if (m_pkSkinInstance) {
    const bool partitioned = m_pkSkinInstance->GetSkinPartition() != nullptr;
    NiRenderer* renderer = NiRenderer::GetRenderer();
    if (!partitioned || (!tool && renderer && !(renderer->GetFlags() & 0x200))) type = NiGeometryData::MUTABLE;
  }
  m_spModelData->SetConsistency(type);
}

void NiGeometry::RenderImmediate(NiRenderer* renderer) {
  renderer->SetCurrentPropertyState(m_pkPropertyState);
  renderer->SetCurrentEffectState(m_pkEffectState);
  for (NiTimeController* c = GetControllers(); c; c = c->GetNext()) c->NotifyDisplay();
}

void NiGeometry::UpdatePropertiesDownward(NiPropertyState* state) {
  SetPropertyState(PushLocalProperties(state, true));
  SetMaterialNeedsUpdate(true);
}

void NiGeometry::UpdateEffectsDownward(NiDynamicEffectState* state) {
  SetEffectState(state);
  SetMaterialNeedsUpdate(true);
}

void NiGeometry::UpdateWorldBound() {
  if (!m_spModelData) return;
  if (m_pkSkinInstance) {
    NiBound bound = m_spModelData->GetBound();
    m_pkSkinInstance->UpdateModelBound(bound);
    m_kWorldSphere.Update(bound, m_kWorldTransform);
  } else {
    m_kWorldSphere.Update(m_spModelData->GetBound(), m_kWorldTransform);
  }
}

void NiGeometry::OnVisible(NiCullingProcess& process) {
  if (process.GetUseVirtualAppend())
    process.AddVisible(*this);
  else if (NiVisibleArray* visible = process.GetVisibleSet())
    visible->Add(*this);
}

void NiGeometry::SetSelectiveUpdateFlags(bool& selective, bool transforms, bool& rigid) {
  NiAVObject::SetSelectiveUpdateFlags(selective, transforms, rigid);
  if (!m_pkSkinInstance) return;
  SetFlag(AV_SELECTIVE_TRANSFORMS, true);
  SetFlag(AV_SELECTIVE_UPDATE, true);
  selective = true;
  rigid = false;
}

void NiGeometry::PurgeRendererData(NiRenderer* renderer) {
  NiAVObject::PurgeRendererData(renderer);
  if (m_spModelData) renderer->PurgeGeometryData(m_spModelData);
  for (u32 i = 0; i < m_uiMaterialCount; ++i) m_pkMaterials[i].ClearCachedShader();
  if (m_pkSkinInstance) {
    renderer->PurgeSkinInstance(m_pkSkinInstance);
    if (NiSkinPartition* partition = m_pkSkinInstance->GetSkinPartition())
      renderer->PurgeSkinPartitionRendererData(partition);
  }
}

void NiGeometry::ApplyTransform(const NiMatrix3& rotation, const NiPoint3& translation, bool onLeft) {
  if (!m_spModelData) return;
  NiMatrix3 m = rotation;
  NiPoint3 t = translation;
  if (onLeft) ParentToModelSpace(rotation, translation, m, t);
  NiMatrix3 inverse;
  m.Inverse(inverse);  // a singular matrix still leaves its adjugate to use
  const u32 n = m_spModelData->GetActiveVertexCount();
  if (NiPoint3* p = m_spModelData->GetVertices())
    for (u32 i = 0; i < n; ++i) p[i] = m * p[i] + t;
  if (NiPoint3* v = m_spModelData->GetNormals())
    for (u32 i = 0; i < n; ++i) v[i] = v[i] * inverse;
  NiBound bound;
  bound.ComputeFromData(n, m_spModelData->GetVertices());
  m_spModelData->SetBound(bound);
}

// ---------------------------------------------------------------------------------------------
// Streaming, comparison, cloning

void NiGeometry::LoadBinary(NiStream& stream) {
  NiAVObject::LoadBinary(stream);
  if (stream.IsMalformed()) return;
  const u32 version = stream.GetFileVersion();
  stream.ReadLinkID();
  stream.ReadLinkID();
  if (version >= kVersionMaterials) {
    u32 count = 0;
    NiStreamLoadBinary(stream, count);
    if (!stream.CheckBytesLeft(u64(count) * 8, "Material count")) return;
    for (u32 i = 0; i < count && !stream.IsMalformed(); ++i) {
      NiFixedString name;
      stream.LoadFixedString(name);
      u32 extra = 0;
      NiStreamLoadBinary(stream, extra);
      NiMaterial* material = NiMaterial::GetMaterial(name);
      if (!material) material = NiMaterialLibrary::CreateMaterial(name);
      ApplyMaterial(material, extra);
    }
    u32 active = NO_MATERIAL;
    NiStreamLoadBinary(stream, active);
    // An index past the materials that were found names none.
    m_uiActiveMaterial = active < m_uiMaterialCount ? active : NO_MATERIAL;
  } else if (version >= kVersionShaderFirst && version <= kVersionShaderLast) {
    u8 hasShader = 0;
    NiStreamLoadBinary(stream, hasShader);
    if (hasShader) {
      NiFixedString name;
      if (version >= kVersionFixedShaderName)
        stream.LoadFixedString(name);
      else
        stream.LoadCStringAsFixedString(name);
      u32 implementation = 0;
      NiStreamLoadBinary(stream, implementation);
      if (!stream.IsMalformed()) ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create(this, name, true), implementation);
    }
  }
  if (version >= kVersionDefaultMaterialFlag) {
    u8 flag = 0;
    NiStreamLoadBinary(stream, flag);
    m_bDefaultMaterialNeedsUpdate = flag != 0;
  }
}

void NiGeometry::LinkObject(NiStream& stream) {
  NiAVObject::LinkObject(stream);
  NiObject* data = stream.GetObjectFromLinkID();
  if (data && !NiObject::IsKindOf(GetModelDataRTTI(), data))
    stream.SetMalformed("Geometry links data of the wrong class.");
  else
    SetModelData(static_cast<NiGeometryData*>(data));
  NiObject* skin = stream.GetObjectFromLinkID();
  if (skin && !NiIsKindOf(NiSkinInstance, skin))
    stream.SetMalformed("Geometry links a skin instance of the wrong class.");
  else
    SetSkinInstance(static_cast<NiSkinInstance*>(skin));
}

bool NiGeometry::RegisterStreamables(NiStream& stream) {
  if (!NiAVObject::RegisterStreamables(stream)) return false;
  if (m_spModelData) m_spModelData->RegisterStreamables(stream);
  if (m_pkSkinInstance) m_pkSkinInstance->RegisterStreamables(stream);
  for (u32 i = 0; i < m_uiMaterialCount; ++i)
    if (NiMaterial* material = m_pkMaterials[i].GetMaterial()) stream.RegisterFixedString(material->GetName());
  return true;
}

void NiGeometry::SaveBinary(NiStream& stream) {
  NiAVObject::SaveBinary(stream);
  stream.SaveLinkID(m_spModelData);
  stream.SaveLinkID(m_pkSkinInstance);
  NiStreamSaveBinary(stream, m_uiMaterialCount);
  for (u32 i = 0; i < m_uiMaterialCount; ++i) {
    NiMaterial* material = m_pkMaterials[i].GetMaterial();
    stream.SaveFixedString(material ? material->GetName() : NiFixedString());
    NiStreamSaveBinary(stream, m_pkMaterials[i].GetMaterialExtraData());
  }
  NiStreamSaveBinary(stream, m_uiActiveMaterial);
  NiStreamSaveBinary(stream, u8(m_bDefaultMaterialNeedsUpdate ? 1 : 0));
}

bool NiGeometry::IsEqual(NiObject* other) {
  if (!NiAVObject::IsEqual(other)) return false;
  NiGeometry* o = NiDynamicCast(NiGeometry, other);
  if (!o) return false;
  if ((m_pkSkinInstance == nullptr) != (o->m_pkSkinInstance == nullptr)) return false;
  if (m_pkSkinInstance && !m_pkSkinInstance->IsEqual(o->m_pkSkinInstance)) return false;
  if (m_bDefaultMaterialNeedsUpdate != o->m_bDefaultMaterialNeedsUpdate) return false;
  if ((m_spModelData == nullptr) != (o->m_spModelData == nullptr)) return false;
  return !m_spModelData || m_spModelData->IsEqual(o->m_spModelData);
}

void NiGeometry::CopyMembers(NiGeometry* clone, NiCloningProcess& process) {
  clone->SetModelData(m_spModelData);
  clone->m_bDefaultMaterialNeedsUpdate = m_bDefaultMaterialNeedsUpdate;
  NiAVObject::CopyMembers(clone, process);
}

void NiGeometry::ProcessClone(NiCloningProcess& process) {
  NiAVObject::ProcessClone(process);
  NiObject* found = nullptr;
  NiGeometry* clone = nullptr;
  if (process.m_pkCloneTable && process.m_pkCloneTable->GetAt(this, found)) clone = NiDynamicCast(NiGeometry, found);
  if (!clone) return;
  if (m_pkSkinInstance) {
    NiObject* skinClone = nullptr;
    if (process.m_pkCloneTable->GetAt(m_pkSkinInstance, skinClone)) {
      clone->SetSkinInstance(NiDynamicCast(NiSkinInstance, skinClone));
    } else {
      clone->SetSkinInstance(NiDynamicCast(NiSkinInstance, m_pkSkinInstance->CreateClone(process)));
      m_pkSkinInstance->ProcessClone(process);
    }
  }
  for (u32 i = 0; i < m_uiMaterialCount; ++i)
    clone->ApplyMaterial(m_pkMaterials[i].GetMaterial(), m_pkMaterials[i].GetMaterialExtraData());
  const NiMaterial* active = GetActiveMaterial();
  clone->m_uiActiveMaterial = active ? clone->FindMaterial(active) : NO_MATERIAL;
}
