#pragma once
// The base of run-time-typed, comparable and cloneable kit objects. Cloning is two passes:
// CreateClone copies each object (recording source and copy in the process's clone map),
// then ProcessClone lets each object repoint references to objects cloned elsewhere in the
// same process, so objects shared in the source stay shared in the copy.
#include "kit/main/NiMainSDM.h"
#include "kit/main/NiRTTI.h"
#include "kit/main/NiRefObject.h"
#include "kit/main/NiSmartPointer.h"
#include "kit/main/NiTPointerMap.h"

class NiObject;
class NiObjectGroup;
class NiStream;

// The state of one clone operation.
class NiCloningProcess {
 public:
  enum CloneNameRule { CLONE_NAME_NONE = 0, CLONE_NAME_SAME = 1, CLONE_NAME_APPEND = 2 };

  NiTPointerMap<NiObject*, NiObject*>* m_pkCloneTable = nullptr;
  NiTPointerMap<NiObject*, bool>* m_pkDoneTable = nullptr;
  CloneNameRule m_eNameRule = CLONE_NAME_NONE;
  char m_cNameSuffix = '$';
};

NiSmartPointer(NiObject);

class NiObject : public NiRefObject {
 public:
  NiObject() = default;

  virtual const NiRTTI* GetRTTI() const { return &ms_RTTI; }
  // The copy of this object in the process; the base returns the object itself, so a class
  // that does not clone itself is shared by clones.
  virtual NiObject* CreateClone(NiCloningProcess& process);
  // Reads the group id of the files that have one.
  virtual void LoadBinary(NiStream& stream);
  virtual void LinkObject(NiStream&) {}
  // Gives the object its link id: false when it already has one.
  virtual bool RegisterStreamables(NiStream& stream);
  virtual void SaveBinary(NiStream&) {}
  // True when the other object has the same class name (derived classes compare their fields
  // after calling their base class's).
  virtual bool IsEqual(NiObject* other);
  // Marks the object processed; derived classes call it first, then fix their references.
  virtual void ProcessClone(NiCloningProcess& process);
  virtual void PostLinkObject(NiStream&) {}
  virtual bool StreamCanSkip() { return false; }
  virtual const NiRTTI* GetStreamableRTTI() const { return GetRTTI(); }
  virtual u32 GetBlockAllocationSize() const { return 0; }
  virtual NiObjectGroup* GetGroup() const { return nullptr; }
  virtual void SetGroup(NiObjectGroup*) {}

  // A deep copy; the caller takes the first reference.
  NiObject* Clone();
  NiObject* CreateSharedClone(NiCloningProcess& process);

  static NiObject* DynamicCast(const NiRTTI* rtti, const NiObject* object);
  static bool IsKindOf(const NiRTTI* rtti, const NiObject* object) { return DynamicCast(rtti, object) != nullptr; }

  static const NiRTTI ms_RTTI;

 protected:
  // Records (this, clone) in the clone map; each class's CopyMembers calls its base's first.
  void CopyMembers(NiObject* clone, NiCloningProcess& process);
};

// A block of memory that the arrays of several loaded objects are carved from. Its users
// count themselves in and destroy it when the count returns to 0.
class NiObjectGroup : public NiMemObject {
 public:
  explicit NiObjectGroup(u32 size);
  ~NiObjectGroup();
  NiObjectGroup(const NiObjectGroup&) = delete;
  NiObjectGroup& operator=(const NiObjectGroup&) = delete;

  u32 GetSize() const { return m_uiBlockSize; }
  void* GetBlock() const { return m_pvBlock; }
  void* GetNextFree() const { return m_pvNextFree; }
  void SetNextFree(void* next) { m_pvNextFree = next; }
  u32 GetUseCount() const { return m_uiUseCount; }
  void IncUseCount() { ++m_uiUseCount; }
  u32 DecUseCount() { return --m_uiUseCount; }

 private:
  u32 m_uiBlockSize;
  void* m_pvBlock;
  void* m_pvNextFree;
  u32 m_uiUseCount;
};
