#include "game/ConversationSystem/aEncounterData.h"

#include "engine/core/External/kSystem.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/framework/EventSystem/kEventManager.h"

namespace {
const char* const ELEMENT_CONDITIONS = "Conditions";
const char* const ELEMENT_CONDITION = "Condition";
const char* const ELEMENT_RESPONSE = "Response";
const char* const ELEMENT_COMMAND = "Command";
const kToken SELECTION_REPEAT("repeat");
const kToken SELECTION_REPEAT_LAST("repeatLast");
const kToken SELECTION_RANDOM("random");
}  // namespace

bool aResponseCommand::initialise(const kXmlElement* element, kString& error) { return loadXMLData(element, error); }

bool aResponseCommand::loadXMLData(const kXmlElement* element, kString& error) {
  if (element == nullptr) {
    error += "ResponseCommand.loadXmlData passed null pointer. ";
    return false;
  }
  const char* type = element->Attribute("type");
  if (type == nullptr) {
    error += "Could not find command type attribute. ";
    return false;
  }
  m_command = kToken(type);
  const char* data = element->Attribute("data");
  m_argument = data != nullptr ? kToken(data) : kToken();
  return true;
}

bool aEncounterResponse::initialise(const kXmlElement* element, kString& error) { return loadXMLData(element, error); }

bool aEncounterResponse::loadXMLData(const kXmlElement* element, kString& error) {
  if (element == nullptr) {
    error += "EncounterResponse.loadXmlData passed null pointer. ";
    return false;
  }
  const kXmlElement* command = element->FirstChildElement(ELEMENT_COMMAND);
  if (command == nullptr) {
    error += "No commands found in conversation response. ";
    return false;
  }
  for (; command != nullptr; command = command->NextSiblingElement(ELEMENT_COMMAND)) {
    aResponseCommand read;
    if (!read.initialise(command, error)) {
      error += "Unable to initialise response command. ";
      return false;
    }
    m_commands.add(read);
  }
  return true;
}

bool aEncounterCondition::initialise(const kXmlElement* element, kString& error) { return loadXMLData(element, error); }

bool aEncounterCondition::loadXMLData(const kXmlElement* element, kString& error) {
  if (element == nullptr) {
    error += "EncounterCondition.loadXmlData passed null pointer. ";
    return false;
  }
  const char* event = element->Attribute("event");
  if (event == nullptr) {
    error += "Could not find condition event attribute. ";
    return false;
  }
  m_event = kToken(event);
  const char* count = element->Attribute("count");
  if (count != nullptr) {
    if (*count == '!' || *count == '<' || *count == '=' || *count == '>') m_comparison = *count++;
    m_count = static_cast<s32>(kSystem::atoi32(count));
  }
  return true;
}

bool aEncounterCondition::conditionMet(const kEventManager& events) const {
  const s32 running = events.getCurrentEventCount(m_event);
  switch (m_comparison) {
    case '!': return running != m_count;
    case '<': return running < m_count;
    case '=': return running == m_count;
    case '>': return running > m_count;
    default: return false;
  }
}

bool aEncounterData::initialise(const kXmlElement* element, kString& error) { return loadXMLData(element, error); }

bool aEncounterData::loadXMLData(const kXmlElement* element, kString& error) {
  if (element == nullptr) {
    error += "EncounterData.loadXmlData passed null pointer. ";
    return false;
  }
  const char* type = element->Attribute("type");
  if (type == nullptr) {
    error += "Could not read Encounter type attribute. ";
    return false;
  }
  m_type = kToken(type);
  const char* selection = element->Attribute("responseSelection");
  if (selection == nullptr) {
    error += "Could not read Encounter selection attribute. ";
    return false;
  }
  m_responseSelection = kToken(selection);
  // Only conditional encounters have conditions; the others ignore theirs.
  if (m_type == kToken("conditional") && !loadXmlConditions(element->FirstChildElement(ELEMENT_CONDITIONS), error)) {
    error += "Could not read encounter conditions. ";
    return false;
  }
  if (!loadXmlResponses(element, error)) {
    error += "Could not read encounter responses. ";
    return false;
  }
  return true;
}

bool aEncounterData::loadXmlConditions(const kXmlElement* element, kString& error) {
  if (element == nullptr) {
    error += "EncounterData.loadXmlConditions passed null pointer. ";
    return false;
  }
  const kXmlElement* condition = element->FirstChildElement(ELEMENT_CONDITION);
  if (condition == nullptr) {
    error += "No conditions found in conditional encounter. ";
    return false;
  }
  for (; condition != nullptr; condition = condition->NextSiblingElement(ELEMENT_CONDITION)) {
    aEncounterCondition read;
    if (!read.initialise(condition, error)) {
      error += "Could not initialise encounter condition. ";
      return false;
    }
    m_conditions.add(read);
  }
  return true;
}

bool aEncounterData::loadXmlResponses(const kXmlElement* element, kString& error) {
  if (element == nullptr) {
    error += "EncounterData.loadXmlResponse passed null pointer. ";
    return false;
  }
  const kXmlElement* response = element->FirstChildElement(ELEMENT_RESPONSE);
  if (response == nullptr) {
    error += "No responses found in encounter. ";
    return false;
  }
  for (; response != nullptr; response = response->NextSiblingElement(ELEMENT_RESPONSE)) {
    aEncounterResponse read;
    if (!read.initialise(response, error)) {
      error += "Could not initialise Encounter response. ";
      return false;
    }
    m_responses.add(read);
  }
  return true;
}

bool aEncounterData::conditionsMet(const kEventManager& events) const {
  for (const aEncounterCondition& condition : m_conditions)
    if (!condition.conditionMet(events)) return false;
  return true;
}

const aEncounterResponse* aEncounterData::getCurrentResponseAndIterate() {
  const s32 count = m_responses.getCount();
  if (count == 0) return nullptr;
  if (m_nextResponse < 0 || m_nextResponse >= count) m_nextResponse = 0;
  const aEncounterResponse* current = &m_responses[m_nextResponse];
  if (m_responseSelection == SELECTION_RANDOM) {
    // A draw of exactly 1 would name the place after the last response.
    const float draw = static_cast<float>(kSystem::rand()) / 32767.0f;
    const s32 next = static_cast<s32>(draw * static_cast<float>(count));
    m_nextResponse = next < count ? next : count - 1;
  } else if (m_responseSelection == SELECTION_REPEAT) {
    m_nextResponse = m_nextResponse + 1 < count ? m_nextResponse + 1 : 0;
  } else if (m_responseSelection == SELECTION_REPEAT_LAST) {
    if (m_nextResponse + 1 < count) ++m_nextResponse;
  }
  return current;
}
