#include "engine/framework/ScriptSystem/kScriptBindingRegistry.h"

#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/ScriptSystem/SqPlus.h"
#include "engine/framework/ScriptSystem/aGameObjectScript.h"

kScriptBindingRegistry& kScriptBindingRegistry::get() {
  // The framework's own classes come first, in a fixed order, whatever order static
  // initialisation builds the registrars of other layers in.
  static kScriptBindingRegistry s_registry = [] {
    kScriptBindingRegistry registry;
    registry.add(&aGameObjectScript::staticScriptInitFunction);
    registry.add(&kGameObject::staticScriptInitFunction);
    return registry;
  }();
  return s_registry;
}

void kScriptBindingRegistry::add(tBindingFunction function) {
  for (s32 i = 0; i < m_functions.getCount(); ++i)
    if (m_functions[i] == function) return;
  m_functions.add(function);
}

void kScriptBindingRegistry::executeScriptBindings() {
  SqPlus::BindVectorClass();
  for (s32 i = 0; i < m_functions.getCount(); ++i) m_functions[i]();
}
