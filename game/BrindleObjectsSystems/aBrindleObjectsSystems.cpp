#include "game/BrindleObjectsSystems/aBrindleObjectsSystems.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/AttackSystem/aAttackSystem.h"
#include "game/BodySystem/aBodySystem.h"
#include "game/ControllerSystem/aControllerSystem.h"

const kToken aBrindleObjectsSystems::DATA_TAG_CONTROLLERSYSTEM("ControllerSystem");
const kToken aBrindleObjectsSystems::DATA_TAG_TRANSLATIONSYSTEM("TranslationSystem");
const kToken aBrindleObjectsSystems::DATA_ATTR_FILE("file");
const char* const aBrindleObjectsSystems::ALL_PLATFORMS_PRESENTATION_TRANSLATION_DATA_FILE =
    "GAMEDATA\\LANGUAGES\\PRESENTATION_TRANSLATIONDATA_ALL.XML";
const char* const aBrindleObjectsSystems::PLATFORM_SPECIFIC_PRESENTATION_TRANSLATION_DATA_FILE =
    "GAMEDATA\\LANGUAGES\\PRESENTATION_TRANSLATIONDATA_WII.XML";

namespace {
template <class T>
void brindleRecreate() {
  ktSingleton<T>::destroy();
  ktSingleton<T>::set(new (kMemorySystem::getDefaultHeap()) T());
}
}  // namespace

void aBrindleObjectsSystems::createSystems() {
  brindleRecreate<aBodySystem>();
  brindleRecreate<aAttackSystem>();
  brindleRecreate<aControllerSystem>();
}

bool aBrindleObjectsSystems::initialise(const kXmlElement* gameObjectSystems, kString& error) {
  const kXmlElement* controllers =
      gameObjectSystems != nullptr ? gameObjectSystems->FirstChildElement(DATA_TAG_CONTROLLERSYSTEM.str()) : nullptr;
  aControllerSystem* controllerSystem = aControllerSystem::get();
  if (controllers == nullptr || controllerSystem == nullptr) {
    error += "no controller mapping is named\n";
    return false;
  }
  const char* file = controllers->Attribute(DATA_ATTR_FILE.str());
  if (!controllerSystem->initialize(kString(file != nullptr ? file : ""))) {
    error += kString::format("the controller mapping \"%s\" cannot be read\n", file != nullptr ? file : "");
    return false;
  }
  return true;
}

void aBrindleObjectsSystems::tickSystems(float) {}

void aBrindleObjectsSystems::destroySystems() {
  aAttackSystem::destroy();
  aBodySystem::destroy();
  aControllerSystem::destroy();
}
