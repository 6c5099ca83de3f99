#include "game/ConversationSystem/aConversationComponent.h"

#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/AssetSystem/kAssetXml.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/core/Xml/kXmlLoadReport.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/ControllerSystem/aiController.h"
#include "game/ConversationSystem/aiConversant.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "game/TranslationSystem/aTranslationSystem.h"

const kToken aConversationComponent::COMMAND_DIALOG_BUBBLE("dialogBubble");
const kToken aConversationComponent::COMMAND_FIRE_EVENT("fireEvent");
const kToken aConversationComponent::COMMAND_PLAY_SOUND("playSound");
const kToken aConversationComponent::COMMAND_PLAY_VO("playVO");
const kToken aConversationComponent::COMMAND_WAIT_FOR_EVENT("waitForEvent");
const kToken aConversationComponent::COMMAND_WAIT_FOR_INPUT("waitForInput");
const kToken aConversationComponent::COMMAND_WAIT_FOR_TIME("waitForTime");
const kToken aConversationComponent::MESSAGE_SET_DIALOG_BUBBLE("message_setDialogBubble");
const kToken aConversationComponent::MESSAGE_SET_HINT_POPUP("message_setHintPopup");
const kToken aConversationComponent::HINT_ACTION_NEXT("HINT_ACTION_NEXT");

namespace {
const char* const ELEMENT_CONVERSATION = "Conversation";
const char* const ELEMENT_ENCOUNTER = "Encounter";
const kToken TYPE_CONDITIONAL("conditional");
const kToken TYPE_DEFAULT("default");
const kToken TYPE_ON_HIT("onHit");

// The current language's text of a line; empty for an empty or unknown id.
kToken translated(const kToken& id) {
  kToken text;
  const aTranslationSystem* translations = aTranslationSystem::get();
  if (id.isEmpty() || translations == nullptr || !translations->getLineText(id, text)) return kToken();
  return text;
}
}  // namespace

aConversationComponent::~aConversationComponent() {
  if (m_pPendingAsset != nullptr && kAssetSystem::get() != nullptr)
    kAssetSystem::get()->returnAsset(*m_pPendingAsset, false);
  m_pPendingAsset = nullptr;
}

bool aConversationComponent::initialise(kiGameLevel* level, aiConversant* conversant, aAudioComponent* audio,
                                        const kToken& name, const kString& path, kString& error) {
  if (level == nullptr) {
    error = "ERROR: Game level is null. ";
    return false;
  }
  if (conversant == nullptr) {
    error = "ERROR: Owner conversant is null. ";
    return false;
  }
  if (audio == nullptr) {
    error = "ERROR: Audio component is null. ";
    return false;
  }
  m_pLevel = level;
  m_pConversant = conversant;
  m_pAudio = audio;
  kAssetSystem* assets = kAssetSystem::get();
  kAssetBase* asset = assets != nullptr ? assets->loadXMLAsynchronous(kTokenPath(path)) : nullptr;
  if (asset == nullptr) {
    error = "ERROR: Unable to find the file " + path + " for reading of conversation data";
    return false;
  }
  if (m_pPendingAsset != nullptr) assets->returnAsset(*m_pPendingAsset, false);
  m_pPendingAsset = asset;
  m_conversationName = name;
  return true;
}

const kXmlElement* aConversationComponent::findConversation(const kXmlElement* root) const {
  if (root == nullptr) return nullptr;
  const kXmlElement* conversation = root->FirstChildElement(ELEMENT_CONVERSATION);
  while (conversation != nullptr) {
    const char* name = conversation->Attribute("name");
    if (name == nullptr || kToken(name) == m_conversationName) return conversation;
    const kXmlElement* next = conversation->NextSiblingElement(ELEMENT_CONVERSATION);
    if (next == nullptr) return conversation;
    conversation = next;
  }
  return nullptr;
}

void aConversationComponent::loadAsyncData() {
  kAssetBase* asset = m_pPendingAsset;
  if (asset->getLoadState() == kAssetBase::eAssetLoading) return;
  if (asset->getLoadState() == kAssetBase::eAssetLoaded && asset->getType() == kAssetBase::eAssetXml) {
    const kXmlDocument* document = static_cast<kAssetXml*>(asset)->getDocument();
    // A file that does not parse is dropped as a failed load.
    if (document != nullptr && kXmlLoadReport::reportParseFailure(*document, asset->getPath().asString('\\').str()))
      document = nullptr;
    const kXmlElement* root = document != nullptr ? document->FirstChildElement() : nullptr;
    // Errors of the file are not the player's concern: what was read before them is used.
    kString discarded;
    loadXmlData(findConversation(root), discarded);
  }
  m_pPendingAsset = nullptr;
  if (kAssetSystem* assets = kAssetSystem::get()) assets->returnAsset(*asset, false);
}

bool aConversationComponent::loadXmlData(const kXmlElement* conversation, kString& error) {
  if (conversation == nullptr) {
    error += "Conversation component.loadXmlData passed null pointer. ";
    return false;
  }
  const kXmlElement* element = conversation->FirstChildElement(ELEMENT_ENCOUNTER);
  if (element == nullptr) {
    error += "Could not find any Encounter tags. ";
    return false;
  }
  for (; element != nullptr; element = element->NextSiblingElement(ELEMENT_ENCOUNTER)) {
    aEncounterData encounter;
    if (!encounter.initialise(element, error)) {
      error += "Could not initialise EncounterData object. ";
      return false;
    }
    const kToken& type = encounter.getType();
    if (type == TYPE_CONDITIONAL) {
      m_conditionalEncounters.add(encounter);
    } else if (type == TYPE_DEFAULT) {
      m_defaultEncounter = encounter;
    } else if (type == TYPE_ON_HIT) {
      m_onHitEncounter = encounter;
    } else {
      error += kString("Encounter type '") + type.str() + "' unknown. Please use default, onHit, or conditional. ";
      return false;
    }
  }
  return true;
}

aEncounterData* aConversationComponent::chooseEncounter() {
  const kEventManager* events = m_pLevel != nullptr ? m_pLevel->getEventManager() : nullptr;
  // Without the level's events no condition can be met.
  for (aEncounterData& encounter : m_conditionalEncounters)
    if (encounter.getResponseCount() > 0 && events != nullptr && encounter.conditionsMet(*events)) return &encounter;
  return m_defaultEncounter.getResponseCount() > 0 ? &m_defaultEncounter : nullptr;
}

bool aConversationComponent::hasValidEncounter() const {
  return const_cast<aConversationComponent*>(this)->chooseEncounter() != nullptr;
}

aiConversant* aConversationComponent::participant(s32 id) const {
  if (id == kGameObjectManager::INVALID_OBJECT_ID || m_pLevel == nullptr) return nullptr;
  kGameObjectManager* manager = m_pLevel->getGameObjectManager();
  kGameObject* object = manager != nullptr ? manager->getGameObject(id) : nullptr;
  return object != nullptr ? object->getInterface<aiConversant>("aiConversant") : nullptr;
}

void aConversationComponent::begin(aEncounterData& encounter, s32 otherParticipant) {
  // A replaced encounter's other side would otherwise stay in it for good.
  if (m_pCurrentResponse != nullptr && m_otherParticipant != otherParticipant) {
    if (aiConversant* replaced = participant(m_otherParticipant)) replaced->onEncounterEnd();
  }
  m_pCurrentResponse = encounter.getCurrentResponseAndIterate();
  m_commandIndex = 0;
  m_otherParticipant = otherParticipant;
  m_pConversant->onEncounterStart();
  if (aiConversant* other = participant(otherParticipant)) other->onEncounterStart();
}

bool aConversationComponent::startEncounter(s32 otherParticipant) {
  aEncounterData* encounter = m_pConversant != nullptr ? chooseEncounter() : nullptr;
  if (encounter == nullptr) return false;
  begin(*encounter, otherParticipant);
  return true;
}

bool aConversationComponent::startOnHitEncounter() {
  if (m_pConversant == nullptr || m_onHitEncounter.getResponseCount() == 0) return false;
  begin(m_onHitEncounter, kGameObjectManager::INVALID_OBJECT_ID);
  return true;
}

void aConversationComponent::reset() {
  m_pCurrentResponse = nullptr;
  m_commandIndex = 0;
  m_otherParticipant = kGameObjectManager::INVALID_OBJECT_ID;
  m_waits.clear();
}

void aConversationComponent::onLevelProgressionBackTrackInitialiseState() {
  kEventManager* events = m_pLevel != nullptr ? m_pLevel->getEventManager() : nullptr;
  if (events != nullptr && m_pConversant != nullptr)
    for (const kToken& name : m_firedEvents) events->endEvent(m_pConversant->getGameObjectID(), name);
  m_firedEvents.clear();
}

void aConversationComponent::onLevelProgressionAdvance() { m_firedEvents.clear(); }

void aConversationComponent::tick(float dt) {
  if (m_pPendingAsset != nullptr) loadAsyncData();
  if (m_pCurrentResponse != nullptr && !m_waits.isWaiting()) runEncounter();
  // The next-line hint goes with the input wait it stood for.
  if (m_pLevel != nullptr && m_waits.update(*m_pLevel, dt)) sendHint(kToken());
}

void aConversationComponent::runEncounter() {
  while (m_commandIndex < m_pCurrentResponse->getCommandCount()) {
    const aResponseCommand& command = m_pCurrentResponse->getCommand(m_commandIndex);
    ++m_commandIndex;
    if (runCommand(command)) return;
  }
  m_pCurrentResponse = nullptr;
  m_commandIndex = 0;
  m_pConversant->onEncounterEnd();
  if (aiConversant* other = participant(m_otherParticipant)) other->onEncounterEnd();
}

void aConversationComponent::sendHint(const kToken& text) const {
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(text));
  arguments.add(kMessageVariant(false));
  m_pLevel->broadcastLevelMessage(MESSAGE_SET_HINT_POPUP, arguments);
}

bool aConversationComponent::runCommand(const aResponseCommand& command) {
  const kToken& type = command.getCommand();
  const kToken& data = command.getArgument();
  if (type == COMMAND_DIALOG_BUBBLE) {
    kMessageVariantArray arguments;
    arguments.add(kMessageVariant(translated(data)));
    m_pLevel->broadcastLevelMessage(MESSAGE_SET_DIALOG_BUBBLE, arguments);
  } else if (type == COMMAND_FIRE_EVENT) {
    if (kEventManager* events = m_pLevel->getEventManager())
      events->startEvent(m_pConversant->getGameObjectID(), data, kMessageVariantArray());
    m_firedEvents.add(data);
  } else if (type == COMMAND_PLAY_SOUND) {
    if (m_soundHandle != -1) m_pAudio->stopSoundCue(m_soundHandle);
    m_soundHandle = data.isEmpty() ? -1 : m_pAudio->playSoundCue(data, 1.0f);
  } else if (type == COMMAND_PLAY_VO) {
    m_pAudio->stopVOStream();
    if (!data.isEmpty()) {
      const aTranslationSystem* translations = aTranslationSystem::get();
      const kString language = translations != nullptr ? translations->getVOLanguage() : kString();
      kTokenPath path(kString("VO"));
      if (language.length() > 0) path = path + kTokenPath(language);
      path = path + kTokenPath(data);
      m_pAudio->playVOStream(path, 0.0f, 0.0f);
    }
  } else if (type == COMMAND_WAIT_FOR_EVENT) {
    if (data.isEmpty()) return false;
    m_waits.waitForEvent(data, m_pLevel->getEventManager());
  } else if (type == COMMAND_WAIT_FOR_INPUT) {
    if (data.isEmpty()) return false;
    m_waits.waitForInput(data);
    sendHint(translated(HINT_ACTION_NEXT));
  } else if (type == COMMAND_WAIT_FOR_TIME) {
    const float seconds = static_cast<float>(kSystem::atof64(data.str()));
    if (!(seconds > 0.0f)) return false;
    m_waits.waitForTime(seconds);
  }
  return m_waits.isWaiting();
}
