#pragma once
// Named kit objects and what hangs on them: extra data (small named attachments kept sorted by
// their interned names) and the head of a chain of time controllers.
#include "kit/main/NiFixedString.h"
#include "kit/main/NiObject.h"
#include "kit/main/NiTArray.h"
#include "kit/system/NiCriticalSection.h"

class NiExtraData;
class NiTimeController;
NiSmartPointer(NiTimeController);

class NiObjectNET : public NiObject {
  NiDeclareRTTI;

 public:
  NiObjectNET();
  ~NiObjectNET() override;

  const NiFixedString& GetName() const { return m_kObjectName; }
  void SetName(const NiFixedString& name) { m_kObjectName = name; }

  // Adds with a generated name when the entry has none; false for null or a name present.
  bool AddExtraData(NiExtraData* extra);
  // The sorted insertion; false for null or a name present (the entry's reference taken here
  // is released, which destroys an entry no one else holds).
  bool InsertExtraData(NiExtraData* extra);
  u16 GetExtraDataSize() const { return m_usExtraCount; }
  u16 GetExtraDataCapacity() const { return m_usExtraCapacity; }
  NiExtraData* GetExtraDataAt(u16 i) const { return i < m_usExtraCount ? m_ppkExtraList[i] : nullptr; }

  NiTimeController* GetControllers() const { return m_spFirstController; }
  void SetControllers(NiTimeController* controller);

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void PostLinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void ProcessClone(NiCloningProcess& process) override;

  // Read by NiObject::Clone; the kit never changes them.
  static NiCloningProcess::CloneNameRule ms_eCopyType;
  static char ms_cAppendCharacter;

 protected:
  void CopyMembers(NiObjectNET* clone, NiCloningProcess& process);
  void RemoveExtraDataAt(u16 i);
  bool SetExtraDataCapacity(u16 capacity);

 private:
  NiFixedString m_kObjectName;
  NiTimeControllerPtr m_spFirstController;
  NiExtraData** m_ppkExtraList = nullptr;
  u16 m_usExtraCount = 0;
  u16 m_usExtraCapacity = 0;
  // Old files: the first extra data of the chain, held between link and post-link.
  NiExtraData* m_pkOldExtraHead = nullptr;
};

class NiExtraData : public NiObject {
  NiDeclareRTTI;

 public:
  NiExtraData() = default;
  ~NiExtraData() override = default;
  static NiObject* CreateObject(const NiMemObject* owner);

  const NiFixedString& GetName() const { return m_kExtraName; }
  void SetName(const NiFixedString& name) { m_kExtraName = name; }

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  virtual bool IsStreamable() const { return true; }
  virtual bool IsCloneable() const { return true; }

  // Old files chain extra data: the next element, kept apart from the name (not owned; the
  // stream holds every element until the chain is walked after linking).
  NiExtraData* TakeOldNext() {
    NiExtraData* next = m_pkOldNext;
    m_pkOldNext = nullptr;
    return next;
  }

 protected:
  void CopyMembers(NiExtraData* clone, NiCloningProcess& process);

 private:
  NiFixedString m_kExtraName;
  NiExtraData* m_pkOldNext = nullptr;
};
NiSmartPointer(NiExtraData);

// Bytes of the application's own; made from old files' raw extra data and by cloning.
class NiBinaryExtraData : public NiExtraData {
  NiDeclareRTTI;

 public:
  NiBinaryExtraData() = default;
  // Takes over a block from _NiMalloc.
  NiBinaryExtraData(u8* data, u32 size) : m_pucData(data), m_uiDataSize(size) {}
  ~NiBinaryExtraData() override;

  const u8* GetData() const { return m_pucData; }
  u32 GetSize() const { return m_uiDataSize; }
  // Copies the bytes into a block of its own; false when the block cannot be had.
  bool SetData(const void* data, u32 size);

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  // Compares the bytes only, with binary extra data alone.
  bool IsEqual(NiObject* other) override;

 private:
  u8* m_pucData = nullptr;
  u32 m_uiDataSize = 0;
};

// Dropped from every named object's extra data after linking.
class NiVertWeightsExtraData : public NiExtraData {
  NiDeclareRTTI;
};

// The base of animation controllers; the kit holds them only as a chain.
class NiTimeController : public NiObject {
  NiDeclareRTTI;

 public:
  NiTimeController* GetNext() const { return m_spNextController; }
  void SetNext(NiTimeController* next) { m_spNextController = next; }
  // Controllers from this one to the end of the chain.
  u32 ItemsInList() const;

  virtual void Update(float) {}
  virtual bool DrivesTransform() const { return false; }
  virtual bool AnimatesVertexData() const { return false; }
  virtual void NotifyDisplay() {}
  virtual bool IsSavedWithTarget() const { return true; }

  static NiFastCriticalSection ms_kCachedValuesLock;

 private:
  NiTimeControllerPtr m_spNextController;
};

class NiAVObject;

// The base of collision data attached to a scene object; no kind exists in the kit itself.
class NiCollisionObject : public NiObject {
  NiDeclareRTTI;

 public:
  struct OldCollisionData {
    NiAVObject* m_pkSceneObject;
    NiStream* m_pkStream;
    bool m_bHasBound;
    u16 m_usMode;
  };

  NiAVObject* GetSceneGraphObject() const { return m_pkOwnerObject; }
  virtual void AttachSceneObject(NiAVObject* object) { m_pkOwnerObject = object; }
  virtual void UpdateCollisionWorldData() {}
  virtual void NotifyModelDataChange() {}
  virtual void ConvertOldCollisionData(OldCollisionData&) {}
  virtual void FixUpForVersion(u32, int) {}

 protected:
  NiAVObject* m_pkOwnerObject = nullptr;
};

class NiMetricsOutputModule;
// The metrics layer's statics; no metrics are gathered in this system.
class NiMetricsLayer {
 public:
  static NiTObjectArray<NiPointer<NiMetricsOutputModule>> ms_kOutputs;
  static NiFastCriticalSection ms_kMutex;
};
