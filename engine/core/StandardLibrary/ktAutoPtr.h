#pragma once
// An owning pointer. Assigning from another ktAutoPtr moves the object over and leaves the
// source null; resetting or destroying the pointer deletes the object it holds.
template <class T>
class ktAutoPtr {
public:
  ktAutoPtr() : m_pObject(nullptr) {}
  explicit ktAutoPtr(T* object) : m_pObject(object) {}
  ktAutoPtr(ktAutoPtr& other) : m_pObject(other.release()) {}
  ktAutoPtr(ktAutoPtr&& other) : m_pObject(other.release()) {}
  template <class U>
  ktAutoPtr(ktAutoPtr<U>& other) : m_pObject(other.release()) {}
  template <class U>
  ktAutoPtr(ktAutoPtr<U>&& other) : m_pObject(other.release()) {}
  ~ktAutoPtr() { delete m_pObject; }

  ktAutoPtr& operator=(ktAutoPtr& other) {
    if (this != &other) reset(other.release());
    return *this;
  }
  ktAutoPtr& operator=(ktAutoPtr&& other) {
    if (this != &other) reset(other.release());
    return *this;
  }
  template <class U>
  ktAutoPtr& operator=(ktAutoPtr<U>& other) {
    reset(other.release());
    return *this;
  }

  // Deletes the object held, then holds object.
  void reset(T* object = nullptr) {
    if (object == m_pObject) return;
    T* old = m_pObject;
    m_pObject = object;
    delete old;
  }
  // Gives the object up without deleting it.
  T* release() {
    T* object = m_pObject;
    m_pObject = nullptr;
    return object;
  }

  T* get() const { return m_pObject; }
  T* operator->() const { return m_pObject; }
  T& operator*() const { return *m_pObject; }
  explicit operator bool() const { return m_pObject != nullptr; }
  bool isNull() const { return m_pObject == nullptr; }

private:
  T* m_pObject;
};
