#pragma once
// Message handlers: an object and one of its member functions, called with a message's
// argument list. A handler accepts a list that has at least as many arguments as the
// function has parameters, each of the leading ones of exactly its parameter's kind
// (no conversions; a const kToken& parameter takes a kToken argument); further arguments
// are ignored, and a function without parameters accepts every list.
//   obj.registerMessage("setSpeed", ktMessageFunc(*this, &aThing::setSpeed));
#include <type_traits>
#include <utility>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktFunctor.h"
#include "engine/core/StandardLibrary/ktMemFuncHandler.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"

// One handler implementation, as message components and event callbacks own it.
class ktMessageFuncImpl : public kObject {
 public:
  virtual ~ktMessageFuncImpl() {}
  // Calls the function with the leading arguments; only after verifySignature accepted them.
  // A function returning bool gives its answer, any other function true.
  virtual bool call(const kMessageVariantArray& args) = 0;
  virtual bool verifySignature(const kMessageVariantArray& args) const = 0;
  // A copy bound to the same object and function, from the given heap (null on exhaustion).
  virtual ktMessageFuncImpl* clone(kABCHeap& heap) const = 0;
  ktMessageFuncImpl* clone() const { return clone(kMemorySystem::whatHeap(this)); }
  // Bound to the same object and function as the other.
  virtual bool isSameHandler(const ktMessageFuncImpl&) const { return false; }
};

// The implementation over the function's parameter list P..., around a functor (a
// ktMemFuncHandler for member functions).
template <class R, class... P>
class ktFunctorMessageImpl : public ktMessageFuncImpl {
 public:
  typedef ktFunctorImpl<R, P...> tFunctor;

  // Takes ownership of the functor.
  explicit ktFunctorMessageImpl(tFunctor* functor) : m_pFunctor(functor) {}
  ~ktFunctorMessageImpl() override { delete m_pFunctor; }
  ktFunctorMessageImpl(const ktFunctorMessageImpl&) = delete;
  ktFunctorMessageImpl& operator=(const ktFunctorMessageImpl&) = delete;

  bool call(const kMessageVariantArray& args) override {
    if (m_pFunctor == nullptr) return false;
    return invoke(args, std::index_sequence_for<P...>());
  }
  bool verifySignature(const kMessageVariantArray& args) const override {
    return args.template matchesSignature<std::remove_cv_t<std::remove_reference_t<P>>...>();
  }
  ktMessageFuncImpl* clone(kABCHeap& heap) const override {
    tFunctor* functor = m_pFunctor != nullptr ? static_cast<tFunctor*>(m_pFunctor->clone()) : nullptr;
    if (m_pFunctor != nullptr && functor == nullptr) return nullptr;
    ktFunctorMessageImpl* copy = new (heap) ktFunctorMessageImpl(functor);
    if (copy == nullptr) delete functor;
    return copy;
  }
  bool isSameHandler(const ktMessageFuncImpl& other) const override {
    const ktFunctorMessageImpl* same = dynamic_cast<const ktFunctorMessageImpl*>(&other);
    return same != nullptr && m_pFunctor != nullptr && same->m_pFunctor != nullptr &&
           m_pFunctor->isSameTarget(*same->m_pFunctor);
  }

 private:
  template <std::size_t... I>
  bool invoke(const kMessageVariantArray& args, std::index_sequence<I...>) {
    if constexpr (std::is_same_v<R, bool>) {
      return (*m_pFunctor)(args[static_cast<s32>(I)].template get<std::remove_cv_t<std::remove_reference_t<P>>>()...);
    } else {
      (*m_pFunctor)(args[static_cast<s32>(I)].template get<std::remove_cv_t<std::remove_reference_t<P>>>()...);
      (void)args;
      return true;
    }
  }

  tFunctor* m_pFunctor;
};

// A handler value: owns one implementation; copies clone it.
class ktMessageFunc {
 public:
  ktMessageFunc() : m_pImpl(nullptr) {}
  // Takes ownership of an implementation (null gives an empty handler that accepts nothing).
  explicit ktMessageFunc(ktMessageFuncImpl* impl) : m_pImpl(impl) {}

  // The function may be a member of a base class of the object's class.
  template <class O, class C, class R, class... P, std::enable_if_t<std::is_base_of_v<C, O>, int> = 0>
  ktMessageFunc(O& object, R (C::*function)(P...)) : m_pImpl(nullptr) {
    bind<C, R (C::*)(P...), R, P...>(static_cast<C&>(object), function);
  }
  template <class O, class C, class R, class... P, std::enable_if_t<std::is_base_of_v<C, O>, int> = 0>
  ktMessageFunc(const O& object, R (C::*function)(P...) const) : m_pImpl(nullptr) {
    bind<const C, R (C::*)(P...) const, R, P...>(static_cast<const C&>(object), function);
  }

  ktMessageFunc(const ktMessageFunc& other) : m_pImpl(other.m_pImpl != nullptr ? other.m_pImpl->clone() : nullptr) {}
  ktMessageFunc& operator=(const ktMessageFunc& other) {
    if (this != &other) {
      ktMessageFuncImpl* copy = other.m_pImpl != nullptr ? other.m_pImpl->clone() : nullptr;
      delete m_pImpl;
      m_pImpl = copy;
    }
    return *this;
  }
  virtual ~ktMessageFunc() { delete m_pImpl; }

  bool verifySignature(const kMessageVariantArray& args) const {
    return m_pImpl != nullptr && m_pImpl->verifySignature(args);
  }
  bool call(const kMessageVariantArray& args) const { return m_pImpl != nullptr && m_pImpl->call(args); }
  // A new handler bound to the same object and function.
  ktMessageFunc* clone() const {
    ktMessageFunc* copy = new (kMemorySystem::whatHeap(this)) ktMessageFunc();
    if (copy != nullptr && m_pImpl != nullptr) copy->m_pImpl = m_pImpl->clone();
    return copy;
  }

  ktMessageFuncImpl* getImpl() const { return m_pImpl; }

  static void* operator new(std::size_t size, kABCHeap& heap) noexcept { return kObject::operator new(size, heap); }
  static void operator delete(void* p) noexcept { kObject::operator delete(p); }
  static void operator delete(void* p, kABCHeap& heap) noexcept { kObject::operator delete(p, heap); }

 private:
  template <class O, class F, class R, class... P>
  void bind(O& object, F function) {
    typedef ktFunctorMessageImpl<R, P...> tImpl;
    typedef ktMemFuncHandler<O, F, typename tImpl::tFunctor> tHandler;
    kABCHeap& heap = kMemorySystem::whatHeap(this);
    tHandler* handler = new (heap) tHandler(&object, function);
    if (handler == nullptr) return;
    m_pImpl = new (heap) tImpl(handler);
    if (m_pImpl == nullptr) delete handler;
  }

  ktMessageFuncImpl* m_pImpl;
};
