#include "engine/framework/StateSystem/kStateItemSetVariableAction.h"

#include "engine/core/Xml/kXmlAttribute.h"
#include "engine/framework/StateSystem/ktVariableAssignment.h"

ktFactory<kiStateEngineCommonData::keValueDataTypes, kVariableAssignment> kVariableAssignment::s_factory;
const s32 kVariableAssignment::SEPARATOR_ID = kExpressionLexer::FIRST_FREE_ID;
const s32 kVariableAssignment::ASSIGNMENT_ID = kExpressionLexer::FIRST_FREE_ID + 1;

void kStateItemSetVariableAction::registerCreators() {
  kVariableAssignment::s_factory.reg(kiStateEngineCommonData::TYPE_INT, &ktVariableAssignment<s32>::create);
  kVariableAssignment::s_factory.reg(kiStateEngineCommonData::TYPE_FLOAT, &ktVariableAssignment<float>::create);
  kVariableAssignment::s_factory.reg(kiStateEngineCommonData::TYPE_STRING, &ktVariableAssignment<kToken>::create);
  kVariableAssignment::s_factory.reg(kiStateEngineCommonData::TYPE_BOOL, &ktVariableAssignment<bool>::create);
}

kStateItemAction* kStateItemSetVariableAction::creator(kABCHeap& heap) {
  return new (heap) kStateItemSetVariableAction();
}

kStateItemAction* kStateItemSetVariableAction::clone() const {
  kStateItemSetVariableAction* copy = new (kMemorySystem::whatHeap(this)) kStateItemSetVariableAction();
  if (copy == nullptr) return nullptr;
  if (!m_assignments.cloneInto(copy->m_assignments)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

bool kStateItemSetVariableAction::createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData& data,
                                                kRuleOfficer& officer) {
  kLexer lexer;
  kExpressionLexer::registerTokens(lexer);
  lexer.registerToken(kVariableAssignment::SEPARATOR_ID, kString(kStateSystemTokens::semicolonExp));
  lexer.registerToken(kVariableAssignment::ASSIGNMENT_ID, kString(kStateSystemTokens::assignmentExp));
  lexer.loadString(kString(attribute->Value()));
  return m_assignments.parseAll(
      lexer, kVariableAssignment::SEPARATOR_ID, data, officer, kMemorySystem::whatHeap(this),
      {"-You wrote an expression to assign to the variable without enclosing it in curly brackets ( and ). All "
       "expression must go between these brackets.",
       "-You've made a typo in a Constant value. All strings must be enclosed in single quotes, and the rules for "
       "ints and floats are straightforward.",
       "-You're trying to mix Variable data types. All data types must be the same for the expression."},
      "kStateItemSetVariableAction::createFromXML", "No assignments were successfully read");
}

bool kStateItemSetVariableAction::doAction(kStateEngineWorkingData& wd) const {
  for (const kVariableAssignment* assignment : m_assignments) assignment->execute(wd);
  return true;
}
