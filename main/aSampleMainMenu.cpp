#include "main/aSampleMainMenu.h"

#include <string>

#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiInterfaces.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aGameData.h"
#include "game/GameStates/aFMVState.h"
#include "game/PresentationStates/aMenuInputTokens.h"
#include "game/PresentationStates/aiPresentationServices.h"
#include "game/Presentations/aMainMenuPresentation.h"
#include "main/aSampleText.h"
#include "platform/os/os.h"

const kFrameworkTypeInfo aSampleMainMenuState::s_typeinfo = {"aSampleMainMenuState", &aPresentationState::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aSampleMainMenuState)

void registerSampleMainMenu() { registerFactory_aSampleMainMenuState(); }

// Prints what it hears, "menu: the state hears NAME arg=value ...", and hands it on.
class aSampleMainMenuListener : public kiGuiEventListener {
 public:
  explicit aSampleMainMenuListener(aSampleMainMenuState& state) : m_state(state) {}
  void onEvent(const kGuiEvent& event) override {
    const std::string text = sampleEventArguments(event);
    OSReport("menu: the state hears %s%s\n", event.getName().str(), text.c_str());
    m_state.onMenuEvent(event);
  }

 private:
  aSampleMainMenuState& m_state;
};

namespace {

void sampleMainMenuFire(aMainMenuPresentation& menu, const kToken& event, const kToken& name = kToken(),
                        const kString& value = kString()) {
  kGuiNamedArgs args;
  if (!name.isEmpty()) args.setText(name, value);
  menu.fireEvent(kGuiEvent(event, args));
}

const kString& sampleMainMenuToggle(bool on) {
  static const kString onState(aMainMenuPresentation::cOnState);
  static const kString offState(aMainMenuPresentation::cOffState);
  return on ? onState : offState;
}

}  // namespace

aSampleMainMenuState::aSampleMainMenuState() = default;

aSampleMainMenuState::~aSampleMainMenuState() {
  destroyMenu();
  delete m_pListener;
}

void aSampleMainMenuState::destroyMenu() {
  if (m_pMenu == nullptr) return;
  m_pMenu->unloadPresentation();
  delete m_pMenu;
  m_pMenu = nullptr;
}

void aSampleMainMenuState::onFocus(aGameEngine&) {
  if (kInputSystem* input = kInputSystem::get()) input->enablePointerOnAllControllers();
  m_rebuild = true;
  if (m_pMenu != nullptr) return;
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  if (m_pListener == nullptr) m_pListener = new (heap) aSampleMainMenuListener(*this);
  m_pMenu = new (heap) aMainMenuPresentation();
  if (m_pMenu == nullptr || m_pListener == nullptr) return;
  for (const kToken* event :
       {&aMainMenuPresentation::cDeactivateControllersEvent, &aMainMenuPresentation::cInvertXChangedEvent,
        &aMainMenuPresentation::cInvertYChangedEvent, &aMainMenuPresentation::cVibrateChangedEvent,
        &aMainMenuPresentation::cMusicChangedEvent, &aMainMenuPresentation::cEffectsChangedEvent,
        &aMainMenuPresentation::cContinueEvent, &aMainMenuPresentation::cLaunchMissionEvent,
        &aMainMenuPresentation::cSetUpMenuEvent, &aMainMenuPresentation::cArcadeWorldSelectEvent,
        &aMainMenuPresentation::cArcadeModeSelectEvent, &aMainMenuPresentation::cLaunchArcadeEvent,
        &aMainMenuPresentation::cActivateSecondPlayerEvent, &aMainMenuPresentation::cDeactivateSecondPlayerEvent,
        &aMainMenuPresentation::cCostumeEvent, &aMainMenuPresentation::cUnlockExtrasEvent,
        &aMainMenuPresentation::cListenForCheatsEvent, &aMainMenuPresentation::cIgnoreCheatsEvent,
        &aMainMenuPresentation::cFMVEvent})
    m_pMenu->registerEventListener(*event, m_pListener);
  m_pMenu->createPresentation();
  m_pMenu->loadPresentation();
}

void aSampleMainMenuState::onDefocus(const aGameEngine&) {
  // A level: the menu goes and is built again on return. A video only covers it.
  if (!m_rebuild) {
    if (m_pMenu != nullptr) m_pMenu->fireEvent(kGuiEvent(aBasePresentation::cHideCursorEvent, kGuiNamedArgs()));
    return;
  }
  if (kInputSystem* input = kInputSystem::get()) input->disablePointerOnAllControllers();
  destroyMenu();
  m_music = true;
}

void aSampleMainMenuState::tick(float timeStep, aGameEngine& engine) {
  if (m_pMenu == nullptr || !m_pMenu->isPresentationLoaded()) return;
  if (!m_pMenu->isActive()) {
    m_pMenu->activate();
    OSReport("menu: %s is active\n", m_pMenu->getName().str());
    if (m_shownBefore) {
      sampleMainMenuFire(*m_pMenu, aMainMenuPresentation::cMoveToScreenEvent);
      unlockMissions();
      setOptions();
      m_pMenu->setHandleInput(true);
    }
    m_shownBefore = true;
  }
  if (m_music) {
    m_music = false;
    sampleMainMenuFire(*m_pMenu, aMainMenuPresentation::cMusicEvent, kGuiParams::enabled(), kString("true"));
  }
  if (!m_pendingVideo.isEmpty()) {
    aFMVState* video = new (kMemorySystem::whatHeap(this)) aFMVState();
    const kTokenPath path(m_pendingVideo);
    m_pendingVideo = kToken();
    if (video == nullptr) return;
    video->initialise(path);
    sampleMainMenuFire(*m_pMenu, aMainMenuPresentation::cMusicEvent, kGuiParams::enabled(), kString("false"));
    m_music = true;
    m_rebuild = false;
    if (!engine.pushState(video)) {
      delete video;
      m_rebuild = true;
    }
    return;
  }
  if (m_levelPending) {
    m_levelPending = false;
    if (m_pServices != nullptr) m_pServices->startGameWithLevel(m_pendingLevel, engine);
    return;
  }
  enterCheats();
  // The title: start on a remote makes it the player's, and the menu takes its input.
  aControllerSystem* controllers = aControllerSystem::get();
  s32 port = -1;
  if (!m_pMenu->isHandlingInput() && controllers != nullptr &&
      controllers->isInputTriggered(aMenuInputTokens::INPUT_MENU_START, port)) {
    controllers->activateController(port);
    kGuiNamedArgs args;
    args.setArgumentValue(kGuiParams::button(), kGuiPressEvent::accept());
    args.setArgumentValue(kGuiParams::channel(), 0u);
    m_pMenu->fireEvent(kGuiEvent(kGuiPressEvent::name(), args));
    m_pMenu->setHandleInput(true);
  }
  m_pMenu->tick(timeStep);
}

void aSampleMainMenuState::enterCheats() {
  const aControllerSystem* controllers = aControllerSystem::get();
  if (!m_listeningForCheats || controllers == nullptr) {
    m_cheatSequence.clearSequence();
    return;
  }
  // Each time entry is taken up again the sequence starts afresh.
  if (controllers->isInputTriggered(aMenuInputTokens::INPUT_CHEAT_CODE_MODE)) m_cheatSequence.clearSequence();
  if (!controllers->isInputActive(aMenuInputTokens::INPUT_CHEAT_CODE_MODE)) return;
  const struct {
    const kToken& input;
    aCheatSequence::eCheatInput direction;
  } directions[] = {{aMenuInputTokens::INPUT_CHEAT_UP, aCheatSequence::eUp},
                    {aMenuInputTokens::INPUT_CHEAT_DOWN, aCheatSequence::eDown},
                    {aMenuInputTokens::INPUT_CHEAT_LEFT, aCheatSequence::eLeft},
                    {aMenuInputTokens::INPUT_CHEAT_RIGHT, aCheatSequence::eRight}};
  for (const auto& direction : directions) {
    if (!controllers->isInputTriggered(direction.input)) continue;
    m_cheatSequence.addInputToSequence(direction.direction);
    break;
  }
  if (m_pServices == nullptr || !m_pServices->parseCheatSequence(m_cheatSequence)) return;
  m_cheatSequence.clearSequence();
  ktArray<kToken> active;
  m_pServices->getActivatedCheats(active);
  std::string names;
  for (const kToken& name : active) names += std::string(" ") + name.str();
  OSReport("menu: a cheat sequence is entered; the cheats on:%s\n", names.c_str());
}

void aSampleMainMenuState::render(const aGameEngine&) {
  renderEmptyFrame(false);
  if (m_pMenu != nullptr && m_pMenu->isActive()) m_pMenu->render();
}

void aSampleMainMenuState::onMenuEvent(const kGuiEvent& event) {
  const kToken& name = event.getName();
  if (name == aMainMenuPresentation::cDeactivateControllersEvent) {
    if (aControllerSystem* controllers = aControllerSystem::get()) controllers->deactivateControllers();
    if (m_pMenu == nullptr) return;
    m_pMenu->setHandleInput(false);
    m_pMenu->fireEvent(kGuiEvent(aBasePresentation::cHideCursorEvent, kGuiNamedArgs()));
  } else if (name == aMainMenuPresentation::cSetUpMenuEvent) {
    if (m_pMenu != nullptr) sampleMainMenuFire(*m_pMenu, aMainMenuPresentation::cResetEvent);
    if (m_pServices != nullptr) m_pServices->clearCheats();
    unlockMissions();
    setOptions();
  } else if (name == aMainMenuPresentation::cContinueEvent) {
    if (m_pServices == nullptr) return;
    m_pServices->getNextProgressiveLevel(m_pendingLevel);
    m_pServices->setContinueAfterCurrentLevelComplete(true);
    m_levelPending = true;
  } else if (name == aMainMenuPresentation::cLaunchMissionEvent) {
    if (m_pServices == nullptr) return;
    m_pendingLevel = event.getEventArguments().grabArgumentValue(kGuiParams::propertyValue(), kToken());
    m_pServices->setContinueAfterCurrentLevelComplete(false);
    m_levelPending = true;
  } else if (!onOptionEvent(event)) {
    onExtrasEvent(event);
  }
}

bool aSampleMainMenuState::onOptionEvent(const kGuiEvent& event) {
  const kToken& name = event.getName();
  aGameData* data = m_pServices != nullptr ? m_pServices->getGameData() : nullptr;
  const kGuiNamedArgs& args = event.getEventArguments();
  const struct {
    const kToken& event;
    const kToken& argument;
    void (aGameData::*set)(bool);
  } flags[] = {{aMainMenuPresentation::cInvertXChangedEvent, aMainMenuPresentation::cInvertX, &aGameData::setInvertX},
               {aMainMenuPresentation::cInvertYChangedEvent, aMainMenuPresentation::cInvertY, &aGameData::setInvertY},
               {aMainMenuPresentation::cVibrateChangedEvent, aMainMenuPresentation::cVibrate,
                &aGameData::setUseRumble}};
  for (const auto& flag : flags) {
    if (name != flag.event) continue;
    const kString* value = args.findText(flag.argument);
    if (value != nullptr && data != nullptr) {
      (data->*flag.set)(*value == kString(aMainMenuPresentation::cOnState));
      OSReport("menu: the game data's %s is now %s\n", flag.argument.str(), value->str());
    }
    return true;
  }
  const struct {
    const kToken& event;
    const kToken& argument;
    void (aGameData::*set)(float);
    float (aGameData::*get)() const;
  } volumes[] = {{aMainMenuPresentation::cMusicChangedEvent, aMainMenuPresentation::cMusic,
                  &aGameData::setMusicVolumeFloat, &aGameData::getMusicVolumeFloat},
                 {aMainMenuPresentation::cEffectsChangedEvent, aMainMenuPresentation::cEffects,
                  &aGameData::setSoundVolumeFloat, &aGameData::getSoundVolumeFloat}};
  for (const auto& volume : volumes) {
    if (name != volume.event) continue;
    const kString* text = args.findText(volume.argument);
    float value = 0.0f;
    // An empty or unreadable value changes nothing.
    if (text != nullptr && data != nullptr && kGuiStringConverter::fromString(*text, value)) {
      (data->*volume.set)(value);
      OSReport("menu: the game data's %s volume is now %.2f\n", volume.argument.str(), (data->*volume.get)());
    }
    return true;
  }
  return false;
}

void aSampleMainMenuState::onExtrasEvent(const kGuiEvent& event) {
  const kToken& name = event.getName();
  const kGuiNamedArgs& args = event.getEventArguments();
  const kToken value = args.grabArgumentValue(kGuiParams::propertyValue(), kToken());
  if (name == aMainMenuPresentation::cFMVEvent) {
    m_pendingVideo = value;
  } else if (name == aMainMenuPresentation::cListenForCheatsEvent || name == aMainMenuPresentation::cIgnoreCheatsEvent) {
    m_listeningForCheats = name == aMainMenuPresentation::cListenForCheatsEvent;
  } else if (name == aMainMenuPresentation::cCostumeEvent) {
    if (m_pServices == nullptr || value.isEmpty()) return;
    static const kToken pellStandard("SelectPellStandard");
    static const kToken sorrelStandard("SelectSorrelStandard");
    static const kToken pellGroup("pellskin");
    static const kToken sorrelGroup("sorrelskin");
    // A standard suit is the hero's own look: his costume group goes off.
    if (value == pellStandard || value == sorrelStandard) {
      const kToken& group = value == pellStandard ? pellGroup : sorrelGroup;
      m_pServices->deactivateCheatGroup(group);
      OSReport("menu: the cheat group %s is off\n", group.str());
    } else {
      m_pServices->turnOnSpecificCheat(value);
      OSReport("menu: the cheat %s is on\n", value.str());
    }
  } else if (name == aMainMenuPresentation::cArcadeWorldSelectEvent) {
    m_arcadeName = kString(value);
  } else if (name == aMainMenuPresentation::cArcadeModeSelectEvent) {
    m_arcadeName = sampleArcadeMode(m_arcadeName, kString(value));
  } else if (name == aMainMenuPresentation::cLaunchArcadeEvent) {
    // The arcade play state cannot start a level yet: the name is only shown.
    OSReport("menu: the arcade level would be %s_SP\n", m_arcadeName.str());
  } else if (name == aMainMenuPresentation::cActivateSecondPlayerEvent) {
    m_secondPlayer = true;
    OSReport("menu: a second player is wanted\n");
  } else if (name == aMainMenuPresentation::cDeactivateSecondPlayerEvent) {
    if (m_levelPending || !m_secondPlayer) return;
    m_secondPlayer = false;
    OSReport("menu: no second player\n");
    // Only the first player's controller stays on.
    aControllerSystem* controllers = aControllerSystem::get();
    if (controllers == nullptr || controllers->getActiveControllerCount() <= 1) return;
    const s32 first = controllers->getActiveControllerPort(0);
    controllers->deactivateControllers();
    if (first >= 0) controllers->activateController(first);
  }
}

kString sampleArcadeMode(const kString& name, const kString& mode) {
  // Only a letter counts: it replaces the mode of a complete world-and-mode name.
  if (mode.length() != 1) return name;
  if (name.length() == 3) return name.substr(0, 2) + mode;
  return name + mode;
}

void aSampleMainMenuState::unlockMissions() {
  if (m_pServices == nullptr || m_pMenu == nullptr) return;
  ktArray<kToken> levels, done;
  ktArray<s32> chapters, doneChapters;
  m_pServices->getListOfLevels(levels, chapters);
  m_pServices->getListOfCompletedLevels(done, doneChapters);
  ktArray<s32> told;
  for (s32 chapter : chapters) {
    if (told.find(chapter) != told.end()) continue;
    told.add(chapter);
    kGuiNamedArgs args;
    args.setArgumentValue(kGuiParams::propertyValue(), chapter);
    args.setArgumentValue(kGuiParams::enabled(), doneChapters.find(chapter) != doneChapters.end());
    m_pMenu->fireEvent(kGuiEvent(aMainMenuPresentation::cChapterUnlockEvent, args));
  }
  for (const kToken& level : done)
    sampleMainMenuFire(*m_pMenu, aMainMenuPresentation::cMissionUnlockEvent, kGuiParams::propertyValue(),
                       kString(level));
}

void aSampleMainMenuState::setOptions() {
  if (m_pServices == nullptr || m_pMenu == nullptr || m_pServices->getGameData() == nullptr) return;
  const aGameData& data = *m_pServices->getGameData();
  aMainMenuPresentation& menu = *m_pMenu;
  sampleMainMenuFire(menu, aMainMenuPresentation::cInvertXSetEvent, aMainMenuPresentation::cInvertX,
                     sampleMainMenuToggle(data.getInvertX()));
  sampleMainMenuFire(menu, aMainMenuPresentation::cInvertYSetEvent, aMainMenuPresentation::cInvertY,
                     sampleMainMenuToggle(data.getInvertY()));
  sampleMainMenuFire(menu, aMainMenuPresentation::cVibrateSetEvent, aMainMenuPresentation::cVibrate,
                     sampleMainMenuToggle(data.getUseRumble()));
  sampleMainMenuFire(menu, aMainMenuPresentation::cMusicSetEvent, aMainMenuPresentation::cMusic,
                     kGuiStringConverter::toString(data.getMusicVolumeFloat()));
  sampleMainMenuFire(menu, aMainMenuPresentation::cEffectsSetEvent, aMainMenuPresentation::cEffects,
                     kGuiStringConverter::toString(data.getSoundVolumeFloat()));
}
