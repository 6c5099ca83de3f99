#pragma once
// A strong handle on one VM object. The handle remembers the VM run it was made in and
// releases its reference only there: after that VM has closed the handle is stale and is
// dropped without touching any VM.
#include "platform/types.h"
#include "squirrel.h"

class SquirrelObject {
public:
  SquirrelObject();
  SquirrelObject(const SquirrelObject& other);
  explicit SquirrelObject(HSQOBJECT object);
  virtual ~SquirrelObject();
  SquirrelObject& operator=(const SquirrelObject& other);

  // Holds the object at the stack index of the main VM (or of v when given).
  void AttachToStackObject(s32 index, HSQUIRRELVM v = nullptr);
  // Releases the held object and becomes a null handle.
  void Reset();

  bool IsNull() const;
  // True while the VM run the handle belongs to is still open.
  bool IsLive() const;
  s32 Len() const;
  void ArrayAppend(const SquirrelObject& value);
  bool SetDelegate(SquirrelObject& delegate);
  bool SetValue(const char* key, const SquirrelObject& value);
  bool SetValue(const char* key, s32 value);
  bool SetValue(const char* key, const char* value);
  bool SetValue(s32 key, const SquirrelObject& value);
  SquirrelObject GetValue(const char* key) const;
  SquirrelObject GetValue(s32 key) const;
  bool Exists(const char* key) const;
  bool SetUserPointer(s32 key, SQUserPointer p);
  SQUserPointer GetUserPointer(s32 key) const;
  bool NewUserData(const char* key, s32 size, SQUserPointer typeTag);
  bool GetUserData(const char* key, SQUserPointer* data, SQUserPointer* typeTag) const;
  bool RawGetUserData(const char* key, SQUserPointer* data, SQUserPointer* typeTag) const;
  SQUserPointer GetInstanceUP(SQUserPointer typeTag) const;
  bool GetTypeTag(SQUserPointer* typeTag) const;
  s32 ToInteger() const;

  const HSQOBJECT& GetObjectHandle() const { return m_object; }
  HSQUIRRELVM GetVMPtr() const { return m_pVM; }
  SQObjectType GetType() const { return m_object._type; }

private:
  bool pushSelf() const;
  bool setSlot(bool (*pushKey)(HSQUIRRELVM, const void*), const void* key, const SquirrelObject* value,
               s32 intValue, const char* strValue, s32 valueKind);
  bool getUserDataImp(const char* key, SQUserPointer* data, SQUserPointer* typeTag, bool raw) const;

  HSQOBJECT m_object;
  HSQUIRRELVM m_pVM;
  u32 m_generation;
};
