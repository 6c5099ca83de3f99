#include "game/PlayStates/aIngameMenuComponent.h"

#include <initializer_list>

#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "engine/core/GuiSystem/kGuiStringConverter.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/GameManagement/aGameData.h"
#include "game/PresentationStates/aPresentationCreators.h"
#include "game/Presentations/aBasePresentation.h"
#include "game/TranslationSystem/aFrontEndTextKeys.h"
#include "game/TranslationSystem/aTranslationSystem.h"

const kToken& aIngameMenuComponent::QUIT_ID = INGAME_MENU_QUIT;
const kToken aIngameMenuComponent::QUIT_MESSAGE_ID("InGameMenuQuitMessage");
const kToken& aIngameMenuComponent::BACK_ID = MAIN_MENU_BACK;
const kToken& aIngameMenuComponent::PLAYER_1_ID = STATISTICS_ARCADE_PLAYER1;
const kToken& aIngameMenuComponent::PLAYER_2_ID = STATISTICS_ARCADE_PLAYER2;
const kToken aIngameMenuComponent::UNDEFINED_LINE_ID_WARNING("UNDEFINED_LINE_ID");

const kToken aIngameMenuComponent::PLAYER_SET_EVENT("playerSetEvent");
const kToken aIngameMenuComponent::INVERT_X_SET_EVENT("invertXSetEvent");
const kToken aIngameMenuComponent::INVERT_Y_SET_EVENT("invertYSetEvent");
const kToken aIngameMenuComponent::VIBRATE_SET_EVENT("vibrateSetEvent");
const kToken aIngameMenuComponent::MUSIC_SET_EVENT("musicSetEvent");
const kToken aIngameMenuComponent::EFFECTS_SET_EVENT("effectsSetEvent");
const kToken aIngameMenuComponent::FOCUS_EVENT("focusEvent");
const kToken aIngameMenuComponent::RESUME_EVENT("resumeEvent");
const kToken aIngameMenuComponent::QUIT_EVENT("quitEvent");
const kToken aIngameMenuComponent::INVERT_X_CHANGED_EVENT("invertXChangedEvent");
const kToken aIngameMenuComponent::INVERT_Y_CHANGED_EVENT("invertYChangedEvent");
const kToken aIngameMenuComponent::VIBRATE_CHANGED_EVENT("vibrateChangedEvent");
const kToken aIngameMenuComponent::MUSIC_CHANGED_EVENT("musicChangedEvent");
const kToken aIngameMenuComponent::EFFECTS_CHANGED_EVENT("effectsChangedEvent");
const kToken aIngameMenuComponent::PROPERTY_VALUE("propertyValue");
const kToken aIngameMenuComponent::INVERT_X("invertX");
const kToken aIngameMenuComponent::INVERT_Y("invertY");
const kToken aIngameMenuComponent::VIBRATE("vibrate");
const kToken aIngameMenuComponent::MUSIC("music");
const kToken aIngameMenuComponent::EFFECTS("effects");
const kToken aIngameMenuComponent::ON_STATE("onState");
const kToken aIngameMenuComponent::OFF_STATE("offState");

namespace {

// An on/off argument: on exactly when it reads "onState"; a missing one is off.
bool isOn(const kGuiEvent& event, const kToken& name) {
  const kString* text = event.getEventArguments().findText(name);
  return text != nullptr && kToken(*text) == aIngameMenuComponent::ON_STATE;
}

// A volume argument read as a decimal number; a missing or empty one leaves the volume.
void readVolume(const kGuiEvent& event, const kToken& name, float& volume) {
  const kString* text = event.getEventArguments().findText(name);
  if (text == nullptr || text->isEmpty()) return;
  kGuiStringConverter::fromString(*text, volume);
}

}  // namespace

aIngameMenuComponent::aIngameMenuComponent()
    : m_resumeRequested(false),
      m_optionsChanged(false),
      m_quitPromptShown(false),
      m_quitConfirmed(false),
      m_invertX(false),
      m_invertY(false),
      m_useRumble(true) {}

aIngameMenuComponent::~aIngameMenuComponent() {
  if (m_pPresentation == nullptr) return;
  if (m_pPresentation->isPresentationLoaded()) m_pPresentation->unloadPresentation();
  delete m_pPresentation;
}

void aIngameMenuComponent::initialise(s32 logicalPlayers, bool railLevel) {
  m_logicalPlayers = logicalPlayers;
  m_railLevel = railLevel;
  if (m_pPresentation == nullptr)
    m_pPresentation = aPresentationCreators::create(aPresentationCreators::INGAME_PRESENTATION,
                                                    kMemorySystem::whatHeap(this), logicalPlayers, railLevel);
  m_quitPrompt.initialise(getTranslationText(QUIT_ID), getTranslationText(QUIT_MESSAGE_ID), getTranslationText(BACK_ID),
                          getTranslationText(QUIT_ID), -1);
}

bool aIngameMenuComponent::beginAsyncLoad() {
  if (m_pPresentation != nullptr) {
    m_pPresentation->createPresentation();
    m_pPresentation->loadPresentation();
  }
  return true;
}

bool aIngameMenuComponent::updateAsyncLoad(float) {
  return m_pPresentation == nullptr || m_pPresentation->isPresentationLoaded();
}

bool aIngameMenuComponent::finishAsyncLoad() {
  if (m_pPresentation == nullptr) return true;
  m_pPresentation->activate();
  for (const kToken* event : {&RESUME_EVENT, &QUIT_EVENT, &INVERT_X_CHANGED_EVENT, &INVERT_Y_CHANGED_EVENT,
                              &VIBRATE_CHANGED_EVENT, &MUSIC_CHANGED_EVENT, &EFFECTS_CHANGED_EVENT})
    m_pPresentation->registerEventListener(*event, this);
  return true;
}

void aIngameMenuComponent::activate(aGameData& gameData, s32 controller) {
  m_controller = controller;
  // A menu without its screen could never be left: it closes again at once.
  if (m_pPresentation == nullptr) m_resumeRequested = true;
  fire(PLAYER_SET_EVENT, PROPERTY_VALUE, kString(getTranslationText(controller == 0 ? PLAYER_1_ID : PLAYER_2_ID).str()));
  if (m_pPresentation != nullptr) m_pPresentation->setControllerFilter(controller);
  m_quitPrompt.setControllerFilter(controller);
  m_invertX = gameData.getInvertX();
  fireOnOff(INVERT_X_SET_EVENT, INVERT_X, m_invertX);
  m_invertY = gameData.getInvertY();
  fireOnOff(INVERT_Y_SET_EVENT, INVERT_Y, m_invertY);
  m_useRumble = gameData.getUseRumble();
  fireOnOff(VIBRATE_SET_EVENT, VIBRATE, m_useRumble);
  m_musicVolume = gameData.getMusicVolumeFloat();
  fire(MUSIC_SET_EVENT, MUSIC, kGuiStringConverter::toString(m_musicVolume));
  m_effectsVolume = gameData.getSoundVolumeFloat();
  fire(EFFECTS_SET_EVENT, EFFECTS, kGuiStringConverter::toString(m_effectsVolume));
  if (m_pPresentation != nullptr) m_pPresentation->fireEvent(kGuiEvent(FOCUS_EVENT, kGuiNamedArgs()));
}

void aIngameMenuComponent::updateInGameMenuComponent(aGameData& gameData, bool& resume, bool& quit,
                                                     bool& optionsChanged) {
  resume = m_resumeRequested;
  quit = m_quitConfirmed;
  optionsChanged = m_optionsChanged;
  if (m_optionsChanged) {
    gameData.setInvertX(m_invertX);
    gameData.setInvertY(m_invertY);
    gameData.setUseRumble(m_useRumble);
    gameData.setMusicVolumeFloat(m_musicVolume);
    gameData.setSoundVolumeFloat(m_effectsVolume);
  }
  m_resumeRequested = false;
  m_quitConfirmed = false;
  m_optionsChanged = false;
}

void aIngameMenuComponent::tick(aGameEngine&, float timeStep) {
  if (m_pPresentation == nullptr || !m_pPresentation->isActive()) return;
  if (!m_quitPromptShown) {
    m_pPresentation->tick(timeStep);
    return;
  }
  bool ok = false;
  bool cancel = false;
  m_quitPrompt.tick(timeStep, ok, cancel);
  // OK is the way back to the menu; the prompt's cancel button is the one that quits.
  if (ok) {
    m_quitPromptShown = false;
  } else if (cancel) {
    m_quitConfirmed = true;
  }
}

void aIngameMenuComponent::render() {
  if (m_pPresentation == nullptr || !m_pPresentation->isPresentationLoaded()) return;
  m_pPresentation->render();
  if (m_quitPromptShown && m_quitPrompt.isLoaded()) m_quitPrompt.render();
}

void aIngameMenuComponent::onEvent(const kGuiEvent& event) {
  const kToken& name = event.getName();
  if (name == RESUME_EVENT) {
    m_resumeRequested = true;
  } else if (name == QUIT_EVENT) {
    m_quitPromptShown = true;
  } else if (name == INVERT_X_CHANGED_EVENT) {
    m_optionsChanged = true;
    m_invertX = isOn(event, INVERT_X);
  } else if (name == INVERT_Y_CHANGED_EVENT) {
    m_optionsChanged = true;
    m_invertY = isOn(event, INVERT_Y);
  } else if (name == VIBRATE_CHANGED_EVENT) {
    m_optionsChanged = true;
    m_useRumble = isOn(event, VIBRATE);
  } else if (name == MUSIC_CHANGED_EVENT) {
    m_optionsChanged = true;
    readVolume(event, MUSIC, m_musicVolume);
  } else if (name == EFFECTS_CHANGED_EVENT) {
    m_optionsChanged = true;
    readVolume(event, EFFECTS, m_effectsVolume);
  }
}

kToken aIngameMenuComponent::getTranslationText(const kToken& id) const {
  kToken text;
  const aTranslationSystem* translations = aTranslationSystem::get();
  if (translations != nullptr && translations->getLineText(id, text)) return text;
  return UNDEFINED_LINE_ID_WARNING;
}

void aIngameMenuComponent::fire(const kToken& event, const kToken& name, const kString& value) {
  if (m_pPresentation != nullptr) m_pPresentation->fireEvent(kGuiEvent(event, kGuiNamedArgs(name, value)));
}

void aIngameMenuComponent::fireOnOff(const kToken& event, const kToken& name, bool on) {
  fire(event, name, kString((on ? ON_STATE : OFF_STATE).str()));
}
