#include "game/BrindleObjectsSystems/aBrindleObjectsSystems.h"

#include <cstdio>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/aVoiceOverSystem.h"
#include "engine/framework/ScriptSystem/aGameObjectScript.h"
#include "game/AttackSystem/aAttackSystem.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/BodySystem/aBodySystem.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/SenseSystem/aSenseSystem.h"
#include "game/TranslationSystem/aTranslationSystem.h"
#include "platform/os/os.h"

const kToken aBrindleObjectsSystems::DATA_TAG_CONTROLLERSYSTEM("ControllerSystem");
const kToken aBrindleObjectsSystems::DATA_TAG_TRANSLATIONSYSTEM("TranslationSystem");
const kToken aBrindleObjectsSystems::DATA_ATTR_FILE("file");
const char* const aBrindleObjectsSystems::ALL_PLATFORMS_PRESENTATION_TRANSLATION_DATA_FILE =
    "GAMEDATA\\LANGUAGES\\PRESENTATION_TRANSLATIONDATA_ALL.XML";
const char* const aBrindleObjectsSystems::PLATFORM_SPECIFIC_PRESENTATION_TRANSLATION_DATA_FILE =
    "GAMEDATA\\LANGUAGES\\PRESENTATION_TRANSLATIONDATA_WII.XML";

namespace {
aBrindleObjectsSystems::tLifecycleHook g_brindleLifecycleHook = nullptr;
void* g_brindleLifecycleContext = nullptr;

void brindleLifecycle(const char* verb, const char* name) {
  if (g_brindleLifecycleHook == nullptr) return;
  char step[64];
  std::snprintf(step, sizeof(step), "%s %s", verb, name);
  g_brindleLifecycleHook(step, g_brindleLifecycleContext);
}

// A translation file that fails is said at once, in its own words: start-up goes on with the
// lines read so far, and the failure's text is left in error.
bool brindleLoadTranslations(aTranslationSystem& translations, const char* path, kString& error) {
  kString fileError;
  if (translations.loadDataFile(kString(path != nullptr ? path : ""), fileError)) return true;
  OSReport("%s\n", fileError.str());
  error = fileError;
  return false;
}

template <class T>
void brindleDestroy(const char* name) {
  if (!ktSingleton<T>::created()) return;
  ktSingleton<T>::destroy();
  brindleLifecycle("delete", name);
}

template <class T>
void brindleRecreate(const char* name) {
  brindleDestroy<T>(name);
  ktSingleton<T>::set(new (kMemorySystem::getDefaultHeap()) T());
  brindleLifecycle("create", name);
}
}  // namespace

void aBrindleObjectsSystems::setLifecycleHook(tLifecycleHook hook, void* context) {
  g_brindleLifecycleHook = hook;
  g_brindleLifecycleContext = context;
}

void aBrindleObjectsSystems::createSystems() {
  brindleRecreate<aBodySystem>("aBodySystem");
  brindleRecreate<aAttackSystem>("aAttackSystem");
  brindleRecreate<aAudioSystem>("aAudioSystem");
  brindleRecreate<aSenseSystem>("aSenseSystem");
  brindleRecreate<aVoiceOverSystem>("aVoiceOverSystem");
  brindleRecreate<aControllerSystem>("aControllerSystem");
  // Room for every damage type up front: each level's objects name them anew.
  aDamageMask::tMaskMap& damageTypes = aDamageMask::getTypeToMaskMap();
  if (damageTypes.getCapacity() < 32) damageTypes.reserve(32);
  brindleRecreate<aTranslationSystem>("aTranslationSystem");
  // Object scripts name damage types through the game's damage-mask registry.
  aGameObjectScript::setDamageMaskLookup(&aDamageMask::lookupForScripts);
}

bool aBrindleObjectsSystems::initialise(const kXmlElement* gameObjectSystems, kString& error) {
  bool result = false;
  const kXmlElement* controllers =
      gameObjectSystems != nullptr ? gameObjectSystems->FirstChildElement(DATA_TAG_CONTROLLERSYSTEM.str()) : nullptr;
  if (controllers != nullptr) {
    const char* file = controllers->Attribute(DATA_ATTR_FILE.str());
    aControllerSystem* controllerSystem = aControllerSystem::get();
    result = controllerSystem != nullptr && controllerSystem->initialize(kString(file != nullptr ? file : ""));
  }
  aTranslationSystem* translations = aTranslationSystem::get();
  if (result) {
    const kXmlElement* translation = gameObjectSystems->FirstChildElement(DATA_TAG_TRANSLATIONSYSTEM.str());
    result = false;
    if (translation != nullptr && translations != nullptr) {
      result = brindleLoadTranslations(*translations, translation->Attribute(DATA_ATTR_FILE.str()), error);
    }
  }
  // The front end's own translations are loaded whatever came before.
  if (translations != nullptr) {
    brindleLoadTranslations(*translations, ALL_PLATFORMS_PRESENTATION_TRANSLATION_DATA_FILE, error);
    brindleLoadTranslations(*translations, PLATFORM_SPECIFIC_PRESENTATION_TRANSLATION_DATA_FILE, error);
  }
  return result;
}

void aBrindleObjectsSystems::tickSystems(float timeStep) {
  if (aAudioSystem* audio = aAudioSystem::get()) audio->tick(timeStep);
  // Senses run before the level's objects tick, from the placement of the previous frame.
  if (aSenseSystem* senses = aSenseSystem::get()) senses->tick(timeStep);
}

void aBrindleObjectsSystems::destroySystems() {
  brindleDestroy<aAttackSystem>("aAttackSystem");
  brindleDestroy<aBodySystem>("aBodySystem");
  brindleDestroy<aControllerSystem>("aControllerSystem");
  brindleDestroy<aAudioSystem>("aAudioSystem");
  brindleDestroy<aSenseSystem>("aSenseSystem");
  brindleDestroy<aTranslationSystem>("aTranslationSystem");
  // The voice-over service is released last, after the translations.
  brindleDestroy<aVoiceOverSystem>("aVoiceOverSystem");
  aGameObjectScript::setDamageMaskLookup(nullptr);
}
