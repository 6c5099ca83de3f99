#include "engine/framework/StateSystem/kStateItemEventCondition.h"

#include "engine/core/Foundation/kStringConverter.h"
#include "engine/core/Xml/kXmlAttribute.h"
#include "engine/framework/DDFSystem/kLexer.h"
#include "engine/framework/StateSystem/kExpressionLexer.h"
#include "engine/framework/StateSystem/kRuleOfficer.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"

kStateItemCondition* kStateItemEventCondition::creator(kABCHeap& heap) { return new (heap) kStateItemEventCondition(); }

kStateItemCondition* kStateItemEventCondition::clone() const {
  kStateItemEventCondition* copy = new (kMemorySystem::whatHeap(this)) kStateItemEventCondition();
  if (copy != nullptr) copy->m_events = m_events;
  return copy;
}

bool kStateItemEventCondition::createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData&,
                                             kRuleOfficer& officer) {
  kLexer lexer;
  kExpressionLexer::registerTokens(lexer);
  lexer.loadString(kString(attribute->Value()));
  while (!lexer.isFinished()) {
    if (!lexer.checkToken(kExpressionLexer::NAME_EXP)) {
      lexer.checkToken(kExpressionLexer::ALL_CHARS_EXP);
      officer.addErrorOutput(kString("Unparsable part of the string is ") + lexer.getLastMatch());
      officer.addErrorOutput(kString("Unexpected character(s) when reading ifEvent argument number ") +
                             kStringConverter::toString<s32>(m_events.getCount() + 1) +
                             ". Event names follow the same convention as C names.");
      return false;
    }
    const kToken name(lexer.getLastMatch());
    if (m_events.find(name) == m_events.end() && m_events.add(name) == nullptr)
      kContainerOutOfMemory("kStateItemEventCondition::createFromXML");
    lexer.checkToken(kExpressionLexer::SEMICOLON_EXP);
  }
  if (m_events.isEmpty()) {
    officer.addErrorOutput("No tags were successfully read");
    return false;
  }
  return true;
}

bool kStateItemEventCondition::isTrue(const kStateEngineWorkingData& wd, s32 uses) const {
  for (const kToken& name : m_events)
    if (uses >= wd.eventOccurranceCount(name)) return false;
  return true;
}
