#include "engine/framework/StateSystem/kStateItemMessageAction.h"

#include "engine/core/Foundation/kStringConverter.h"
#include "engine/core/Xml/kXmlAttribute.h"
#include "engine/framework/DDFSystem/kLexer.h"
#include "engine/framework/StateSystem/kExpressionLexer.h"
#include "engine/framework/StateSystem/kRuleOfficer.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "engine/framework/StateSystem/kiStateEngineOwner.h"

kStateItemAction* kStateItemMessageAction::creator(kABCHeap& heap) { return new (heap) kStateItemMessageAction(); }

kStateItemMessageAction::tStoredMessage* kStateItemMessageAction::appendMessage(const kToken& name) {
  const s32 index = m_messages.getCount();
  if (!m_messages.setCount(index + 1)) return nullptr;
  m_messages[index].name = name;
  return &m_messages[index];
}

kStateItemAction* kStateItemMessageAction::clone() const {
  kStateItemMessageAction* copy = new (kMemorySystem::whatHeap(this)) kStateItemMessageAction();
  if (copy == nullptr) return nullptr;
  for (const tStoredMessage& message : m_messages) {
    tStoredMessage* target = copy->appendMessage(message.name);
    if (target == nullptr) {
      delete copy;
      return nullptr;
    }
    for (const kTypeLessExpression* parameter : message.parameters) {
      kTypeLessExpression* cloned = parameter->clone();
      if (cloned == nullptr || target->parameters.add(cloned) == nullptr) {
        delete cloned;
        delete copy;
        return nullptr;
      }
    }
  }
  return copy;
}

namespace {
void kMessageActionReportUnparsable(kLexer& lexer, kRuleOfficer& officer, s32 number, const char* what) {
  lexer.checkToken(kExpressionLexer::ALL_CHARS_EXP);
  officer.addErrorOutput(kString("Unparsable part of the string is ") + lexer.getLastMatch());
  officer.addErrorOutput(kString("Unexpected character(s) when reading sendMessage argument number ") +
                         kStringConverter::toString<s32>(number) + what);
}
}  // namespace

bool kStateItemMessageAction::createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData& data,
                                            kRuleOfficer& officer) {
  const kString value(attribute->Value());
  if (value.isEmpty()) return true;
  kLexer lexer;
  kExpressionLexer::registerTokens(lexer);
  lexer.loadString(value);
  while (!lexer.isFinished()) {
    if (!lexer.checkToken(kExpressionLexer::NAME_EXP)) {
      kMessageActionReportUnparsable(
          lexer, officer, m_messages.getCount() + 1,
          ". Function name expected - function names follow the same convention as C names.");
      return false;
    }
    const kToken name(lexer.getLastMatch());
    if (!lexer.checkToken(kExpressionLexer::BRACKET_OPEN_EXP)) {
      kMessageActionReportUnparsable(
          lexer, officer, m_messages.getCount() + 1,
          ". Opening Bracket expected. You must specify an argument list (even if its empty) with round brackets.");
      return false;
    }
    ktPointerArray<kTypeLessExpression> parameters;
    if (!parseMessageParameterList(lexer, officer, data, parameters)) return false;
    tStoredMessage* message = appendMessage(name);
    if (message == nullptr) kContainerOutOfMemory("kStateItemMessageAction::createFromXML");
    // Hand the parsed parameters over to the stored message.
    if (!message->parameters.reserve(parameters.getCount()))
      kContainerOutOfMemory("kStateItemMessageAction::createFromXML");
    for (kTypeLessExpression* parameter : parameters) message->parameters.add(parameter);
    parameters.ktArray<kTypeLessExpression*>::clear();
    lexer.checkToken(kExpressionLexer::SEMICOLON_EXP);
  }
  return true;
}

bool kStateItemMessageAction::parseMessageParameterList(kLexer& lexer, kRuleOfficer& officer,
                                                        const kiStateEngineCommonData& data,
                                                        ktPointerArray<kTypeLessExpression>& parameters) {
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  while (!lexer.checkToken(kExpressionLexer::BRACKET_CLOSE_EXP)) {
    kTypeLessExpression* parameter = kTypeLessExpression::parse(data, lexer, officer, heap);
    if (parameter == nullptr) {
      officer.addErrorOutput(kString("Error parsing sendMessage argument number ") +
                             kStringConverter::toString<s32>(m_messages.getCount() + 1));
      return false;
    }
    if (parameters.add(parameter) == nullptr) {
      delete parameter;
      kContainerOutOfMemory("kStateItemMessageAction::parseMessageParameterList");
    }
    lexer.checkToken(kExpressionLexer::COMMA_EXP);
  }
  return true;
}

bool kStateItemMessageAction::doAction(kStateEngineWorkingData& wd) const {
  for (const tStoredMessage& message : m_messages) {
    kMessageVariantArray arguments;
    for (const kTypeLessExpression* parameter : message.parameters) parameter->addToParams(arguments, wd);
    wd.getStateEngineOwner().processMessage(message.name, arguments);
  }
  return true;
}
