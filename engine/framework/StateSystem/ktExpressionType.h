#pragma once
// Typed expression trees over one value type T (s32, float, kToken or bool): variables,
// constants and bracketed additions, parsed once from a definition's attribute text and
// evaluated against one owner's variables. Also the comparison operators of T.
//
// Grammar of an expression of T:  ( expr + expr )  |  literal  |  variable-name
// A bracket holds exactly two operands joined by "+"; types never mix and nothing converts.
// bool has no brackets and only == and !=.
#include <type_traits>

#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/DDFSystem/kLexer.h"
#include "engine/framework/StateSystem/kExpressionLexer.h"
#include "engine/framework/StateSystem/kRuleOfficer.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "engine/framework/StateSystem/kStateSystemTokens.h"
#include "engine/framework/StateSystem/kTypeLessExpression.h"
#include "engine/framework/StateSystem/kiStateEngineCommonData.h"
#include "engine/framework/StateSystem/ktFactory.h"
#include "engine/framework/WardlowCommon/kTextNumber.h"

// The declared data type that goes with each value type.
template <class T>
struct ktExpressionDataType;
template <>
struct ktExpressionDataType<s32> {
  static constexpr kiStateEngineCommonData::keValueDataTypes VALUE = kiStateEngineCommonData::TYPE_INT;
};
template <>
struct ktExpressionDataType<float> {
  static constexpr kiStateEngineCommonData::keValueDataTypes VALUE = kiStateEngineCommonData::TYPE_FLOAT;
};
template <>
struct ktExpressionDataType<kToken> {
  static constexpr kiStateEngineCommonData::keValueDataTypes VALUE = kiStateEngineCommonData::TYPE_STRING;
};
template <>
struct ktExpressionDataType<bool> {
  static constexpr kiStateEngineCommonData::keValueDataTypes VALUE = kiStateEngineCommonData::TYPE_BOOL;
};

namespace kExpressionText {
constexpr const char* OPERATOR_EXPECTED =
    "Error - binary operator expected. Valid operators are + and -. If you don't plan on using an expression, then "
    "remove the curly brackets.";
constexpr const char* EXPRESSION_FORM =
    "[Variable or Constant or Bracketed Expression] [Binary Operator] [Variable or Constant or Bracketed Expression]";
constexpr const char* CLOSE_BRACKET_EXPECTED =
    "Error - close bracket expected. Either you omitted it, or you made the expression too long. An expression must "
    "be of this form: ";
constexpr const char* BOOL_OPERATOR =
    "Error - kBool type does not support binary operators. If you don't plan on using an expression, then remove the "
    "curly brackets.";
constexpr const char* CONSTANT_MISMATCH = "Error in constant value. Data type does not match that of variable.";
constexpr const char* TOO_DEEP = "Error - brackets nested too deeply. An expression may hold at most 64 levels of brackets.";
constexpr const char* NO_MEMORY = "Unable to allocate memory for an expression";
// Bracket depth a definition may use; deeper text is refused rather than risking the stack.
constexpr s32 MAX_BRACKET_DEPTH = 64;

}  // namespace kExpressionText

template <class T>
class ktExpressionType {
 public:
  ktExpressionType() = delete;

  // A node whose value has type T.
  class kExpression : public kTypeLessExpression {
   public:
    kExpression* clone() const override = 0;
    void addToParams(kMessageVariantArray& args, const kStateEngineWorkingData& wd) const override {
      // A variable the working data lacks leaves the temporary at zero, false or empty.
      T value = T();
      evaluate(wd, value);
      if (args.add(kMessageVariant(value, kMemorySystem::whatHeap(&args))) == nullptr)
        kContainerOutOfMemory("kExpression::addToParams");
    }
    // Writes the value to out; a variable the working data lacks leaves out unchanged.
    virtual void evaluate(const kStateEngineWorkingData& wd, T& out) const = 0;

    // One expression of T at the lexer's position; null after a report.
    static kExpression* parse(const kiStateEngineCommonData& data, kLexer& lexer, kRuleOfficer& officer,
                              kABCHeap& heap);

   private:
    static kExpression* parseNested(const kiStateEngineCommonData& data, kLexer& lexer, kRuleOfficer& officer,
                                    kABCHeap& heap, s32 depth);
    static kExpression* parseLiteral(kLexer& lexer, kRuleOfficer& officer, kABCHeap& heap);
  };

  class kVariable : public kExpression {
   public:
    kVariable() : m_name() {}
    explicit kVariable(const kToken& name) : m_name(name) {}
    kExpression* clone() const override { return new (kMemorySystem::whatHeap(this)) kVariable(m_name); }
    void evaluate(const kStateEngineWorkingData& wd, T& out) const override { wd.getVariable(m_name, out, false); }

    // Names the variable and checks that it has type T and may be read by the definition.
    bool parse(const kString& name, const kiStateEngineCommonData& data, kLexer& lexer, kRuleOfficer& officer) {
      (void)lexer;
      m_name = kToken(name);
      if (data.getVariableDatatype(m_name) != ktExpressionDataType<T>::VALUE) {
        officer.addErrorOutput(kString("Error in variable named '") + name +
                               "' - variable is either the wrong data type, or doesn't exist in the state engine at "
                               "all.");
        return false;
      }
      if (!data.variableHasInternalReadPermission(m_name)) {
        officer.addErrorOutput(kString("Error in variable '") + name +
                               "' - the state engine does not have read permission for that variable. Please change "
                               "this variables internal permission to read or all, or remove it from the expression.");
        return false;
      }
      return true;
    }
    const kToken& getName() const { return m_name; }

   private:
    kToken m_name;
  };

  class kConstant : public kExpression {
   public:
    explicit kConstant(const T& value) : m_value(value) {}
    kExpression* clone() const override { return new (kMemorySystem::whatHeap(this)) kConstant(m_value); }
    void evaluate(const kStateEngineWorkingData&, T& out) const override { out = m_value; }
    const T& getValue() const { return m_value; }

   private:
    T m_value;
  };

  class kBinaryOperator : public kExpression {
    static_assert(!std::is_same_v<T, bool>, "bool has no operators");

   public:
    kBinaryOperator() : m_pLeft(nullptr), m_pRight(nullptr) {}
    ~kBinaryOperator() override {
      delete m_pLeft;
      delete m_pRight;
    }
    kBinaryOperator(const kBinaryOperator&) = delete;
    kBinaryOperator& operator=(const kBinaryOperator&) = delete;

    // Takes ownership of both.
    void setOperands(kExpression* left, kExpression* right) {
      m_pLeft = left;
      m_pRight = right;
    }
    const kExpression* getLeft() const { return m_pLeft; }
    const kExpression* getRight() const { return m_pRight; }

   protected:
    kExpression* m_pLeft;
    kExpression* m_pRight;
  };

  class kAddOperator : public kBinaryOperator {
   public:
    kExpression* clone() const override {
      kAddOperator* copy = new (kMemorySystem::whatHeap(this)) kAddOperator();
      if (copy == nullptr) return nullptr;
      kExpression* left = this->m_pLeft != nullptr ? this->m_pLeft->clone() : nullptr;
      kExpression* right = this->m_pRight != nullptr ? this->m_pRight->clone() : nullptr;
      copy->setOperands(left, right);
      if ((this->m_pLeft != nullptr && left == nullptr) || (this->m_pRight != nullptr && right == nullptr)) {
        delete copy;
        return nullptr;
      }
      return copy;
    }
    void evaluate(const kStateEngineWorkingData& wd, T& out) const override {
      T a = T();
      T b = T();
      if (this->m_pLeft != nullptr) this->m_pLeft->evaluate(wd, a);
      if (this->m_pRight != nullptr) this->m_pRight->evaluate(wd, b);
      if constexpr (std::is_same_v<T, s32>) {
        // Two's-complement wrap, without the undefined behaviour of a signed overflow.
        out = static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(b));
      } else {
        out = a + b;
      }
    }
  };

  // A comparison of two values of T.
  class kCompareOperator : public kObject {
   public:
    virtual ~kCompareOperator() {}
    virtual kCompareOperator* clone() const = 0;
    virtual bool compare(const T& a, const T& b) const = 0;

    // An operator at the lexer's position; null, without a report, when there is none or
    // its text is not one of T's operators.
    static kCompareOperator* parse(kLexer& lexer, kRuleOfficer& officer, kABCHeap& heap) {
      (void)officer;
      if (!lexer.checkToken(kExpressionLexer::LOGICAL_EXP)) return nullptr;
      return s_factory.create(kToken(lexer.getLastMatch()), heap);
    }
    static void registerCreators();

    static inline ktFactory<kToken, kCompareOperator> s_factory;
  };

  template <class Derived>
  class tCompareBase : public kCompareOperator {
   public:
    static kCompareOperator* create(kABCHeap& heap) { return new (heap) Derived(); }
    kCompareOperator* clone() const override { return new (kMemorySystem::whatHeap(this)) Derived(); }
  };

  class EQ : public tCompareBase<EQ> {
   public:
    bool compare(const T& a, const T& b) const override { return a == b; }
  };
  class NEQ : public tCompareBase<NEQ> {
   public:
    bool compare(const T& a, const T& b) const override { return a != b; }
  };
  class GT : public tCompareBase<GT> {
   public:
    bool compare(const T& a, const T& b) const override {
      if constexpr (std::is_same_v<T, kToken>) return b < a;
      else return a > b;
    }
  };
  class GTE : public tCompareBase<GTE> {
   public:
    bool compare(const T& a, const T& b) const override {
      if constexpr (std::is_same_v<T, kToken>) return !(a < b);
      else return a >= b;
    }
  };
  class LT : public tCompareBase<LT> {
   public:
    bool compare(const T& a, const T& b) const override { return a < b; }
  };
  class LTE : public tCompareBase<LTE> {
   public:
    bool compare(const T& a, const T& b) const override {
      if constexpr (std::is_same_v<T, kToken>) return !(b < a);
      else return a <= b;
    }
  };
};

template <class T>
void ktExpressionType<T>::kCompareOperator::registerCreators() {
  typedef kStateSystemTokens S;
  s_factory.reg(S::EQ_STRING, &EQ::create);
  s_factory.reg(S::NE_STRING, &NEQ::create);
  if constexpr (!std::is_same_v<T, bool>) {
    s_factory.reg(S::GT_STRING, &GT::create);
    s_factory.reg(S::GTE_STRING, &GTE::create);
    s_factory.reg(S::LT_STRING, &LT::create);
    s_factory.reg(S::LTE_STRING, &LTE::create);
  }
}

template <class T>
typename ktExpressionType<T>::kExpression* ktExpressionType<T>::kExpression::parseLiteral(kLexer& lexer,
                                                                                          kRuleOfficer& officer,
                                                                                          kABCHeap& heap) {
  bool matched = false;
  T value = T();
  if constexpr (std::is_same_v<T, s32>) {
    matched = lexer.checkToken(kExpressionLexer::INT_EXP);
    if (matched) {
      const kString text = lexer.getLastMatch();
      value = text.isEmpty() ? 0 : kTextNumber::toLong(text.str());
    }
  } else if constexpr (std::is_same_v<T, float>) {
    matched = lexer.checkToken(kExpressionLexer::FLOAT_EXP);
    if (matched) {
      const kString text = lexer.getLastMatch();
      value = text.isEmpty() ? 0.0f : kTextNumber::toFloat(text.str());
    }
  } else if constexpr (std::is_same_v<T, kToken>) {
    matched = lexer.checkToken(kExpressionLexer::STRING_EXP);
    if (matched) {
      const kString text = lexer.getLastMatch();
      // The pattern takes both quotes, so the text has at least two characters.
      value = text.length() >= 2 ? kToken(text.substr(1, text.length() - 2)) : kToken();
    }
  } else {
    matched = lexer.checkToken(kExpressionLexer::BOOL_EXP);
    if (matched) value = kToken(lexer.getLastMatch()) == kStateSystemTokens::trueStr;
  }
  if (!matched) {
    officer.addErrorOutput(kExpressionText::CONSTANT_MISMATCH);
    return nullptr;
  }
  kConstant* constant = new (heap) kConstant(value);
  if (constant == nullptr) officer.addErrorOutput(kExpressionText::NO_MEMORY);
  return constant;
}

template <class T>
typename ktExpressionType<T>::kExpression* ktExpressionType<T>::kExpression::parse(const kiStateEngineCommonData& data,
                                                                                   kLexer& lexer,
                                                                                   kRuleOfficer& officer,
                                                                                   kABCHeap& heap) {
  return parseNested(data, lexer, officer, heap, 0);
}

template <class T>
typename ktExpressionType<T>::kExpression* ktExpressionType<T>::kExpression::parseNested(
    const kiStateEngineCommonData& data, kLexer& lexer, kRuleOfficer& officer, kABCHeap& heap, s32 depth) {
  if constexpr (std::is_same_v<T, bool>) {
    if (lexer.checkToken(kExpressionLexer::BRACKET_OPEN_EXP)) {
      officer.addErrorOutput(kExpressionText::BOOL_OPERATOR);
      return nullptr;
    }
  } else {
    if (lexer.checkToken(kExpressionLexer::BRACKET_OPEN_EXP)) {
      if (depth >= kExpressionText::MAX_BRACKET_DEPTH) {
        officer.addErrorOutput(kExpressionText::TOO_DEEP);
        return nullptr;
      }
      kExpression* left = parseNested(data, lexer, officer, heap, depth + 1);
      if (left == nullptr) return nullptr;
      if (!lexer.checkToken(kExpressionLexer::PLUS_EXP)) {
        officer.addErrorOutput(kExpressionText::OPERATOR_EXPECTED);
        delete left;
        return nullptr;
      }
      kAddOperator* add = new (heap) kAddOperator();
      if (add == nullptr) {
        officer.addErrorOutput(kExpressionText::NO_MEMORY);
        delete left;
        return nullptr;
      }
      kExpression* right = parseNested(data, lexer, officer, heap, depth + 1);
      if (right == nullptr) {
        delete left;
        delete add;
        return nullptr;
      }
      add->setOperands(left, right);
      if (lexer.checkToken(kExpressionLexer::BRACKET_CLOSE_EXP)) return add;
      officer.addErrorOutput(kExpressionText::EXPRESSION_FORM);
      officer.addErrorOutput(kExpressionText::CLOSE_BRACKET_EXPECTED);
      delete add;
      return nullptr;
    }
  }
  // A bool literal here is a literal even where a name could be read (trueCount reads as
  // true); otherwise a name is a variable.
  if (lexer.peekToken(kExpressionLexer::BOOL_EXP) || !lexer.checkToken(kExpressionLexer::NAME_EXP))
    return parseLiteral(lexer, officer, heap);
  kVariable* variable = new (heap) kVariable();
  if (variable == nullptr) {
    officer.addErrorOutput(kExpressionText::NO_MEMORY);
    return nullptr;
  }
  if (!variable->parse(lexer.getLastMatch(), data, lexer, officer)) {
    delete variable;
    return nullptr;
  }
  return variable;
}
