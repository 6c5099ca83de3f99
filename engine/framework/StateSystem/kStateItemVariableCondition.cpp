#include "engine/framework/StateSystem/kStateItemVariableCondition.h"

#include "engine/core/Foundation/kStringConverter.h"
#include "engine/core/Xml/kXmlAttribute.h"
#include "engine/framework/StateSystem/ktCompareCondition.h"

ktFactory<kiStateEngineCommonData::keValueDataTypes, kCompareCondition> kCompareCondition::s_factory;

namespace {
// The separator of comparisons, registered beside the expression tokens.
constexpr s32 kVariableConditionSeparatorId = kExpressionLexer::FIRST_FREE_ID;
}  // namespace

kCompareCondition* kCompareCondition::parse(const kiStateEngineCommonData& data, kLexer& lexer, kRuleOfficer& officer,
                                            kABCHeap& heap) {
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
  kCompareCondition* comparison = s_factory.create(type, heap);
  if (comparison == nullptr) {
    officer.addErrorOutput("Unable to create assignment variable for the data type.");
    return nullptr;
  }
  if (!comparison->parse(name, data, lexer, officer)) {
    delete comparison;
    return nullptr;
  }
  return comparison;
}

void kStateItemVariableCondition::registerCreators() {
  kCompareCondition::s_factory.reg(kiStateEngineCommonData::TYPE_INT, &ktCompareCondition<s32>::create);
  kCompareCondition::s_factory.reg(kiStateEngineCommonData::TYPE_FLOAT, &ktCompareCondition<float>::create);
  kCompareCondition::s_factory.reg(kiStateEngineCommonData::TYPE_STRING, &ktCompareCondition<kToken>::create);
  kCompareCondition::s_factory.reg(kiStateEngineCommonData::TYPE_BOOL, &ktCompareCondition<bool>::create);
}

kStateItemCondition* kStateItemVariableCondition::creator(kABCHeap& heap) {
  return new (heap) kStateItemVariableCondition();
}

kStateItemCondition* kStateItemVariableCondition::clone() const {
  kStateItemVariableCondition* copy = new (kMemorySystem::whatHeap(this)) kStateItemVariableCondition();
  if (copy == nullptr) return nullptr;
  for (const kCompareCondition* comparison : m_comparisons) {
    kCompareCondition* cloned = comparison->clone();
    if (cloned == nullptr || copy->m_comparisons.add(cloned) == nullptr) {
      delete cloned;
      delete copy;
      return nullptr;
    }
  }
  return copy;
}

bool kStateItemVariableCondition::createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData& data,
                                                kRuleOfficer& officer) {
  kLexer lexer;
  kExpressionLexer::registerTokens(lexer);
  lexer.registerToken(kVariableConditionSeparatorId, kString(kStateSystemTokens::semicolonExp));
  lexer.loadString(kString(attribute->Value()));
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  while (!lexer.isFinished()) {
    kCompareCondition* comparison = kCompareCondition::parse(data, lexer, officer, heap);
    if (comparison == nullptr) {
      officer.addErrorOutput(kString("- Argument number: ") +
                             kStringConverter::toString<s32>(m_comparisons.getCount() + 1));
      return false;
    }
    if (m_comparisons.add(comparison) == nullptr) {
      delete comparison;
      kContainerOutOfMemory("kStateItemVariableCondition::createFromXML");
    }
    if (lexer.checkToken(kVariableConditionSeparatorId) || lexer.isFinished()) continue;
    officer.addErrorOutput(
        "-You've made a typo in a Constant value. All strings must be enclosed in single quotes, and the rules for "
        "ints and floats are straightforward.");
    officer.addErrorOutput(
        "-You're trying to mix Variable data types. All data types must be the same for the expression.");
    officer.addErrorOutput(kString("Arguments need to be separated with a semi-colon. If you weren't specifying ") +
                           kStringConverter::toString<s32>(m_comparisons.getCount() + 1) +
                           " argument(s) then the last part of the argument may not have been parsed properly. "
                           "Possible reasons are:");
  }
  if (m_comparisons.isEmpty()) {
    officer.addErrorOutput("No thresholds were successfully read");
    return false;
  }
  return true;
}

bool kStateItemVariableCondition::isTrue(const kStateEngineWorkingData& wd, s32) const {
  for (const kCompareCondition* comparison : m_comparisons)
    if (!comparison->evaluate(wd)) return false;
  return true;
}
