#pragma once
// One placed instance of a world. Until the world subsystem fills it in, an instance is an
// empty persistent object: DDF values and scripts hold non-owning pointers to instances,
// archived as references and resolved by the scribe's fix-up.
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/ScribeSystem/kABCScribable.h"

class kScribe;

class kInstance : public kObject, public kABCScribable {
  K_DECLARE_ROOT_FACTORY(kInstance)
 public:
  kInstance() = default;
  virtual void del() { delete this; }
  virtual const char* getScribeName() const { return "kInstance"; }
  virtual void scribecall_transcribe(kScribe& scribe);
  void scribecall_onPostLoad(kScribe&) override {}
  ~kInstance() override = default;
};

K_DECLARE_REGISTER_FACTORY(kInstance);
