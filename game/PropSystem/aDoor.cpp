#include "game/PropSystem/aDoor.h"

#include "game/PropSystem/aStateMachineObjectSupport.h"

const kFrameworkTypeInfo aDoor::s_typeinfo = {"aDoor", &kGameObject::s_typeinfo};
const aTwoStateNames aDoor::NAMES = {"closedIsDefaultState", "closedAnimation", "closedToOpenAnimation",
                                     "openAnimation",        "isClosed",        "OPEN_DOOR",
                                     "CLOSE_DOOR",           "se_playClosedAnimation", "se_playOpeningAnimation",
                                     "se_playOpenAnimation", "se_playClosingAnimation"};

const kFrameworkTypeInfo aDoorArchetype::s_typeinfo = {"aDoorArchetype", &kGameObjectArchetype::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aDoorArchetype)

kGameObject* aDoorArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aDoor>(*this, record, error);
}
