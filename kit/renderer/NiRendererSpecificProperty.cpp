#include "kit/renderer/NiRendererSpecificProperty.h"

NiImplementRTTI(NiRendererSpecificProperty, NiProperty);

NiPointer<NiRendererSpecificProperty> NiRendererSpecificProperty::ms_spDefault;

NiObject* NiRendererSpecificProperty::CreateObject(const NiMemObject* owner) {
  return new (owner, nullptr, 0) NiRendererSpecificProperty;
}

void NiRendererSpecificProperty::_SDMInit(const NiMemObject* owner) {
  ms_spDefault = static_cast<NiRendererSpecificProperty*>(CreateObject(owner));
}

NiObject* NiRendererSpecificProperty::CreateClone(NiCloningProcess& process) {
  auto* clone = new (this, nullptr, 0) NiRendererSpecificProperty;
  NiProperty::CopyMembers(clone, process);
  return clone;
}

void NiRendererSpecificProperty::LoadBinary(NiStream& stream) { NiProperty::LoadBinary(stream); }

void NiRendererSpecificProperty::SaveBinary(NiStream& stream) { NiProperty::SaveBinary(stream); }

bool NiRendererSpecificProperty::IsEqual(NiObject* other) {
  return NiProperty::IsEqual(other) && NiIsExactKindOf(NiRendererSpecificProperty, other);
}
