#include "kit/main/NiProperty.h"

#include "kit/main/NiStream.h"
#include "kit/main/NiTexturingProperty.h"
#include "kit/renderer/NiRenderer.h"
#include "kit/renderer/NiRendererSpecificProperty.h"

namespace {

constexpr u32 kFlagsVersion = NiStream::GetVersion(10, 0, 1, 2);
constexpr u32 kFogLayoutVersion = NiStream::GetVersion(5, 0, 0, 22);
constexpr u32 kPackedFieldsVersion = NiStream::GetVersion(20, 1, 0, 2);

u32 niLoadU32(NiStream& stream) {
  u32 value = 0;
  NiStreamLoadBinary(stream, value);
  return value;
}

// A separate 32-bit field of the older layouts shifted into its place in the flags.
u16 niPutField(u16 flags, u32 value, u16 shift, u16 mask) {
  return static_cast<u16>((flags & ~(mask << shift)) | ((value & mask) << shift));
}

}  // namespace

NiImplementRTTI(NiProperty, NiObjectNET);
NiImplementRTTI(NiAlphaProperty, NiProperty);
NiImplementRTTI(NiDitherProperty, NiProperty);
NiImplementRTTI(NiFogProperty, NiProperty);
NiImplementRTTI(NiMaterialProperty, NiProperty);
NiImplementRTTI(NiShadeProperty, NiProperty);
NiImplementRTTI(NiSpecularProperty, NiProperty);
NiImplementRTTI(NiStencilProperty, NiProperty);
NiImplementRTTI(NiVertexColorProperty, NiProperty);
NiImplementRTTI(NiWireframeProperty, NiProperty);
NiImplementRTTI(NiZBufferProperty, NiProperty);

s32 NiMaterialProperty::ms_iNextIndex = 1;

// ---------------------------------------------------------------------------------------------
// NiProperty

void NiProperty::Update(float time) {
  for (NiTimeController* c = GetControllers(); c; c = c->GetNext()) c->Update(time);
}

void NiProperty::LoadBinary(NiStream& stream) {
  NiObjectNET::LoadBinary(stream);
  if (stream.GetFileVersion() < kFlagsVersion) NiStreamLoadBinary(stream, stream.m_usLegacyFlags);
}

u16 NiProperty::LoadFlags(NiStream& stream, u16 legacyMask) {
  if (stream.GetFileVersion() < kFlagsVersion) return static_cast<u16>(stream.m_usLegacyFlags & legacyMask);
  u16 flags = 0;
  NiStreamLoadBinary(stream, flags);
  return flags;
}

// ---------------------------------------------------------------------------------------------
// Kinds

namespace {
template <class T>
T* niSame(NiObject* other) {
  return static_cast<T*>(NiIsExactKindOf(T, other) ? other : nullptr);
}
}  // namespace

#define NiPropertyCommon(classname)                                                                           \
  NiPointer<classname> classname::ms_spDefault;                                                               \
  NiObject* classname::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) classname; }   \
  void classname::_SDMInit(const NiMemObject* owner) { ms_spDefault = static_cast<classname*>(CreateObject(owner)); }

NiPropertyCommon(NiAlphaProperty);
NiObject* NiAlphaProperty::CreateClone(NiCloningProcess& process) {
  NiAlphaProperty* clone = new (this, nullptr, 0) NiAlphaProperty;
  NiProperty::CopyMembers(clone, process);
  clone->m_usFlags = m_usFlags;
  clone->m_ucTestRef = m_ucTestRef;
  clone->m_fAlphaFactor = m_fAlphaFactor;
  return clone;
}
void NiAlphaProperty::LoadBinary(NiStream& stream) {
  NiProperty::LoadBinary(stream);
  m_usFlags = LoadFlags(stream, 0x3FFF);
  NiStreamLoadBinary(stream, m_ucTestRef);
}
void NiAlphaProperty::SaveBinary(NiStream& stream) {
  NiProperty::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_usFlags);
  NiStreamSaveBinary(stream, m_ucTestRef);
}
bool NiAlphaProperty::IsEqual(NiObject* other) {
  if (!NiProperty::IsEqual(other)) return false;
  NiAlphaProperty* o = niSame<NiAlphaProperty>(other);
  return o && m_usFlags == o->m_usFlags && m_ucTestRef == o->m_ucTestRef && m_fAlphaFactor == o->m_fAlphaFactor;
}

// One-bit kinds: dither and shade compare only the setting, the others the whole word.
#define NiImplementOneBitProperty(classname, compareMask)                                        \
  NiPropertyCommon(classname);                                                                   \
  NiObject* classname::CreateClone(NiCloningProcess& process) {                                  \
    classname* clone = new (this, nullptr, 0) classname;                                         \
    NiProperty::CopyMembers(clone, process);                                                     \
    clone->m_usFlags = m_usFlags;                                                                \
    return clone;                                                                                \
  }                                                                                              \
  void classname::LoadBinary(NiStream& stream) {                                                 \
    NiProperty::LoadBinary(stream);                                                              \
    m_usFlags = LoadFlags(stream, 1);                                                            \
  }                                                                                              \
  void classname::SaveBinary(NiStream& stream) {                                                 \
    NiProperty::SaveBinary(stream);                                                              \
    NiStreamSaveBinary(stream, m_usFlags);                                                       \
  }                                                                                              \
  bool classname::IsEqual(NiObject* other) {                                                     \
    if (!NiProperty::IsEqual(other)) return false;                                               \
    classname* o = niSame<classname>(other);                                                     \
    return o && ((m_usFlags ^ o->m_usFlags) & (compareMask)) == 0;                               \
  }

NiImplementOneBitProperty(NiDitherProperty, 1)
NiImplementOneBitProperty(NiShadeProperty, 1)
NiImplementOneBitProperty(NiSpecularProperty, 0xFFFF)
NiImplementOneBitProperty(NiWireframeProperty, 0xFFFF)

NiPropertyCommon(NiFogProperty);
NiObject* NiFogProperty::CreateClone(NiCloningProcess& process) {
  NiFogProperty* clone = new (this, nullptr, 0) NiFogProperty;
  NiProperty::CopyMembers(clone, process);
  clone->m_usFlags = m_usFlags;
  clone->m_fDepth = m_fDepth;
  clone->m_kFogColor = m_kFogColor;
  return clone;
}
void NiFogProperty::LoadBinary(NiStream& stream) {
  NiProperty::LoadBinary(stream);
  const u32 version = stream.GetFileVersion();
  const u16 legacy = stream.m_usLegacyFlags;
  if (version < kFogLayoutVersion)
    m_usFlags = static_cast<u16>(((legacy >> 1) & 1) | (((legacy >> 3) & 3) << 1));
  else
    m_usFlags = LoadFlags(stream, 0x0007);
  NiStreamLoadBinary(stream, m_fDepth);
  m_kFogColor.LoadBinary(stream);
}
void NiFogProperty::SaveBinary(NiStream& stream) {
  NiProperty::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_usFlags);
  NiStreamSaveBinary(stream, m_fDepth);
  m_kFogColor.SaveBinary(stream);
}
bool NiFogProperty::IsEqual(NiObject* other) {
  if (!NiProperty::IsEqual(other)) return false;
  NiFogProperty* o = niSame<NiFogProperty>(other);
  return o && ((m_usFlags ^ o->m_usFlags) & 0x0007) == 0 && m_fDepth == o->m_fDepth && m_kFogColor == o->m_kFogColor;
}

NiPropertyCommon(NiMaterialProperty);
NiMaterialProperty::NiMaterialProperty() : m_iIndex(ms_iNextIndex++) {}
NiMaterialProperty::~NiMaterialProperty() { NiRenderer::RemoveMaterial(this); }
NiObject* NiMaterialProperty::CreateClone(NiCloningProcess& process) {
  NiMaterialProperty* clone = new (this, nullptr, 0) NiMaterialProperty;
  NiProperty::CopyMembers(clone, process);
  clone->m_kAmb = m_kAmb;
  clone->m_kDiff = m_kDiff;
  clone->m_kSpec = m_kSpec;
  clone->m_kEmit = m_kEmit;
  clone->m_fShine = m_fShine;
  clone->m_fAlpha = m_fAlpha;
  return clone;
}
void NiMaterialProperty::LoadBinary(NiStream& stream) {
  NiProperty::LoadBinary(stream);
  m_kAmb.LoadBinary(stream);
  m_kDiff.LoadBinary(stream);
  m_kSpec.LoadBinary(stream);
  m_kEmit.LoadBinary(stream);
  NiStreamLoadBinary(stream, m_fShine);
  NiStreamLoadBinary(stream, m_fAlpha);
}
void NiMaterialProperty::SaveBinary(NiStream& stream) {
  NiProperty::SaveBinary(stream);
  m_kAmb.SaveBinary(stream);
  m_kDiff.SaveBinary(stream);
  m_kSpec.SaveBinary(stream);
  m_kEmit.SaveBinary(stream);
  NiStreamSaveBinary(stream, m_fShine);
  NiStreamSaveBinary(stream, m_fAlpha);
}
bool NiMaterialProperty::IsEqual(NiObject* other) {
  if (!NiProperty::IsEqual(other)) return false;
  NiMaterialProperty* o = niSame<NiMaterialProperty>(other);
  return o && m_kAmb == o->m_kAmb && m_kDiff == o->m_kDiff && m_kSpec == o->m_kSpec && m_kEmit == o->m_kEmit &&
         m_fShine == o->m_fShine && m_fAlpha == o->m_fAlpha;
}

NiPropertyCommon(NiStencilProperty);
NiObject* NiStencilProperty::CreateClone(NiCloningProcess& process) {
  NiStencilProperty* clone = new (this, nullptr, 0) NiStencilProperty;
  NiProperty::CopyMembers(clone, process);
  clone->m_usFlags = m_usFlags;
  clone->m_uiRef = m_uiRef;
  clone->m_uiMask = m_uiMask;
  return clone;
}
void NiStencilProperty::LoadBinary(NiStream& stream) {
  NiProperty::LoadBinary(stream);
  if (stream.GetFileVersion() < kPackedFieldsVersion) {
    u8 on = 0;
    NiStreamLoadBinary(stream, on);
    const u32 function = niLoadU32(stream);
    m_uiRef = niLoadU32(stream);
    m_uiMask = niLoadU32(stream);
    const u32 fail = niLoadU32(stream);
    const u32 depthFail = niLoadU32(stream);
    const u32 pass = niLoadU32(stream);
    const u32 drawMode = niLoadU32(stream);
    u16 flags = on ? 1 : 0;
    flags = niPutField(flags, fail, 1, 7);
    flags = niPutField(flags, depthFail, 4, 7);
    flags = niPutField(flags, pass, 7, 7);
    flags = niPutField(flags, drawMode, 10, 3);
    m_usFlags = niPutField(flags, function, 12, 0xF);
  } else {
    NiStreamLoadBinary(stream, m_usFlags);
    NiStreamLoadBinary(stream, m_uiRef);
    NiStreamLoadBinary(stream, m_uiMask);
  }
}
void NiStencilProperty::SaveBinary(NiStream& stream) {
  NiProperty::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_usFlags);
  NiStreamSaveBinary(stream, m_uiRef);
  NiStreamSaveBinary(stream, m_uiMask);
}
bool NiStencilProperty::IsEqual(NiObject* other) {
  if (!NiProperty::IsEqual(other)) return false;
  NiStencilProperty* o = niSame<NiStencilProperty>(other);
  return o && m_usFlags == o->m_usFlags && m_uiRef == o->m_uiRef && m_uiMask == o->m_uiMask;
}

// Flag-only kinds with older separate fields.
#define NiImplementFlagProperty(classname)                                                       \
  NiPropertyCommon(classname);                                                                   \
  NiObject* classname::CreateClone(NiCloningProcess& process) {                                  \
    classname* clone = new (this, nullptr, 0) classname;                                         \
    NiProperty::CopyMembers(clone, process);                                                     \
    clone->m_usFlags = m_usFlags;                                                                \
    return clone;                                                                                \
  }                                                                                              \
  void classname::SaveBinary(NiStream& stream) {                                                 \
    NiProperty::SaveBinary(stream);                                                              \
    NiStreamSaveBinary(stream, m_usFlags);                                                       \
  }                                                                                              \
  bool classname::IsEqual(NiObject* other) {                                                     \
    if (!NiProperty::IsEqual(other)) return false;                                               \
    classname* o = niSame<classname>(other);                                                     \
    return o && m_usFlags == o->m_usFlags;                                                       \
  }

NiImplementFlagProperty(NiVertexColorProperty)
void NiVertexColorProperty::LoadBinary(NiStream& stream) {
  NiProperty::LoadBinary(stream);
  m_usFlags = LoadFlags(stream, 0x0007);
  if (stream.GetFileVersion() < kPackedFieldsVersion) {
    const u32 source = niLoadU32(stream);
    const u32 lighting = niLoadU32(stream);
    m_usFlags = niPutField(niPutField(m_usFlags, source, 4, 3), lighting, 3, 1);
  }
}

NiImplementFlagProperty(NiZBufferProperty)
void NiZBufferProperty::LoadBinary(NiStream& stream) {
  NiProperty::LoadBinary(stream);
  m_usFlags = LoadFlags(stream, 0x0003);
  if (stream.GetFileVersion() < kPackedFieldsVersion) m_usFlags = niPutField(m_usFlags, niLoadU32(stream), 2, 0xF);
}

// ---------------------------------------------------------------------------------------------
// NiPropertyState

NiTexturingProperty* NiPropertyState::GetTexturing() const {
  return static_cast<NiTexturingProperty*>(GetProperty(NiTexturingProperty::TYPE));
}

NiPropertyState::NiPropertyState() {
  m_aspProps[0] = NiAlphaProperty::GetDefault();
  m_aspProps[1] = NiDitherProperty::GetDefault();
  m_aspProps[2] = NiFogProperty::GetDefault();
  m_aspProps[3] = NiMaterialProperty::GetDefault();
  m_aspProps[4] = NiRendererSpecificProperty::GetDefault();
  m_aspProps[5] = NiShadeProperty::GetDefault();
  m_aspProps[6] = NiSpecularProperty::GetDefault();
  m_aspProps[7] = NiStencilProperty::GetDefault();
  m_aspProps[8] = NiTexturingProperty::GetDefault();
  m_aspProps[9] = NiVertexColorProperty::GetDefault();
  m_aspProps[10] = NiWireframeProperty::GetDefault();
  m_aspProps[11] = NiZBufferProperty::GetDefault();
}

NiPropertyState::NiPropertyState(const NiPropertyState& other) : NiRefObject() {
  for (int i = 0; i < NiProperty::PROPERTY_KIND_COUNT; ++i) m_aspProps[i] = other.m_aspProps[i];
}

void NiPropertyState::SetProperty(NiProperty* property) {
  if (!property) return;
  const int type = property->Type();
  if (type >= 0 && type < NiProperty::PROPERTY_KIND_COUNT) m_aspProps[type] = property;
}
