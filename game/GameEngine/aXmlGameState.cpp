#include "game/GameEngine/aXmlGameState.h"

#include "engine/framework/WardlowCommon/kXMLUtil.h"

const kFrameworkTypeInfo aXmlGameState::s_typeinfo = {"aXmlGameState", nullptr};

K_IMPLEMENT_REGISTER_FACTORY(aXmlGameState)

bool aXmlGameState::initialise(const kXmlElement& entry) {
  kToken name;
  kXMLUtil::parseXMLToken(entry, "name", name, kToken());
  bool translucent = false;
  kXMLUtil::parseXMLBool(entry, "translucent", translucent, false);
  aGameState::initialise(name, translucent);
  return true;
}

aGameState* aXmlGameState::createXmlGameState(const kXmlElement* entry, kABCHeap& heap, bool* refused) {
  if (refused != nullptr) *refused = false;
  if (entry == nullptr) return nullptr;
  const char* type = entry->Attribute("type");
  if (type == nullptr) return nullptr;
  // Every class in this factory derives from aXmlGameState alone, so the object starts with it.
  aXmlGameState* state = static_cast<aXmlGameState*>(getFactory().create(kToken(type), heap));
  if (state == nullptr) return nullptr;
  if (!state->initialise(*entry)) {
    state->del();
    if (refused != nullptr) *refused = true;
    return nullptr;
  }
  return state;
}
