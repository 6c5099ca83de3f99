#include "engine/framework/StateSystem/kTypeLessExpression.h"

#include "engine/framework/StateSystem/ktExpressionType.h"

kTypeLessExpression* kTypeLessExpression::parse(const kiStateEngineCommonData& data, kLexer& lexer,
                                                kRuleOfficer& officer, kABCHeap& heap) {
  typedef kStateSystemTokens S;
  if (lexer.checkToken(kExpressionLexer::NAME_EXP)) {
    const kString word = lexer.getLastMatch();
    const kToken type(word);
    if (type == S::intType) return ktExpressionType<s32>::kExpression::parse(data, lexer, officer, heap);
    if (type == S::floatType) return ktExpressionType<float>::kExpression::parse(data, lexer, officer, heap);
    if (type == S::stringType) return ktExpressionType<kToken>::kExpression::parse(data, lexer, officer, heap);
    if (type == S::boolType) return ktExpressionType<bool>::kExpression::parse(data, lexer, officer, heap);
    officer.addErrorOutput(kString("Data type ") + word + " is not recognized.");
    return nullptr;
  }
  lexer.checkToken(kExpressionLexer::ALL_CHARS_EXP);
  officer.addErrorOutput(kString("Expected a data type, but could not pass the string from ") + lexer.getLastMatch() +
                         ".");
  return nullptr;
}

void kTypeLessExpression::registerCreators() {
  ktExpressionType<s32>::kCompareOperator::registerCreators();
  ktExpressionType<float>::kCompareOperator::registerCreators();
  ktExpressionType<kToken>::kCompareOperator::registerCreators();
  ktExpressionType<bool>::kCompareOperator::registerCreators();
}
