#pragma once
// A functor implementation that calls a member function on an object:
//   typedef ktFunctorImpl<eStageResult> tStage;
//   new (heap) ktMemFuncHandler<kMyTask, eStageResult (kMyTask::*)(), tStage>(this, &kMyTask::stage)
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktFunctor.h"

template <class O, class F, class Base>
class ktMemFuncHandler;

template <class O, class F, class R, class... Args>
class ktMemFuncHandler<O, F, ktFunctorImpl<R, Args...>> : public ktFunctorImpl<R, Args...> {
public:
  ktMemFuncHandler(O* object, F function) : m_pObject(object), m_pFunction(function) {}

  // The copy comes from the heap that holds this handler; null when it is exhausted.
  ktMemFuncHandler* clone() const override {
    return new (kMemorySystem::whatHeap(this)) ktMemFuncHandler(m_pObject, m_pFunction);
  }
  R operator()(Args... args) override { return (m_pObject->*m_pFunction)(args...); }
  bool isSameTarget(const ktFunctorImplBase<R>& other) const override {
    const ktMemFuncHandler* same = dynamic_cast<const ktMemFuncHandler*>(&other);
    return same != nullptr && same->m_pObject == m_pObject && same->m_pFunction == m_pFunction;
  }

  O* getObject() const { return m_pObject; }

private:
  O* m_pObject;
  F m_pFunction;
};
