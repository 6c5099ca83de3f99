#pragma once
// A copyable callback over a heap object implementing ktFunctorImpl; copying clones the
// implementation, calling an empty functor does nothing (a non-void result is then a
// value-initialised R).
#include "engine/core/MemorySystem/kObject.h"

// Per result type: the destructor and clone.
template <class R>
class ktFunctorImplBase : public kObject {
public:
  virtual ~ktFunctorImplBase() = default;
  virtual ktFunctorImplBase* clone() const = 0;
  // Whether the other calls the same target (same object and function); false when that
  // cannot be told.
  virtual bool isSameTarget(const ktFunctorImplBase&) const { return false; }
};

template <class R, class... Args>
class ktFunctorImpl : public ktFunctorImplBase<R> {
public:
  ktFunctorImpl* clone() const override = 0;
  virtual R operator()(Args... args) = 0;
};

template <class R, class... Args>
class ktFunctor {
public:
  typedef ktFunctorImpl<R, Args...> tImpl;

  ktFunctor() : m_pImpl(nullptr) {}
  // Takes ownership of impl (null gives an empty functor).
  explicit ktFunctor(tImpl* impl) : m_pImpl(impl) {}
  ktFunctor(const ktFunctor& other) : m_pImpl(other.m_pImpl ? other.m_pImpl->clone() : nullptr) {}
  ktFunctor& operator=(const ktFunctor& other) {
    if (this != &other) {
      tImpl* copy = other.m_pImpl ? other.m_pImpl->clone() : nullptr;
      delete m_pImpl;
      m_pImpl = copy;
    }
    return *this;
  }
  ~ktFunctor() { delete m_pImpl; }

  R operator()(Args... args) const {
    if (!m_pImpl) return R();
    return (*m_pImpl)(args...);
  }

  bool isEmpty() const { return m_pImpl == nullptr; }
  explicit operator bool() const { return m_pImpl != nullptr; }
  tImpl* getImpl() const { return m_pImpl; }

private:
  tImpl* m_pImpl;
};
