// The input-expression language: operands (an optional "number *" scale, an input name, an
// optional comparison word and number) joined by AND, OR and ADD strictly left to right.
#include "engine/core/External/kSystem.h"
#include "engine/framework/DDFSystem/kLexer.h"
#include "game/ControllerSystem/aControllerMapping.h"

namespace {

enum keExpressionToken : s32 {
  eExprName = 0,
  eExprNumber,
  eExprStar,
  eExprAnd,
  eExprOr,
  eExprAdd,
  eExprLessEqual,
  eExprLessThan,
  eExprEqual,
  eExprGreaterEqual,
  eExprGreaterThan,
};

const char* const s_expressionPatterns[] = {
    "[\\a|_][\\w|_]*", "-?[0-9]+(\\.[0-9]+)?f?", "\\*", "AND", "OR", "ADD", "LE", "LT", "EQ", "GE", "GT",
};

struct tExpressionComparison {
  keExpressionToken token;
  aControllerMapping::keCompare compare;
};
// In the order they are tried.
const tExpressionComparison s_expressionComparisons[] = {
    {eExprLessEqual, aControllerMapping::eCompareLessEqual}, {eExprLessThan, aControllerMapping::eCompareLess},
    {eExprEqual, aControllerMapping::eCompareEqual},         {eExprGreaterEqual, aControllerMapping::eCompareGreaterEqual},
    {eExprGreaterThan, aControllerMapping::eCompareGreater},
};

float expressionNumber(const kLexer& lexer) { return static_cast<float>(kSystem::atof64(lexer.getLastMatch().str())); }

}  // namespace

bool aControllerMapping::createInputAction(ktAutoPtr<aInputAction>& action, const kString& expression, u32 devices,
                                           const kString& blockName) {
  kLexer lexer;
  for (s32 id = 0; id < static_cast<s32>(sizeof(s_expressionPatterns) / sizeof(s_expressionPatterns[0])); ++id)
    lexer.registerToken(id, kString(s_expressionPatterns[id]));
  lexer.loadString(expression);

  kABCHeap& heap = kMemorySystem::whatHeap(this);
  // Unless an input name is refused (or memory runs out), a failure is the text's.
  m_refusal = eRefusedUnreadable;
  ktAutoPtr<aInputAction> left;
  s32 pending = -1;
  for (;;) {
    float scale = 1.0f;
    if (lexer.checkToken(eExprNumber)) {
      scale = expressionNumber(lexer);
      if (!lexer.checkToken(eExprStar)) return false;
    }
    if (!lexer.checkToken(eExprName)) return false;
    const kToken name(lexer.getLastMatch());
    keCompare compare = eCompareNone;
    float threshold = 0.0f;
    for (const tExpressionComparison& comparison : s_expressionComparisons) {
      if (!lexer.checkToken(comparison.token)) continue;
      if (!lexer.checkToken(eExprNumber)) return false;
      compare = comparison.compare;
      threshold = expressionNumber(lexer);
      break;
    }
    if (!createInputAction(action, devices, blockName, name, scale, 0.0f, compare, threshold)) return false;

    if (pending >= 0) {
      aInputAction* node = nullptr;
      if (pending == eExprAnd)
        node = new (heap) aAndInputAction(left, action);
      else if (pending == eExprOr)
        node = new (heap) aOrInputAction(left, action);
      else
        node = new (heap) aAddInputAction(left, action);
      if (node == nullptr) {
        m_refusal = eRefusedNothing;
        return false;
      }
      action.reset(node);
    }

    if (lexer.checkToken(eExprAnd))
      pending = eExprAnd;
    else if (lexer.checkToken(eExprOr))
      pending = eExprOr;
    else if (lexer.checkToken(eExprAdd))
      pending = eExprAdd;
    else
      break;
    left = action;
  }
  return lexer.isFinished();
}
