#include "engine/framework/StateSystem/kStateItemSetVariableAction.h"

#include "engine/core/Foundation/kStringConverter.h"
#include "engine/core/Xml/kXmlAttribute.h"
#include "engine/framework/StateSystem/ktVariableAssignment.h"

ktFactory<kiStateEngineCommonData::keValueDataTypes, kVariableAssignment> kVariableAssignment::s_factory;
const s32 kVariableAssignment::SEPARATOR_ID = kExpressionLexer::FIRST_FREE_ID;
const s32 kVariableAssignment::ASSIGNMENT_ID = kExpressionLexer::FIRST_FREE_ID + 1;

kVariableAssignment* kVariableAssignment::parse(const kiStateEngineCommonData& data, kLexer& lexer,
                                                kRuleOfficer& officer, kABCHeap& heap) {
  if (!lexer.checkToken(kExpressionLexer::NAME_EXP)) {
    officer.addErrorOutput(
        "Unable to read variable name. Please ensure it has been specified and does not contain any characters other "
        "than alphanumerics and underscores.");
    return nullptr;
  }
  const kString name = lexer.getLastMatch();
  const kiStateEngineCommonData::keValueDataTypes type = data.getVariableDatatype(kToken(name));
  if (type == kiStateEngineCommonData::TYPE_UNDECLARED) {
    officer.addErrorOutput(kString("Variable named '") + name +
                           "' is not recognised. You can only use variables declared in this state engine. Please "
                           "check your spelling.");
    return nullptr;
  }
  kVariableAssignment* assignment = s_factory.create(type, heap);
  if (assignment == nullptr) {
    officer.addErrorOutput("Unable to create assignment variable for the data type.");
    return nullptr;
  }
  if (!assignment->parse(name, data, lexer, officer)) {
    delete assignment;
    return nullptr;
  }
  return assignment;
}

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
  for (const kVariableAssignment* assignment : m_assignments) {
    kVariableAssignment* cloned = assignment->clone();
    if (cloned == nullptr || copy->m_assignments.add(cloned) == nullptr) {
      delete cloned;
      delete copy;
      return nullptr;
    }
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
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  while (!lexer.isFinished()) {
    kVariableAssignment* assignment = kVariableAssignment::parse(data, lexer, officer, heap);
    if (assignment == nullptr) {
      officer.addErrorOutput(kString("- Argument number: ") +
                             kStringConverter::toString<s32>(m_assignments.getCount() + 1));
      return false;
    }
    if (m_assignments.add(assignment) == nullptr) {
      delete assignment;
      kContainerOutOfMemory("kStateItemSetVariableAction::createFromXML");
    }
    if (lexer.checkToken(kVariableAssignment::SEPARATOR_ID) || lexer.isFinished()) continue;
    officer.addErrorOutput(
        "-You wrote an expression to assign to the variable without enclosing it in curly brackets ( and ). All "
        "expression must go between these brackets.");
    officer.addErrorOutput(
        "-You've made a typo in a Constant value. All strings must be enclosed in single quotes, and the rules for "
        "ints and floats are straightforward.");
    officer.addErrorOutput(
        "-You're trying to mix Variable data types. All data types must be the same for the expression.");
    officer.addErrorOutput(kString("Arguments need to be separated with a semi-colon. If you weren't specifying ") +
                           kStringConverter::toString<s32>(m_assignments.getCount() + 1) +
                           " argument(s) then the last part of the argument may not have been parsed properly. "
                           "Possible reasons are:");
  }
  if (m_assignments.isEmpty()) {
    officer.addErrorOutput("No assignments were successfully read");
    return false;
  }
  return true;
}

bool kStateItemSetVariableAction::doAction(kStateEngineWorkingData& wd) const {
  for (const kVariableAssignment* assignment : m_assignments) assignment->execute(wd);
  return true;
}
