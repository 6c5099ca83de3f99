#pragma once
// One element of a world (a shared piece of scenery that instances place). Until the world
// subsystem fills it in, an element is an empty persistent object: DDF values hold
// non-owning pointers to elements, archived as references and resolved by the scribe.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCScribable.h"

class kScribe;

class kElement : public kObject, public kABCScribable {
  K_DECLARE_ROOT_FACTORY(kElement)
 public:
  kElement() = default;
  virtual void del() { delete this; }
  virtual const char* getScribeName() const { return "kElement"; }
  virtual void scribecall_transcribe(kScribe& scribe);
  void scribecall_onPostLoad(kScribe&) override {}
  ~kElement() override = default;
};

K_DECLARE_REGISTER_FACTORY(kElement);
