#include "game/PropSystem/aDoor.h"

#include "engine/core/MemorySystem/kMemorySystem.h"

const kFrameworkTypeInfo aDoor::s_typeinfo = {"aDoor", &kGameObject::s_typeinfo};
const aTwoStateNames aDoor::NAMES = {"closedIsDefaultState", "closedAnimation", "closedToOpenAnimation",
                                     "openAnimation",        "isClosed",        "OPEN_DOOR",
                                     "CLOSE_DOOR",           "se_playClosedAnimation", "se_playOpeningAnimation",
                                     "se_playOpenAnimation", "se_playClosingAnimation"};

const kFrameworkTypeInfo aDoorArchetype::s_typeinfo = {"aDoorArchetype", &kGameObjectArchetype::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aDoorArchetype)

kGameObject* aDoorArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  aDoor* door = new (kMemorySystem::whatHeap(this)) aDoor();
  if (door == nullptr) {
    error = "Out of memory for a door.";
    return nullptr;
  }
  if (!door->initialise(record, *this, error)) {
    door->del();
    return nullptr;
  }
  return door;
}
