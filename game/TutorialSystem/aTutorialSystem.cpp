#include "game/TutorialSystem/aTutorialSystem.h"

#include <initializer_list>

#include "engine/core/External/kSystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "game/ControllerSystem/aiController.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "game/TranslationSystem/aTranslationSystem.h"

const kToken aTutorialSystem::TUTORIAL_EVENT_ELEMENT("TutorialEvent");
const kToken aTutorialSystem::TRIGGER_ATTRIBUTE("trigger");
const kToken aTutorialSystem::COMMAND_ELEMENT("Command");
const kToken aTutorialSystem::TYPE_ATTRIBUTE("type");
const kToken aTutorialSystem::DATA_ATTRIBUTE("data");
const kToken aTutorialSystem::COMMAND_DIALOG_BUBBLE("dialogBubble");
const kToken aTutorialSystem::COMMAND_FIRE_EVENT("fireEvent");
const kToken aTutorialSystem::COMMAND_WAIT_FOR_EVENT("waitForEvent");
const kToken aTutorialSystem::COMMAND_WAIT_FOR_INPUT("waitForInput");
const kToken aTutorialSystem::COMMAND_WAIT_FOR_TIME("waitForTime");
const kToken aTutorialSystem::MESSAGE_SET_TUTORIAL_POPUP("message_setTutorialPopup");
const kToken aTutorialSystem::LEVEL_EVENT_LEVEL_COMPLETE("levelEvent_levelComplete");
const kToken aTutorialSystem::LEVEL_COMPLETE("LEVEL_COMPLETE");
const kToken aTutorialSystem::LEVEL_EVENT_CHECKPOINT_REACHED("levelEvent_checkpointReached");
const kToken aTutorialSystem::LEVEL_EVENT_BACKTRACK_LEVEL("levelEvent_backtrackLevel");

bool aTutorialSystem::initialise(const kString& path, kString& error) {
  kXmlDocument document;
  if (!document.LoadFile(path.str(), kXML_ENCODING_UNKNOWN)) {
    error = "ERROR: Unable to find the file " + path + " for reading of tutorial data";
    return false;
  }
  const kXmlElement* root = document.FirstChildElement();
  if (root == nullptr) {
    error = "ERROR: Unable to get the root element from tutorial data file " + path;
    return false;
  }
  if (!loadXmlData(root, error)) {
    error += " File: " + path + ".";
    return false;
  }
  return true;
}

bool aTutorialSystem::loadXmlData(const kXmlElement* root, kString& error) {
  if (root == nullptr) {
    error += "TutorialSystem.loadXmlData passed null pointer. ";
    return false;
  }
  // The running event points into the table, which may move as it grows.
  clearRunningState();
  const char* const eventElement = TUTORIAL_EVENT_ELEMENT.str();
  for (const kXmlElement* element = root->FirstChildElement(eventElement); element != nullptr;
       element = element->NextSiblingElement(eventElement)) {
    const char* triggerText = element->Attribute(TRIGGER_ATTRIBUTE.str());
    if (triggerText == nullptr) {
      error += "Could not find a trigger attribute for TutorialEvent. ";
      return false;
    }
    const kToken trigger(triggerText);
    if (m_events.exists(trigger)) {
      error += kString(triggerText) + " trigger has already been used.";
      return false;
    }
    aTutorialEvent event;
    if (!event.initialise(element, error)) {
      error += kString("Could not initialise TutorialEvent object with trigger ") + triggerText + ". ";
      return false;
    }
    m_events.insert(trigger, event);
  }
  return true;
}

void aTutorialSystem::setGameLevel(kGameLevel* level) {
  reset();
  // Leaves the level it is attached to, so that attaching a level twice never makes it hear
  // each event twice.
  listen(false);
  m_pLevel = level;
  listen(true);
}

void aTutorialSystem::listen(bool on) {
  kEventManager* events = m_pLevel != nullptr ? m_pLevel->getEventManager() : nullptr;
  if (events == nullptr) return;
  const kiEventListener::keEventStatusChangeType start = eEventStatusStart;
  const auto change = [&](const kToken& name) {
    if (on) {
      events->registerEventListener(*this, name, start);
    } else {
      events->unregisterEventListener(*this, name, start);
    }
  };
  for (const auto& entry : m_events) change(entry.key());
  for (const kToken* name :
       {&LEVEL_EVENT_LEVEL_COMPLETE, &LEVEL_COMPLETE, &LEVEL_EVENT_CHECKPOINT_REACHED, &LEVEL_EVENT_BACKTRACK_LEVEL})
    change(*name);
}

void aTutorialSystem::reset() {
  for (auto& entry : m_events) entry.data().setState(aTutorialEvent::eNotRun);
  clearRunningState();
}

void aTutorialSystem::clearRunningState() {
  m_waits.clear();
  m_pRunningEvent = nullptr;
  m_commandIndex = 0;
  sendPopup(kToken());
}

void aTutorialSystem::sendPopup(const kToken& text) {
  if (m_pLevel != nullptr) m_pLevel->broadcastLevelMessage(MESSAGE_SET_TUTORIAL_POPUP, kMessageVariantArray(text));
}

void aTutorialSystem::onEventStatusChange(const kToken& name, s32, keEventStatusChangeType, s32,
                                          const kMessageVariantArray&) {
  auto* entry = m_events.find(name);
  if (entry != m_events.end() && entry->data().getState() == aTutorialEvent::eNotRun) {
    // A new event replaces a running one, which keeps its state.
    clearRunningState();
    m_pRunningEvent = &entry->data();
    m_commandIndex = 0;
    m_pRunningEvent->setState(aTutorialEvent::eRunSinceCheckpoint);
  }
  if (name == LEVEL_EVENT_LEVEL_COMPLETE || name == LEVEL_COMPLETE) {
    reset();
  } else if (name == LEVEL_EVENT_CHECKPOINT_REACHED) {
    event_checkpointReached();
  } else if (name == LEVEL_EVENT_BACKTRACK_LEVEL) {
    event_backtrackLevel();
  }
}

void aTutorialSystem::event_checkpointReached() {
  for (auto& entry : m_events)
    if (entry.data().getState() == aTutorialEvent::eRunSinceCheckpoint) entry.data().setState(aTutorialEvent::eRunAndKept);
}

void aTutorialSystem::event_backtrackLevel() {
  for (auto& entry : m_events)
    if (entry.data().getState() == aTutorialEvent::eRunSinceCheckpoint) entry.data().setState(aTutorialEvent::eNotRun);
  clearRunningState();
}

void aTutorialSystem::tick(float timeStep) {
  if (m_pLevel == nullptr) return;
  if (m_pRunningEvent != nullptr && !m_waits.isWaiting()) runTutorialEvent();
  m_waits.update(*m_pLevel, timeStep);
}

void aTutorialSystem::runTutorialEvent() {
  while (m_pRunningEvent != nullptr && m_commandIndex < m_pRunningEvent->getCommandCount()) {
    const aTutorialEvent::tCommand command = m_pRunningEvent->getCommand(m_commandIndex);
    ++m_commandIndex;
    if (runCommand(command)) return;
  }
  m_pRunningEvent = nullptr;
  m_commandIndex = 0;
}

bool aTutorialSystem::runCommand(const aTutorialEvent::tCommand& command) {
  if (command.type == COMMAND_DIALOG_BUBBLE) {
    kToken text;
    const aTranslationSystem* translations = aTranslationSystem::get();
    if (command.data.isEmpty() || translations == nullptr || !translations->getLineText(command.data, text))
      text = kToken();
    sendPopup(text);
    return false;
  }
  if (command.type == COMMAND_FIRE_EVENT) {
    if (kEventManager* events = m_pLevel->getEventManager()) events->startEvent(-1, command.data, kMessageVariantArray());
    return false;
  }
  if (command.type == COMMAND_WAIT_FOR_EVENT) {
    if (command.data.isEmpty()) return false;
    m_waits.waitForEvent(command.data, m_pLevel->getEventManager());
    return true;
  }
  if (command.type == COMMAND_WAIT_FOR_INPUT) {
    if (command.data.isEmpty()) return false;
    m_waits.waitForInput(command.data);
    return true;
  }
  if (command.type == COMMAND_WAIT_FOR_TIME) {
    const float seconds = static_cast<float>(kSystem::atof64(command.data.str()));
    if (!(seconds > 0.0f)) return false;
    m_waits.waitForTime(seconds);
    return true;
  }
  return false;
}
