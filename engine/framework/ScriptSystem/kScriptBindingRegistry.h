#pragma once
// The binding functions run for every new VM: the vector class first, then each registered
// native class in registration order.
#include "engine/core/StandardLibrary/ktArray.h"

class kScriptBindingRegistry {
public:
  typedef void (*tBindingFunction)();

  static kScriptBindingRegistry& get();
  void executeScriptBindings();
  void add(tBindingFunction function);
  s32 getCount() const { return m_functions.getCount(); }

private:
  ktArray<tBindingFunction> m_functions;
};

class kScriptBindingRegistrar {
public:
  explicit kScriptBindingRegistrar(kScriptBindingRegistry::tBindingFunction function) {
    kScriptBindingRegistry::get().add(function);
  }
};
