#include "game/kQuorvelRegistrations.h"

#include "game/BootChecks/aWiiStrapAndLicenseState.h"
#include "game/GameEngine/aDevMenuState.h"
#include "game/GameEngine/aXmlGameState.h"
#include "game/GameStates/aFMVState.h"
#include "game/PresentationStates/aGameAuthorityState.h"
#include "game/PresentationStates/aMainMenuState.h"
#include "game/PresentationStates/aPresentationState.h"
#include "game/PresentationStates/aTitleState.h"
#include "game/Previewer/aPreviewerState.h"

void registerQuorvelClasses() {
  registerFactory_aXmlGameState();
  registerFactory_aDevMenuState();
  registerFactory_aFMVState();
  registerFactory_aGameAuthorityState();
  registerFactory_aPresentationState();
  registerFactory_aTitleState();
  registerFactory_aWiiStrapAndLicenseState();
  registerFactory_aMainMenuState();
  registerFactory_aPreviewerState();
}
