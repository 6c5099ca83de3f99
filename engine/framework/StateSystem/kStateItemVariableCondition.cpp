#include "engine/framework/StateSystem/kStateItemVariableCondition.h"

#include "engine/core/Xml/kXmlAttribute.h"
#include "engine/framework/StateSystem/ktCompareCondition.h"

ktFactory<kiStateEngineCommonData::keValueDataTypes, kCompareCondition> kCompareCondition::s_factory;

namespace {
// The separator of comparisons, registered beside the expression tokens.
constexpr s32 kVariableConditionSeparatorId = kExpressionLexer::FIRST_FREE_ID;
}  // namespace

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
  if (!m_comparisons.cloneInto(copy->m_comparisons)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

bool kStateItemVariableCondition::createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData& data,
                                                kRuleOfficer& officer) {
  kLexer lexer;
  kExpressionLexer::registerTokens(lexer);
  lexer.registerToken(kVariableConditionSeparatorId, kString(kStateSystemTokens::semicolonExp));
  lexer.loadString(kString(attribute->Value()));
  return m_comparisons.parseAll(
      lexer, kVariableConditionSeparatorId, data, officer, kMemorySystem::whatHeap(this),
      {"-You've made a typo in a Constant value. All strings must be enclosed in single quotes, and the rules for "
       "ints and floats are straightforward.",
       "-You're trying to mix Variable data types. All data types must be the same for the expression."},
      "kStateItemVariableCondition::createFromXML", "No thresholds were successfully read");
}

bool kStateItemVariableCondition::isTrue(const kStateEngineWorkingData& wd, s32) const {
  for (const kCompareCondition* comparison : m_comparisons)
    if (!comparison->evaluate(wd)) return false;
  return true;
}
