#pragma once
// The data of a conversation file: an encounter with its conditions on level-event counts and
// its responses, each response a list of commands. Each class reads itself from one XML
// element, appending its message to the error text when it cannot.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class kEventManager;
class kXmlElement;

class aResponseCommand {
 public:
  // "type" is required, "data" optional (empty when missing).
  bool initialise(const kXmlElement* element, kString& error);
  const kToken& getCommand() const { return m_command; }
  const kToken& getArgument() const { return m_argument; }

 private:
  bool loadXMLData(const kXmlElement* element, kString& error);

  kToken m_command;
  kToken m_argument;
};

class aEncounterResponse {
 public:
  bool initialise(const kXmlElement* element, kString& error);
  s32 getCommandCount() const { return m_commands.getCount(); }
  const aResponseCommand& getCommand(s32 index) const { return m_commands[index]; }

 private:
  bool loadXMLData(const kXmlElement* element, kString& error);

  ktArray<aResponseCommand> m_commands;
};

class aEncounterCondition {
 public:
  bool initialise(const kXmlElement* element, kString& error);
  // The event's running count against the number: '!' unequal, '<' below, '=' equal, '>' above.
  bool conditionMet(const kEventManager& events) const;
  const kToken& getEvent() const { return m_event; }
  s32 getCount() const { return m_count; }
  char getComparison() const { return m_comparison; }

 private:
  bool loadXMLData(const kXmlElement* element, kString& error);

  kToken m_event;
  s32 m_count = 0;
  char m_comparison = '>';
};

class aEncounterData {
 public:
  enum eType { eConditional, eDefault, eOnHit, eUnknown };

  bool initialise(const kXmlElement* element, kString& error);
  // All conditions met; an encounter without conditions is met.
  bool conditionsMet(const kEventManager& events) const;
  // The response the selection rule chose for this start; moves the rule on for the next one.
  const aEncounterResponse* getCurrentResponseAndIterate();
  s32 getResponseCount() const { return m_responses.getCount(); }
  s32 getConditionCount() const { return m_conditions.getCount(); }
  const aEncounterCondition& getCondition(s32 index) const { return m_conditions[index]; }
  const aEncounterResponse& getResponse(s32 index) const { return m_responses[index]; }
  const kToken& getType() const { return m_type; }
  const kToken& getResponseSelection() const { return m_responseSelection; }
  s32 getNextResponse() const { return m_nextResponse; }

  bool loadXmlConditions(const kXmlElement* element, kString& error);
  bool loadXmlResponses(const kXmlElement* element, kString& error);

 private:
  bool loadXMLData(const kXmlElement* element, kString& error);

  ktArray<aEncounterCondition> m_conditions;
  ktArray<aEncounterResponse> m_responses;
  kToken m_type;
  kToken m_responseSelection;
  s32 m_nextResponse = 0;
};
