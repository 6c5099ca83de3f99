#include "game/kQuorvelRegistrations.h"

#include "game/GameEngine/aXmlGameState.h"

void registerQuorvelClasses() { registerFactory_aXmlGameState(); }
