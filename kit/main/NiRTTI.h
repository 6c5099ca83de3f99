#pragma once
// Run-time type records: one static record per class naming the class and its parent's
// record. Records compare by address; the name is static text shared with the NIF stream.

class NiRTTI {
 public:
  constexpr NiRTTI(const char* name, const NiRTTI* parent) : m_pcClassName(name), m_pkParentRTTI(parent) {}
  NiRTTI(const NiRTTI&) = delete;
  NiRTTI& operator=(const NiRTTI&) = delete;

  const char* GetName() const { return m_pcClassName; }
  const NiRTTI* GetBaseRTTI() const { return m_pkParentRTTI; }

 private:
  const char* m_pcClassName;
  const NiRTTI* m_pkParentRTTI;
};

// In a class body: the class's record and its GetRTTI.
#define NiDeclareRTTI                                          \
 public:                                                       \
  static const NiRTTI ms_RTTI;                                 \
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

#define NiImplementRTTI(classname, parentname) \
  constinit const NiRTTI classname::ms_RTTI(#classname, &parentname::ms_RTTI)
#define NiImplementRootRTTI(classname) constinit const NiRTTI classname::ms_RTTI(#classname, nullptr)

// Kind test, cast and exact-class test.
#define NiIsKindOf(classname, object) (NiObject::IsKindOf(&classname::ms_RTTI, object))
#define NiDynamicCast(classname, object) \
  (static_cast<classname*>(NiObject::DynamicCast(&classname::ms_RTTI, object)))
#define NiIsExactKindOf(classname, object) ((object) && (object)->GetRTTI() == &classname::ms_RTTI)
