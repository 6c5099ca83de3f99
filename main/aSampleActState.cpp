#include "main/aSampleActState.h"

#include "game/GameEngine/aGameEngine.h"
#include "game/PresentationStates/aiGameManagerServices.h"
#include "platform/os/os.h"

const kFrameworkTypeInfo aSampleActState::s_typeinfo = {"aSampleActState", &aXmlGameState::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aSampleActState)

aiGameManagerServices* aSampleActState::findGameManagerServices(const aGameEngine& engine) {
  const aGameEngine::tStateList& states = engine.getStates();
  for (s32 i = states.getCount() - 1; i >= 0; --i) {
    if (auto* services = dynamic_cast<aiGameManagerServices*>(states[i])) return services;
  }
  return nullptr;
}

void aSampleActState::onFocus(aGameEngine& engine) {
  const kToken act = engine.getForcedActRef();
  if (act.isEmpty()) return;
  aiGameManagerServices* services = findGameManagerServices(engine);
  if (services == nullptr) {
    OSReport("sample: no game authority to start %s\n", act.str());
    return;
  }
  if (!services->loadLevel(act, engine)) {
    OSReport("sample: the levels file has no level %s\n", act.str());
    return;
  }
  OSReport("sample: starting %s\n", act.str());
  engine.setForcedActRef(kToken());
}

void aSampleActState::render(const aGameEngine&) { renderEmptyFrame(false); }
