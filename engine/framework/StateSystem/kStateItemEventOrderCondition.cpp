#include "engine/framework/StateSystem/kStateItemEventOrderCondition.h"

#include "engine/core/Xml/kXmlAttribute.h"
#include "engine/framework/DDFSystem/kLexer.h"
#include "engine/framework/StateSystem/kExpressionLexer.h"
#include "engine/framework/StateSystem/kRuleOfficer.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"

kStateItemCondition* kStateItemEventOrderCondition::creator(kABCHeap& heap) {
  return new (heap) kStateItemEventOrderCondition();
}

kStateItemCondition* kStateItemEventOrderCondition::clone() const {
  kStateItemEventOrderCondition* copy = new (kMemorySystem::whatHeap(this)) kStateItemEventOrderCondition();
  if (copy != nullptr) copy->m_conditions = m_conditions;
  return copy;
}

namespace {
void kEventOrderReportUnparsable(kLexer& lexer, kRuleOfficer& officer) {
  lexer.checkToken(kExpressionLexer::ALL_CHARS_EXP);
  officer.addErrorOutput(kString("Unparsable part of the string is ") + lexer.getLastMatch());
  officer.addErrorOutput("Unexpected character(s) when reading eventOrder.");
}
}  // namespace

bool kStateItemEventOrderCondition::createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData&,
                                                  kRuleOfficer& officer) {
  kLexer lexer;
  kExpressionLexer::registerTokens(lexer);
  lexer.loadString(kString(attribute->Value()));
  while (!lexer.isFinished()) {
    tCondition clause{kToken(), kToken(), true};
    if (!lexer.checkToken(kExpressionLexer::NAME_EXP)) {
      kEventOrderReportUnparsable(lexer, officer);
      return false;
    }
    clause.first = kToken(lexer.getLastMatch());
    if (lexer.checkToken(kExpressionLexer::LT_EXP)) {
      clause.lessThan = true;
    } else if (lexer.checkToken(kExpressionLexer::GTE_EXP)) {
      clause.lessThan = false;
    } else {
      officer.addErrorOutput("Expected < or >= for event order.");
      return false;
    }
    if (!lexer.checkToken(kExpressionLexer::NAME_EXP)) {
      kEventOrderReportUnparsable(lexer, officer);
      return false;
    }
    clause.second = kToken(lexer.getLastMatch());
    if (m_conditions.add(clause) == nullptr) kContainerOutOfMemory("kStateItemEventOrderCondition::createFromXML");
    lexer.checkToken(kExpressionLexer::SEMICOLON_EXP);
  }
  if (m_conditions.isEmpty()) {
    officer.addErrorOutput("No event order conditions were successfully read");
    return false;
  }
  return true;
}

bool kStateItemEventOrderCondition::isTrue(const kStateEngineWorkingData& wd, s32) const {
  for (const tCondition& clause : m_conditions) {
    const s32 a = wd.getFrameStamp(clause.first);
    const s32 b = wd.getFrameStamp(clause.second);
    const bool holds = clause.lessThan ? (a != -1 && (b == -1 || a < b)) : (a != -1 && b != -1 && a >= b);
    if (!holds) return false;
  }
  return true;
}
