#include "kit/main/NiObject.h"

#include <cstring>

#include "kit/main/NiObjectNET.h"
#include "kit/main/NiStream.h"

u32 NiRefObject::ms_uiObjects = 0;

NiImplementRootRTTI(NiObject);

NiObject* NiObject::CreateClone(NiCloningProcess&) { return this; }

void NiObject::LoadBinary(NiStream& stream) {
  const u32 version = stream.GetFileVersion();
  if (version < NiStream::GetVersion(5, 0, 0, 6) || version > NiStream::GetVersion(10, 1, 0, 113)) return;
  u32 group = 0;
  NiStreamLoadBinary(stream, group);
  SetGroup(stream.GetGroupFromID(group));
}

bool NiObject::RegisterStreamables(NiStream& stream) { return stream.RegisterSaveObject(this); }

bool NiObject::IsEqual(NiObject* other) {
  return other && std::strcmp(GetRTTI()->GetName(), other->GetRTTI()->GetName()) == 0;
}

void NiObject::ProcessClone(NiCloningProcess& process) {
  if (process.m_pkDoneTable) process.m_pkDoneTable->SetAt(this, true);
}

void NiObject::CopyMembers(NiObject* clone, NiCloningProcess& process) {
  if (process.m_pkCloneTable) process.m_pkCloneTable->SetAt(this, clone);
}

NiObject* NiObject::Clone() {
  NiCloningProcess process;
  NiTPointerMap<NiObject*, NiObject*> cloneTable(37);
  NiTPointerMap<NiObject*, bool> doneTable(37);
  process.m_pkCloneTable = &cloneTable;
  process.m_pkDoneTable = &doneTable;
  process.m_eNameRule = NiObjectNET::ms_eCopyType;
  process.m_cNameSuffix = NiObjectNET::ms_cAppendCharacter;
  NiObject* clone = CreateClone(process);
  ProcessClone(process);
  return clone;
}

NiObject* NiObject::CreateSharedClone(NiCloningProcess& process) {
  NiObject* clone = nullptr;
  if (process.m_pkCloneTable && process.m_pkCloneTable->GetAt(this, clone)) return clone;
  return CreateClone(process);
}

NiObject* NiObject::DynamicCast(const NiRTTI* rtti, const NiObject* object) {
  if (!object) return nullptr;
  for (const NiRTTI* r = object->GetRTTI(); r; r = r->GetBaseRTTI())
    if (r == rtti) return const_cast<NiObject*>(object);
  return nullptr;
}

NiObjectGroup::NiObjectGroup(u32 size)
    : m_uiBlockSize(size),
      m_pvBlock(size ? _NiMalloc(size, NI_MEM_ALIGNMENT, nullptr, nullptr, 0) : nullptr),
      m_pvNextFree(m_pvBlock),
      m_uiUseCount(0) {}

NiObjectGroup::~NiObjectGroup() { _NiFree(m_pvBlock); }
