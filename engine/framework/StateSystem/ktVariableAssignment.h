#pragma once
// The assignment of one value type: the target's name and the owned value expression.
#include "engine/framework/StateSystem/kVariableAssignment.h"
#include "engine/framework/StateSystem/ktExpressionType.h"

template <class T>
class ktVariableAssignment : public kVariableAssignment {
 public:
  typedef typename ktExpressionType<T>::kExpression tExpression;

  ktVariableAssignment() : m_name(), m_pExpression(nullptr) {}
  ~ktVariableAssignment() override { delete m_pExpression; }
  ktVariableAssignment(const ktVariableAssignment&) = delete;
  ktVariableAssignment& operator=(const ktVariableAssignment&) = delete;

  static kVariableAssignment* create(kABCHeap& heap) { return new (heap) ktVariableAssignment(); }

  kVariableAssignment* clone() const override {
    ktVariableAssignment* copy = new (kMemorySystem::whatHeap(this)) ktVariableAssignment();
    if (copy == nullptr) return nullptr;
    copy->m_name = m_name;
    if (m_pExpression != nullptr) {
      copy->m_pExpression = m_pExpression->clone();
      if (copy->m_pExpression == nullptr) {
        delete copy;
        return nullptr;
      }
    }
    return copy;
  }

  bool parse(const kString& variableName, const kiStateEngineCommonData& data, kLexer& lexer,
             kRuleOfficer& officer) override {
    m_name = kToken(variableName);
    if (!lexer.checkToken(ASSIGNMENT_ID)) {
      officer.addErrorOutput(
          "Error - equals sign expected. = must be used to specify which variable will receive the value. Short "
          "circuit operators like += are not supported.");
      return false;
    }
    m_pExpression = tExpression::parse(data, lexer, officer, kMemorySystem::whatHeap(this));
    return m_pExpression != nullptr;
  }

  void execute(kStateEngineWorkingData& wd) const override {
    // A variable the working data lacks reads as zero, false or the empty token.
    T value = T();
    if (m_pExpression != nullptr) m_pExpression->evaluate(wd, value);
    wd.setVariable(m_name, value, false);
  }

  const kToken& getName() const { return m_name; }
  const tExpression* getExpression() const { return m_pExpression; }

 private:
  kToken m_name;
  tExpression* m_pExpression;
};
