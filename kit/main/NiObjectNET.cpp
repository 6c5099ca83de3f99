#include "kit/main/NiObjectNET.h"

#include <cstring>
#include <functional>

#include "kit/main/NiStream.h"
#include "kit/system/NiSystem.h"

NiImplementRTTI(NiObjectNET, NiObject);
NiImplementRTTI(NiExtraData, NiObject);
NiImplementRTTI(NiBinaryExtraData, NiExtraData);
NiImplementRTTI(NiVertWeightsExtraData, NiExtraData);
NiImplementRTTI(NiTimeController, NiObject);
NiImplementRTTI(NiCollisionObject, NiObject);

NiCloningProcess::CloneNameRule NiObjectNET::ms_eCopyType = NiCloningProcess::CLONE_NAME_NONE;
char NiObjectNET::ms_cAppendCharacter = '$';
NiFastCriticalSection NiTimeController::ms_kCachedValuesLock;

class NiMetricsOutputModule : public NiRefObject {};
NiTObjectArray<NiPointer<NiMetricsOutputModule>> NiMetricsLayer::ms_kOutputs(0, 5);
NiFastCriticalSection NiMetricsLayer::ms_kMutex;

namespace {

constexpr u32 kExtraListVersion = NiStream::GetVersion(5, 0, 0, 11);
constexpr u32 kNameIndexVersion = NiStream::GetVersion(20, 1, 0, 1);

// Extra data is ordered by the addresses of the interned names.
bool niNameBefore(const NiExtraData* a, const NiExtraData* b) {
  return std::less<const char*>()(a->GetName(), b->GetName());
}

// The text followed by one character, interned.
NiFixedString niAppendCharacter(const NiFixedString& name, char c, const NiMemObject* owner) {
  const u32 length = name.GetLength();
  char* text = static_cast<char*>(_NiMalloc(length + 2, NI_MEM_ALIGNMENT, owner, nullptr, 0));
  if (!text) return NiFixedString();
  std::memcpy(text, static_cast<const char*>(name), length);
  text[length] = c;
  text[length + 1] = '\0';
  NiFixedString result(text);
  _NiFree(text);
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// NiObjectNET

NiObjectNET::NiObjectNET() = default;

NiObjectNET::~NiObjectNET() {
  while (m_usExtraCount > 0) RemoveExtraDataAt(static_cast<u16>(m_usExtraCount - 1));
  _NiFree(m_ppkExtraList);
}

void NiObjectNET::SetControllers(NiTimeController* controller) { m_spFirstController = controller; }

bool NiObjectNET::SetExtraDataCapacity(u16 capacity) {
  if (capacity <= m_usExtraCapacity) return true;
  NiExtraData** list = static_cast<NiExtraData**>(
      _NiMalloc(static_cast<u32>(capacity * sizeof(NiExtraData*)), NI_MEM_ALIGNMENT, this, nullptr, 0));
  if (!list) return false;
  for (u16 i = 0; i < capacity; ++i) list[i] = i < m_usExtraCount ? m_ppkExtraList[i] : nullptr;
  _NiFree(m_ppkExtraList);
  m_ppkExtraList = list;
  m_usExtraCapacity = capacity;
  return true;
}

bool NiObjectNET::AddExtraData(NiExtraData* extra) {
  if (!extra) return false;
  if (!extra->GetName().Exists()) {
    const char* className = extra->GetRTTI()->GetName();
    if (className && *className) {
      // Five characters at most: a count of 1000 or more keeps its first three digits.
      char suffix[6];
      NiSprintf(suffix, sizeof(suffix), "ED%03d", static_cast<int>(m_usExtraCount));
      const char* found = std::strstr(className, "ExtraData");
      const u32 prefix = found ? static_cast<u32>(found - className) : 0;
      const u32 suffixLength = static_cast<u32>(std::strlen(suffix));
      char* name = static_cast<char*>(_NiMalloc(prefix + suffixLength + 1, NI_MEM_ALIGNMENT, this, nullptr, 0));
      if (!name) return false;
      std::memcpy(name, className, prefix);
      std::memcpy(name + prefix, suffix, suffixLength + 1);
      extra->SetName(name);
      _NiFree(name);
    }
  }
  return InsertExtraData(extra);
}

bool NiObjectNET::InsertExtraData(NiExtraData* extra) {
  if (!extra) return false;
  // The count is 16 bits: a full list takes no more.
  if (m_usExtraCount == 0xFFFF) return false;
  extra->IncRefCount();
  if (m_usExtraCount == m_usExtraCapacity) {
    const u32 grown = 2u * m_usExtraCapacity + 1;
    if (!SetExtraDataCapacity(static_cast<u16>(grown > 0xFFFF ? 0xFFFF : grown))) {
      extra->DecRefCount();
      return false;
    }
  }
  m_ppkExtraList[m_usExtraCount++] = extra;
  for (u16 j = static_cast<u16>(m_usExtraCount - 1); j > 0; --j) {
    NiExtraData* before = m_ppkExtraList[j - 1];
    NiExtraData* here = m_ppkExtraList[j];
    if (static_cast<const char*>(before->GetName()) == static_cast<const char*>(here->GetName())) {
      RemoveExtraDataAt(j);
      return false;
    }
    if (niNameBefore(before, here)) break;
    m_ppkExtraList[j - 1] = here;
    m_ppkExtraList[j] = before;
  }
  return true;
}

void NiObjectNET::RemoveExtraDataAt(u16 i) {
  if (i >= m_usExtraCount) return;
  NiExtraData* extra = m_ppkExtraList[i];
  for (u16 k = i; k + 1 < m_usExtraCount; ++k) m_ppkExtraList[k] = m_ppkExtraList[k + 1];
  --m_usExtraCount;
  m_ppkExtraList[m_usExtraCount] = nullptr;
  extra->DecRefCount();
}

void NiObjectNET::CopyMembers(NiObjectNET* clone, NiCloningProcess& process) {
  NiObject::CopyMembers(clone, process);
  if (process.m_eNameRule == NiCloningProcess::CLONE_NAME_SAME) {
    clone->m_kObjectName = m_kObjectName;
  } else if (process.m_eNameRule == NiCloningProcess::CLONE_NAME_APPEND && m_kObjectName.Exists()) {
    clone->m_kObjectName = niAppendCharacter(m_kObjectName, process.m_cNameSuffix, this);
  }
  for (u16 i = 0; i < m_usExtraCount; ++i) {
    NiExtraData* extra = m_ppkExtraList[i];
    if (!extra->IsCloneable()) continue;
    NiExtraDataPtr copy = NiDynamicCast(NiExtraData, extra->CreateClone(process));
    clone->AddExtraData(copy);
  }
  if (m_spFirstController)
    clone->m_spFirstController = NiDynamicCast(NiTimeController, m_spFirstController->CreateClone(process));
}

void NiObjectNET::ProcessClone(NiCloningProcess& process) {
  NiObject::ProcessClone(process);
  for (u16 i = 0; i < m_usExtraCount; ++i) m_ppkExtraList[i]->ProcessClone(process);
  if (m_spFirstController) m_spFirstController->ProcessClone(process);
}

void NiObjectNET::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  if (stream.GetFileVersion() >= kNameIndexVersion)
    stream.LoadFixedString(m_kObjectName);
  else
    stream.LoadCStringAsFixedString(m_kObjectName);
  if (stream.GetFileVersion() >= kExtraListVersion)
    stream.ReadMultipleLinkIDs();
  else
    stream.ReadLinkID();
  stream.ReadLinkID();
}

void NiObjectNET::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  if (stream.GetFileVersion() >= kExtraListVersion) {
    const u32 count = stream.GetNumberOfLinkIDs();
    if (count > 0 && m_usExtraCount == 0) SetExtraDataCapacity(static_cast<u16>(count > 0xFFFF ? 0xFFFF : count));
    for (u32 i = 0; i < count; ++i) AddExtraData(NiDynamicCast(NiExtraData, stream.GetObjectFromLinkID()));
  } else {
    m_pkOldExtraHead = NiDynamicCast(NiExtraData, stream.GetObjectFromLinkID());
  }
  m_spFirstController = NiDynamicCast(NiTimeController, stream.GetObjectFromLinkID());
}

void NiObjectNET::PostLinkObject(NiStream& stream) {
  NiObject::PostLinkObject(stream);
  // Each element's next link is cleared as it is taken, so a chain that loops back ends at
  // the first element seen twice.
  NiExtraData* extra = m_pkOldExtraHead;
  m_pkOldExtraHead = nullptr;
  while (extra) {
    NiExtraData* next = extra->TakeOldNext();
    AddExtraData(extra);
    extra = next;
  }
  for (u16 i = 0; i < m_usExtraCount;) {
    if (NiIsExactKindOf(NiVertWeightsExtraData, m_ppkExtraList[i])) {
      RemoveExtraDataAt(i);
      i = 0;
    } else {
      ++i;
    }
  }
}

bool NiObjectNET::RegisterStreamables(NiStream& stream) {
  if (!NiObject::RegisterStreamables(stream) || !stream.RegisterFixedString(m_kObjectName)) return false;
  for (u16 i = 0; i < m_usExtraCount; ++i)
    if (m_ppkExtraList[i]->IsStreamable()) m_ppkExtraList[i]->RegisterStreamables(stream);
  if (m_spFirstController) m_spFirstController->RegisterStreamables(stream);
  return true;
}

void NiObjectNET::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveFixedString(m_kObjectName);
  u32 streamable = 0;
  for (u16 i = 0; i < m_usExtraCount; ++i)
    if (m_ppkExtraList[i]->IsStreamable()) ++streamable;
  NiStreamSaveBinary(stream, streamable);
  for (u16 i = 0; i < m_usExtraCount; ++i)
    if (m_ppkExtraList[i]->IsStreamable()) stream.SaveLinkID(m_ppkExtraList[i]);
  NiTimeController* saved = m_spFirstController;
  while (saved && !saved->IsSavedWithTarget()) saved = saved->GetNext();
  stream.SaveLinkID(saved);
}

bool NiObjectNET::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  NiObjectNET* net = NiDynamicCast(NiObjectNET, other);
  if (!net || !(m_kObjectName == net->m_kObjectName)) return false;
  u16 i = 0;
  u16 j = 0;
  for (;;) {
    while (i < m_usExtraCount && !m_ppkExtraList[i]->IsStreamable()) ++i;
    while (j < net->m_usExtraCount && !net->m_ppkExtraList[j]->IsStreamable()) ++j;
    if (i == m_usExtraCount || j == net->m_usExtraCount) break;
    if (!m_ppkExtraList[i]->IsEqual(net->m_ppkExtraList[j])) return false;
    ++i;
    ++j;
  }
  if (i != m_usExtraCount || j != net->m_usExtraCount) return false;
  NiTimeController* a = m_spFirstController;
  NiTimeController* b = net->m_spFirstController;
  if ((a ? a->ItemsInList() : 0) != (b ? b->ItemsInList() : 0)) return false;
  for (; a && b; a = a->GetNext(), b = b->GetNext())
    if (!a->IsEqual(b)) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// NiExtraData

NiObject* NiExtraData::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiExtraData; }

void NiExtraData::CopyMembers(NiExtraData* clone, NiCloningProcess& process) {
  NiObject::CopyMembers(clone, process);
  clone->m_kExtraName = m_kExtraName;
}

void NiExtraData::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  const u32 version = stream.GetFileVersion();
  if (version < kExtraListVersion) {
    stream.ReadLinkID();
    u32 size = 0;
    NiStreamLoadBinary(stream, size);
    if (size > 0 && GetRTTI() == &NiExtraData::ms_RTTI && stream.CheckBytesLeft(size, "Extra data size")) {
      u8* data = static_cast<u8*>(_NiMalloc(size, NI_MEM_ALIGNMENT, stream.GetOwner(), nullptr, 0));
      if (!data) {
        stream.SetMalformed("Extra data too large.");
        return;
      }
      NiStreamLoadBinary(stream, data, size);
      stream.ChangeObject(new (stream.GetOwner(), nullptr, 0) NiBinaryExtraData(data, size));
    }
  } else if (version < kNameIndexVersion) {
    stream.LoadCStringAsFixedString(m_kExtraName);
  } else {
    stream.LoadFixedString(m_kExtraName);
  }
}

void NiExtraData::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  if (stream.GetFileVersion() < kExtraListVersion) m_pkOldNext = NiDynamicCast(NiExtraData, stream.GetObjectFromLinkID());
}

bool NiExtraData::RegisterStreamables(NiStream& stream) {
  return NiObject::RegisterStreamables(stream) && stream.RegisterFixedString(m_kExtraName);
}

void NiExtraData::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveFixedString(m_kExtraName);
}

bool NiExtraData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  NiExtraData* extra = NiDynamicCast(NiExtraData, other);
  return extra && m_kExtraName == extra->m_kExtraName;
}

// ---------------------------------------------------------------------------------------------
// NiBinaryExtraData

NiBinaryExtraData::~NiBinaryExtraData() { _NiFree(m_pucData); }

bool NiBinaryExtraData::SetData(const void* data, u32 size) {
  u8* copy = nullptr;
  if (size > 0) {
    copy = static_cast<u8*>(_NiMalloc(size, NI_MEM_ALIGNMENT, this, nullptr, 0));
    if (!copy) return false;
    std::memcpy(copy, data, size);
  }
  _NiFree(m_pucData);
  m_pucData = copy;
  m_uiDataSize = size;
  return true;
}

NiObject* NiBinaryExtraData::CreateClone(NiCloningProcess& process) {
  NiBinaryExtraData* clone = new (this, nullptr, 0) NiBinaryExtraData;
  if (!clone) return nullptr;
  NiExtraData::CopyMembers(clone, process);
  clone->SetData(m_pucData, m_uiDataSize);
  return clone;
}

void NiBinaryExtraData::LoadBinary(NiStream& stream) {
  NiExtraData::LoadBinary(stream);
  u32 size = 0;
  NiStreamLoadBinary(stream, size);
  if (size == 0 || !stream.CheckBytesLeft(size, "Binary extra data size")) return;
  m_pucData = static_cast<u8*>(_NiMalloc(size, NI_MEM_ALIGNMENT, this, nullptr, 0));
  if (!m_pucData) {
    stream.SetMalformed("Binary extra data too large.");
    return;
  }
  m_uiDataSize = size;
  NiStreamLoadBinary(stream, m_pucData, size);
}

void NiBinaryExtraData::SaveBinary(NiStream& stream) {
  NiExtraData::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_uiDataSize);
  if (m_uiDataSize > 0) NiStreamSaveBinary(stream, m_pucData, m_uiDataSize);
}

bool NiBinaryExtraData::IsEqual(NiObject* other) {
  NiBinaryExtraData* data = NiDynamicCast(NiBinaryExtraData, other);
  return data && m_uiDataSize == data->m_uiDataSize &&
         (m_uiDataSize == 0 || std::memcmp(m_pucData, data->m_pucData, m_uiDataSize) == 0);
}

// ---------------------------------------------------------------------------------------------

u32 NiTimeController::ItemsInList() const {
  u32 count = 0;
  for (const NiTimeController* c = this; c; c = c->m_spNextController) ++count;
  return count;
}
