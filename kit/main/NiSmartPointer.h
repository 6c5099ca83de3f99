#pragma once
// The intrusive smart pointer of reference-counted kit objects: holding an object keeps one
// reference on it, and the object deletes itself when its last reference goes.
#include <cstddef>

template <class T>
class NiPointer {
 public:
  NiPointer(T* object = nullptr) : m_pObject(object) {
    if (m_pObject) m_pObject->IncRefCount();
  }
  NiPointer(const NiPointer& other) : NiPointer(other.m_pObject) {}
  // Moving hands the reference over without touching the count.
  NiPointer(NiPointer&& other) noexcept : m_pObject(other.m_pObject) { other.m_pObject = nullptr; }
  ~NiPointer() {
    if (m_pObject) m_pObject->DecRefCount();
  }

  NiPointer& operator=(T* object) {
    if (m_pObject != object) {
      // Take the new reference first: releasing the old object may release the new one.
      if (object) object->IncRefCount();
      T* old = m_pObject;
      m_pObject = object;
      if (old) old->DecRefCount();
    }
    return *this;
  }
  NiPointer& operator=(const NiPointer& other) { return *this = other.m_pObject; }
  NiPointer& operator=(NiPointer&& other) noexcept {
    if (this != &other) {
      T* old = m_pObject;
      m_pObject = other.m_pObject;
      other.m_pObject = nullptr;
      if (old) old->DecRefCount();
    }
    return *this;
  }

  operator T*() const { return m_pObject; }
  T& operator*() const { return *m_pObject; }
  T* operator->() const { return m_pObject; }
  bool operator==(const NiPointer& other) const { return m_pObject == other.m_pObject; }
  // A plain T*, not const T*: a raw pointer on the left then matches the reversed form
  // exactly instead of tying with the built-in comparison (const pointers use that one).
  bool operator==(T* object) const { return m_pObject == object; }
  bool operator==(std::nullptr_t) const { return m_pObject == nullptr; }

 private:
  T* m_pObject;
};

#define NiSmartPointer(classname) \
  class classname;                \
  typedef NiPointer<classname> classname##Ptr
