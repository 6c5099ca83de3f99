#include "game/aQuorvel.h"

#include <cstring>

#include "engine/core/Application/kSystemMenu.h"
#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/CameraSystem/kCameraSystem.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/Foundation/kLanguage.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlLoadReport.h"
#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "engine/framework/WardlowCommon/kXMLUtil.h"
#include "engine/framework/WardlowSystems/kWardlowSystems.h"
#include "game/AchievementSystem/aAchievementSystem.h"
#include "game/AttackSystem/aAttackSystem.h"
#include "game/BodySystem/aBodySystem.h"
#include "game/BrindleObjectsSystems/aBrindleObjectsSystems.h"
#include "game/aBrindleObjectRegistrations.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/GameEngine/aBootState.h"
#include "game/PresentationStates/aPresentationCreators.h"
#include "game/TutorialSystem/aTutorialSystem.h"
#include "game/aSkuSettings.h"
#include "game/kQuorvelRegistrations.h"
#include "platform/os/os.h"

const char* const aQuorvel::BOOT_FILE = "GAMEDATA/BOOT/Boot.xml";
const char* const aQuorvel::DEVELOPMENT_SEQUENCE = "Quorvel Development";
const char* const aQuorvel::PELL_STATE_MACHINE = "GAMEDATA\\GAMEOBJECT\\Avatar\\Player\\StandardHero\\Pell\\PELL.SEL";
const char* const aQuorvel::SORREL_STATE_MACHINE =
    "GAMEDATA\\GAMEOBJECT\\Avatar\\Player\\StandardHero\\Sorrel\\SORREL.SEL";

namespace {
const char* const kQuorvelLanguageTag = "lang";

// Makes a global service, replacing (deleting first) any instance that exists.
template <class T>
T* quorvelRecreate() {
  ktSingleton<T>::destroy();
  ktSingleton<T>::set(new (kMemorySystem::getDefaultHeap()) T());
  return ktSingleton<T>::get();
}

bool quorvelInSystemMenu() {
  const kSystemMenu* menu = kSystemMenu::get();
  return menu != nullptr && menu->isInSystemMenu();
}
}  // namespace

aQuorvel::aQuorvel() : m_forcedAct(), m_gameEngine() {}

aQuorvel::~aQuorvel() = default;

void aQuorvel::onCommandLine(const ktArray<kString>& args) {
  for (s32 i = 1; i < args.getCount(); ++i) {
    const char* argument = args[i].str();
    if (std::strchr(argument, '\\') != nullptr || std::strchr(argument, '/') != nullptr) continue;
    if (const char* lang = std::strstr(argument, kQuorvelLanguageTag)) {
      const s32 language = kSystem::atoi32(lang + std::strlen(kQuorvelLanguageTag));
      kLanguage::setSystemLanguageOverride(static_cast<keLanguage>(language));
      continue;
    }
    m_forcedAct = kToken(args[i]);
  }
}

void aQuorvel::registerClasses() {
  registerTessericClasses();
  registerWardlowClasses();
  registerQuorvelClasses();
  registerBrindleObjectClasses();
  // The statistics, in-game menu, prompt, save-and-load and main menu screens their owners make by kind.
  aPresentationCreators::registerGameScreens();
}

bool aQuorvel::onInitialise() {
  kRenderer::s_effects |= EFFECTS;
  const kRenderer renderer = kRenderer::get();
  if (renderer.isValid()) renderer.enableEffects(EFFECTS);
  if (kWardlowSystems* wardlow = quorvelRecreate<kWardlowSystems>()) wardlow->createSystems();
  if (aBrindleObjectsSystems* objects = quorvelRecreate<aBrindleObjectsSystems>()) objects->createSystems();
  quorvelRecreate<aAchievementSystem>();
  quorvelRecreate<aTutorialSystem>();
  if (kInputSystem* input = kInputSystem::get()) input->setNumberOfUsedControllers(USED_CONTROLLERS);
  boot();
  preloadHeroStateMachines();
  return true;
}

void aQuorvel::preloadHeroStateMachines() {
  kStateEngineSystem* states = kStateEngineSystem::get();
  if (states == nullptr) return;
  states->loadPak(true);
  kString error;
  states->loadStateEngine(kTokenPath(kString(PELL_STATE_MACHINE)), error);
  states->loadStateEngine(kTokenPath(kString(SORREL_STATE_MACHINE)), error);
  states->unloadPak();
}

void aQuorvel::boot() {
  kLanguage::setAllowedLanguages(aSkuSettings::getSupportedLanguages());
  kXmlDocument document;
  if (!document.LoadFile(BOOT_FILE, kXML_ENCODING_UNKNOWN)) {
    if (document.ErrorId() == kXmlBase::kXML_ERROR_OPENING_FILE) {
      OSReport("ERROR: Unable to find the file %s\n", BOOT_FILE);
    } else if (!document.Error()) {
      OSReport("ERROR: Unable to load the file %s: it is empty\n", BOOT_FILE);
    } else {
      kXmlLoadReport::reportParseFailure(document, BOOT_FILE);
    }
    m_gameEngine.setBootFailed();
    return;
  }
  const kXmlElement* root = document.FirstChildElement();
  const char* const required[] = {"Paths", "GameObjectSystems", "GameEngine", "BootSequences"};
  for (const char* name : required) {
    if (root == nullptr || root->FirstChildElement(name) == nullptr) {
      OSReport("ERROR: The file %s has no %s element\n", BOOT_FILE, name);
      m_gameEngine.setBootFailed();
      return;
    }
  }
  setPaths(*root->FirstChildElement("Paths"));
  const kXmlElement* objectSystems = root->FirstChildElement("GameObjectSystems");
  kString error;
  if (aBrindleObjectsSystems* objects = aBrindleObjectsSystems::get()) objects->initialise(objectSystems, error);
  // Without a controller mapping no control works: the game could neither be started nor played.
  const aControllerSystem* controls = aControllerSystem::get();
  if (controls == nullptr || !controls->hasMapping()) {
    if (controls != nullptr && controls->getMappingFile().isEmpty())
      OSReport("ERROR: The file %s names no controller mapping file\n", BOOT_FILE);
    m_gameEngine.setBootFailed();
    return;
  }
  initialiseTutorials(*objectSystems);
  m_gameEngine.initialise(*root->FirstChildElement("GameEngine"));

  const kXmlElement& sequences = *root->FirstChildElement("BootSequences");
  aBootState* bootState = new (kMemorySystem::whatHeap(this)) aBootState();
  if (bootState == nullptr) {
    OSReport("ERROR: no memory for the boot state\n");
    m_gameEngine.setBootFailed();
    return;
  }
  if (m_forcedAct.isEmpty()) {
    bootState->initialise(sequences);
    m_gameEngine.pushState(bootState);
    return;
  }
  bootState->parseBootEntries(sequences);
  if (!bootState->load(kToken(DEVELOPMENT_SEQUENCE), m_gameEngine)) m_gameEngine.setBootFailed();
  if (aControllerSystem* controllers = aControllerSystem::get()) {
    controllers->activateController(0);
    controllers->activateController(1);
  }
  m_gameEngine.setForcedActRef(m_forcedAct);
  delete bootState;
}

void aQuorvel::initialiseTutorials(const kXmlElement& objectSystems) {
  const kXmlElement* element = objectSystems.FirstChildElement("TutorialSystem");
  aTutorialSystem* tutorials = aTutorialSystem::get();
  if (element == nullptr || tutorials == nullptr) return;
  kToken file;
  kXMLUtil::parseXMLToken(*element, "file", file, kToken());
  if (file.isEmpty()) return;
  // Start-up goes on without the tutorials, or with those read before a fault.
  kString error;
  if (!tutorials->initialise(kString(file.str()), error)) OSReport("%s\n", error.str());
}

void aQuorvel::setPaths(const kXmlElement& paths) {
  const auto read = [&paths](const char* child) {
    const kXmlElement* element = paths.FirstChildElement(child);
    const char* path = element != nullptr ? element->Attribute("path") : nullptr;
    return kString(path != nullptr ? path : "");
  };
  if (kDDFSystem* ddf = kDDFSystem::get()) ddf->setPakDirectory(read("DDFPath"), kString());
  if (kStateEngineSystem* states = kStateEngineSystem::get()) states->setPakDirectory(read("SELPath"), kString());
  if (aBodySystem* bodies = aBodySystem::get()) bodies->setPakDirectory(read("BDFPath"), kString());
  if (aAttackSystem* attacks = aAttackSystem::get()) attacks->setPakDirectory(read("ADFPath"), kString());
}

bool aQuorvel::onHeartBeat() {
  const float dt = getDeltaTime();
  const bool inMenu = quorvelInSystemMenu();
  const bool exclusive = m_gameEngine.shouldTickExclusively();
  if (kAssetSystem* assets = kAssetSystem::get()) assets->setTickable(!exclusive);
  kCameraSystem* cameras = kCameraSystem::get();
  if (cameras != nullptr) cameras->setTickable(!exclusive);
  if (!exclusive) {
    if (kWardlowSystems* wardlow = ktSingleton<kWardlowSystems>::get()) wardlow->tickSystems(dt);
    if (aBrindleObjectsSystems* objects = aBrindleObjectsSystems::get()) objects->tickSystems(dt);
  }
  if (aControllerSystem* controllers = aControllerSystem::get()) controllers->tick(dt);
  if (aAchievementSystem* achievements = aAchievementSystem::get()) achievements->tick(dt);
  if (!exclusive)
    if (aTutorialSystem* tutorials = aTutorialSystem::get()) tutorials->tick(dt);
  if (!inMenu) m_gameEngine.tick(dt);
  if (!exclusive && cameras != nullptr) cameras->tick(dt);
  if (m_gameEngine.hasBootFailed()) setExitCode(EXIT_BOOT_FAILED);
  return m_gameEngine.getCurrentState() == nullptr;
}

void aQuorvel::render() {
  if (!quorvelInSystemMenu()) {
    m_gameEngine.render();
    return;
  }
  aGameState::renderEmptyFrame(false);
}

void aQuorvel::finalise() { m_gameEngine.finalise(); }

void aQuorvel::onKill() {
  m_gameEngine.release();
  if (aBrindleObjectsSystems* objects = aBrindleObjectsSystems::get()) objects->destroySystems();
  aBrindleObjectsSystems::destroy();
  if (kWardlowSystems* wardlow = ktSingleton<kWardlowSystems>::get()) wardlow->destroySystems();
  ktSingleton<kWardlowSystems>::destroy();
  aAchievementSystem::destroy();
  aTutorialSystem::destroy();
}
