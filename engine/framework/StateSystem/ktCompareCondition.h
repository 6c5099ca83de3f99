#pragma once
// The comparison of one value type: the variable on the left, held by value, the operator
// and the right-hand expression, both owned.
#include "engine/framework/StateSystem/kCompareCondition.h"
#include "engine/framework/StateSystem/ktExpressionType.h"

template <class T>
class ktCompareCondition : public kCompareCondition {
 public:
  typedef typename ktExpressionType<T>::kVariable tVariable;
  typedef typename ktExpressionType<T>::kExpression tExpression;
  typedef typename ktExpressionType<T>::kCompareOperator tOperator;

  ktCompareCondition() : m_variable(), m_pExpression(nullptr), m_pOperator(nullptr) {}
  ~ktCompareCondition() override {
    delete m_pExpression;
    delete m_pOperator;
  }
  ktCompareCondition(const ktCompareCondition&) = delete;
  ktCompareCondition& operator=(const ktCompareCondition&) = delete;

  static kCompareCondition* create(kABCHeap& heap) { return new (heap) ktCompareCondition(); }

  kCompareCondition* clone() const override {
    ktCompareCondition* copy = new (kMemorySystem::whatHeap(this)) ktCompareCondition();
    if (copy == nullptr) return nullptr;
    copy->m_variable = tVariable(m_variable.getName());
    copy->m_pExpression = m_pExpression != nullptr ? m_pExpression->clone() : nullptr;
    copy->m_pOperator = m_pOperator != nullptr ? m_pOperator->clone() : nullptr;
    if ((m_pExpression != nullptr && copy->m_pExpression == nullptr) ||
        (m_pOperator != nullptr && copy->m_pOperator == nullptr)) {
      delete copy;
      return nullptr;
    }
    return copy;
  }

  bool parse(const kString& variableName, const kiStateEngineCommonData& data, kLexer& lexer,
             kRuleOfficer& officer) override {
    if (!m_variable.parse(variableName, data, lexer, officer)) return false;
    kABCHeap& heap = kMemorySystem::whatHeap(this);
    m_pOperator = tOperator::parse(lexer, officer, heap);
    if (m_pOperator == nullptr) return false;
    m_pExpression = tExpression::parse(data, lexer, officer, heap);
    return m_pExpression != nullptr;
  }

  bool evaluate(const kStateEngineWorkingData& wd) const override {
    // Missing variables compare as zero, false or the empty token.
    T a = T();
    T b = T();
    m_variable.evaluate(wd, a);
    if (m_pExpression != nullptr) m_pExpression->evaluate(wd, b);
    return m_pOperator != nullptr && m_pOperator->compare(a, b);
  }

  const tVariable& getVariable() const { return m_variable; }
  const tExpression* getExpression() const { return m_pExpression; }
  const tOperator* getOperator() const { return m_pOperator; }

 private:
  tVariable m_variable;
  tExpression* m_pExpression;
  tOperator* m_pOperator;
};
