// The expression language: parsing typed and typeless expressions, their values and types,
// what stays in the text, the exact reports, comparison operators and message parameters.
#include <cmath>
#include <limits>

#include "engine/framework/DDFSystem/kLexer.h"
#include "engine/framework/StateSystem/kExpressionLexer.h"
#include "engine/framework/StateSystem/kStateSystemTokens.h"
#include "engine/framework/StateSystem/ktExpressionType.h"
#include "tests/engine/framework/StateSystem/StateTestSupport.h"

namespace {

using statetest::str;
using statetest::TestVariables;
typedef kiStateEngineCommonData D;

const TestVariables& variables() {
  static const TestVariables table({{"a", D::TYPE_INT, true},
                                    {"b", D::TYPE_INT, true},
                                    {"big", D::TYPE_INT, true},
                                    {"hidden", D::TYPE_INT, false},
                                    {"f", D::TYPE_FLOAT, true},
                                    {"s", D::TYPE_STRING, true},
                                    {"flag", D::TYPE_BOOL, true},
                                    {"trueCount", D::TYPE_INT, true},
                                    {"speed", D::TYPE_FLOAT, true},
                                    {"missing", D::TYPE_INT, true}});
  return table;
}

// Working data holding every declared variable except "missing".
class Values {
 public:
  Values() : data(owner) {
    typedef kStateEngineWorkingData W;
    data.createIntValue(kToken("a"), W::PERMISSION_ALL, W::PERMISSION_ALL, 2);
    data.createIntValue(kToken("b"), W::PERMISSION_ALL, W::PERMISSION_ALL, 3);
    data.createIntValue(kToken("big"), W::PERMISSION_ALL, W::PERMISSION_ALL, 2147483647);
    data.createIntValue(kToken("hidden"), W::PERMISSION_NONE, W::PERMISSION_ALL, 9);
    data.createIntValue(kToken("trueCount"), W::PERMISSION_ALL, W::PERMISSION_ALL, 4);
    data.createFloatValue(kToken("f"), W::PERMISSION_ALL, W::PERMISSION_ALL, 1.5f);
    data.createFloatValue(kToken("speed"), W::PERMISSION_ALL, W::PERMISSION_ALL, 2.0f);
    data.createStringValue(kToken("s"), W::PERMISSION_ALL, W::PERMISSION_ALL, kString("hi"));
    data.createBoolValue(kToken("flag"), W::PERMISSION_ALL, W::PERMISSION_ALL, true);
  }
  statetest::RecordingOwner owner;
  kStateEngineWorkingData data;
};

// The text the lexer has not taken yet.
std::string rest(kLexer& lexer) {
  if (lexer.isFinished()) return "";
  lexer.checkToken(kExpressionLexer::ALL_CHARS_EXP);
  return str(lexer.getLastMatch());
}

std::string valueText(s32 v) { return std::to_string(v); }
std::string valueText(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(v));
  return buffer;
}
std::string valueText(const kToken& v) { return std::string("'") + v.str() + "'"; }
std::string valueText(bool v) { return v ? "true" : "false"; }

struct tOutcome {
  bool ok;
  std::string value;   // the evaluated value, when ok
  std::string left;    // text left after parsing
  std::string report;  // the officer's report
};

template <class T>
tOutcome parseTyped(const char* text) {
  statetest::registerCreators();
  kLexer lexer;
  kExpressionLexer::registerTokens(lexer);
  lexer.loadString(kString(text));
  kRuleOfficer officer;
  tOutcome outcome;
  typename ktExpressionType<T>::kExpression* expression =
      ktExpressionType<T>::kExpression::parse(variables(), lexer, officer, kMemorySystem::getDefaultHeap());
  outcome.ok = expression != nullptr;
  outcome.left = rest(lexer);
  outcome.report = str(officer.getErrorOutput());
  if (expression != nullptr) {
    Values values;
    T value = T();
    expression->evaluate(values.data, value);
    outcome.value = valueText(value);
    // A clone evaluates the same.
    typename ktExpressionType<T>::kExpression* copy = expression->clone();
    T copied = T();
    copy->evaluate(values.data, copied);
    EXPECT_EQ(valueText(copied), outcome.value) << text;
    delete copy;
    delete expression;
  }
  return outcome;
}

const char* const kCloseBracketPair =
    "Error - close bracket expected. Either you omitted it, or you made the expression too long. An expression must be "
    "of this form: \n[Variable or Constant or Bracketed Expression] [Binary Operator] [Variable or Constant or "
    "Bracketed Expression]\n";
const char* const kOperatorExpected =
    "Error - binary operator expected. Valid operators are + and -. If you don't plan on using an expression, then "
    "remove the curly brackets.\n";
const char* const kConstantError = "Error in constant value. Data type does not match that of variable.\n";
const char* const kBoolOperator =
    "Error - kBool type does not support binary operators. If you don't plan on using an expression, then remove the "
    "curly brackets.\n";

struct tCase {
  char type;  // i, f, s, b
  const char* text;
  bool ok;
  const char* value;
  const char* left;
  const char* report;
};

const tCase kCases[] = {
    // int
    {'i', "(a + b)", true, "5", "", ""},
    {'i', "((a + b) + 10)", true, "15", "", ""},
    {'i', "(10 + (a + b))", true, "15", "", ""},
    {'i', "(a + b + 1)", false, "", "+ 1)", kCloseBracketPair},
    {'i', "(a)", false, "", ")", kOperatorExpected},
    {'i', "(a - b)", false, "", "- b)", kOperatorExpected},
    {'i', "-12", true, "-12", "", ""},
    {'i', "12abc", true, "12", "abc", ""},
    {'i', "(1-2)", false, "", ")", kOperatorExpected},
    {'i', "true", true, "0", "true", ""},
    {'i', "trueCount", true, "0", "trueCount", ""},
    {'i', "1.5", true, "1", ".5", ""},
    {'i', "a + b", true, "2", "+ b", ""},
    {'i', "(big + 1)", true, "-2147483648", "", ""},
    {'i', "99999999999", true, "2147483647", "", ""},
    {'i', "-99999999999", true, "-2147483648", "", ""},
    {'i', "", false, "", "", kConstantError},
    {'i', "missing", true, "0", "", ""},
    {'i', "(missing + 7)", true, "7", "", ""},
    {'i', "undeclared", false, "", "",
     "Error in variable named 'undeclared' - variable is either the wrong data type, or doesn't exist in the state "
     "engine at all.\n"},
    {'i', "f", false, "", "",
     "Error in variable named 'f' - variable is either the wrong data type, or doesn't exist in the state engine at "
     "all.\n"},
    {'i', "hidden", false, "", "",
     "Error in variable 'hidden' - the state engine does not have read permission for that variable. Please change "
     "this variables internal permission to read or all, or remove it from the expression.\n"},
    {'i', "(a + undeclared)", false, "", ")",
     "Error in variable named 'undeclared' - variable is either the wrong data type, or doesn't exist in the state "
     "engine at all.\n"},
    // float
    {'f', "1.5.2", true, "1.5", "", ""},
    {'f', ".", true, "0", "", ""},
    {'f', "5", true, "5", "", ""},
    {'f', "true", true, "0", "true", ""},
    {'f', "(f + 0.25)", true, "1.75", "", ""},
    {'f', "(speed + (f + 1))", true, "4.5", "", ""},
    {'f', "1" "00000000000000000000000000000000000000000000000", true, "inf", "", ""},
    // string
    {'s', "'hello world'", true, "'hello world'", "", ""},
    {'s', "('ab' + 'cd')", true, "'abcd'", "", ""},
    // The pattern's repeat stops at the first quote it could end on, so '' is no literal.
    {'s', "(s + '')", false, "", "'')", kConstantError},
    {'s', "s", true, "'hi'", "", ""},
    {'s', "true", false, "", "true", kConstantError},
    {'s', "trueCount", false, "", "trueCount", kConstantError},
    {'s', "hello", false, "", "",
     "Error in variable named 'hello' - variable is either the wrong data type, or doesn't exist in the state engine "
     "at all.\n"},
    // bool
    {'b', "true", true, "true", "", ""},
    {'b', "false", true, "false", "", ""},
    {'b', "flag", true, "true", "", ""},
    {'b', "trueCount", true, "true", "Count", ""},
    {'b', "(x + y)", false, "", "x + y)", kBoolOperator},
    {'b', "maybe", false, "", "",
     "Error in variable named 'maybe' - variable is either the wrong data type, or doesn't exist in the state engine "
     "at all.\n"},
};

TEST(Expressions, TableOfTypedExpressions) {
  for (const tCase& c : kCases) {
    tOutcome outcome;
    switch (c.type) {
      case 'i': outcome = parseTyped<s32>(c.text); break;
      case 'f': outcome = parseTyped<float>(c.text); break;
      case 's': outcome = parseTyped<kToken>(c.text); break;
      default: outcome = parseTyped<bool>(c.text); break;
    }
    EXPECT_EQ(outcome.ok, c.ok) << c.type << " " << c.text;
    if (c.ok) {
      EXPECT_EQ(outcome.value, c.value) << c.type << " " << c.text;
    }
    EXPECT_EQ(outcome.left, c.left) << c.type << " " << c.text;
    EXPECT_EQ(outcome.report, c.report) << c.type << " " << c.text;
  }
}

TEST(Expressions, DeepBracketsAreRefusedWithoutExhaustingTheStack) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "(";
  tOutcome outcome = parseTyped<s32>(text.c_str());
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.report,
            "Error - brackets nested too deeply. An expression may hold at most 64 levels of brackets.\n");
  // 64 levels are fine.
  std::string nested = "1";
  for (int i = 0; i < 64; ++i) nested = "(" + nested + " + 1)";
  outcome = parseTyped<s32>(nested.c_str());
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value, "65");
}

// Typeless expressions: a type word and an expression; the argument they append.
struct tTypelessCase {
  const char* text;
  const char* argument;  // as the recording owner prints it, empty on failure
  const char* report;
};

TEST(Expressions, TypelessExpressionsAppendOneTypedArgument) {
  statetest::registerCreators();
  const tTypelessCase cases[] = {
      {"int 5", "5", ""},
      {"float (speed + 0.5)", "2.5f", ""},
      {"string 'jump'", "'jump'", ""},
      {"bool flag", "true", ""},
      {"int missing", "0", ""},
      {"integer 5", "", "Data type integer is not recognized.\n"},
      {"5 and more", "", "Expected a data type, but could not pass the string from 5 and more.\n"},
  };
  for (const tTypelessCase& c : cases) {
    kLexer lexer;
    kExpressionLexer::registerTokens(lexer);
    lexer.loadString(kString(c.text));
    kRuleOfficer officer;
    kTypeLessExpression* expression =
        kTypeLessExpression::parse(variables(), lexer, officer, kMemorySystem::getDefaultHeap());
    EXPECT_EQ(str(officer.getErrorOutput()), c.report) << c.text;
    if (*c.argument == '\0') {
      EXPECT_EQ(expression, nullptr) << c.text;
      continue;
    }
    ASSERT_NE(expression, nullptr) << c.text;
    Values values;
    kMessageVariantArray args(s32(7));
    expression->addToParams(args, values.data);
    ASSERT_EQ(args.getCount(), 2) << c.text;
    EXPECT_EQ(statetest::argumentText(args[0]), "7");
    EXPECT_EQ(statetest::argumentText(args[1]), c.argument) << c.text;
    delete expression;
  }
}

TEST(Expressions, TypelessAtTheEndQuotesTheLastMatch) {
  statetest::registerCreators();
  kLexer lexer;
  kExpressionLexer::registerTokens(lexer);
  lexer.loadString(kString("int 1,"));
  kRuleOfficer officer;
  kTypeLessExpression* first = kTypeLessExpression::parse(variables(), lexer, officer, kMemorySystem::getDefaultHeap());
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(lexer.checkToken(kExpressionLexer::COMMA_EXP));
  EXPECT_EQ(kTypeLessExpression::parse(variables(), lexer, officer, kMemorySystem::getDefaultHeap()), nullptr);
  // Nothing is left to take: the message quotes the last text the lexer matched.
  EXPECT_EQ(str(officer.getErrorOutput()), "Expected a data type, but could not pass the string from ,.\n");
  delete first;
}

TEST(Expressions, ParametersArriveInOrderWithTheirKinds) {
  statetest::registerCreators();
  kLexer lexer;
  kExpressionLexer::registerTokens(lexer);
  lexer.loadString(kString("int 1 string 'a' bool true"));
  kRuleOfficer officer;
  Values values;
  kMessageVariantArray args;
  for (int i = 0; i < 3; ++i) {
    kTypeLessExpression* e = kTypeLessExpression::parse(variables(), lexer, officer, kMemorySystem::getDefaultHeap());
    ASSERT_NE(e, nullptr);
    e->addToParams(args, values.data);
    delete e;
  }
  ASSERT_EQ(args.getCount(), 3);
  EXPECT_TRUE(args[0].isType<s32>());
  EXPECT_TRUE(args[1].isType<kToken>());
  EXPECT_TRUE(args[2].isType<bool>());
  EXPECT_EQ(args[0].getTypeIndex(), 0);
  EXPECT_EQ(args[1].getTypeIndex(), 3);
  EXPECT_EQ(args[2].getTypeIndex(), 2);
}

// Operator texts and the class each gives for each type: '-' means none.
template <class T>
std::string operatorFor(const char* text) {
  kLexer lexer;
  kExpressionLexer::registerTokens(lexer);
  lexer.loadString(kString(text));
  kRuleOfficer officer;
  typename ktExpressionType<T>::kCompareOperator* op =
      ktExpressionType<T>::kCompareOperator::parse(lexer, officer, kMemorySystem::getDefaultHeap());
  EXPECT_EQ(str(officer.getErrorOutput()), "");
  if (op == nullptr) return "-";
  std::string name = "?";
  typedef ktExpressionType<T> E;
  if (dynamic_cast<typename E::EQ*>(op)) name = "EQ";
  else if (dynamic_cast<typename E::NEQ*>(op)) name = "NEQ";
  else if (dynamic_cast<typename E::GT*>(op)) name = "GT";
  else if (dynamic_cast<typename E::GTE*>(op)) name = "GTE";
  else if (dynamic_cast<typename E::LT*>(op)) name = "LT";
  else if (dynamic_cast<typename E::LTE*>(op)) name = "LTE";
  delete op;
  return name;
}

TEST(Expressions, ComparisonOperatorsByTextAndType) {
  statetest::registerCreators();
  struct tRow {
    const char* text;
    const char* numeric;  // long, float and token
    const char* boolean;
  } rows[] = {
      {"==", "EQ", "EQ"}, {"!=", "NEQ", "NEQ"}, {">", "GT", "-"},   {">=", "GTE", "-"}, {"<", "LT", "-"},
      {"<=", "LTE", "-"}, {"=>", "-", "-"},     {"<>", "-", "-"},   {"", "-", "-"},     {" 5", "-", "-"},
  };
  for (const tRow& row : rows) {
    EXPECT_EQ(operatorFor<s32>(row.text), row.numeric) << row.text;
    EXPECT_EQ(operatorFor<float>(row.text), row.numeric) << row.text;
    EXPECT_EQ(operatorFor<kToken>(row.text), row.numeric) << row.text;
    EXPECT_EQ(operatorFor<bool>(row.text), row.boolean) << row.text;
  }
}

TEST(Expressions, RegisteringTwiceKeepsOneEntryPerOperator) {
  statetest::registerCreators();
  kTypeLessExpression::registerCreators();
  EXPECT_EQ(ktExpressionType<s32>::kCompareOperator::s_factory.getCount(), 6);
  EXPECT_EQ(ktExpressionType<float>::kCompareOperator::s_factory.getCount(), 6);
  EXPECT_EQ(ktExpressionType<kToken>::kCompareOperator::s_factory.getCount(), 6);
  EXPECT_EQ(ktExpressionType<bool>::kCompareOperator::s_factory.getCount(), 2);
  // Sorted in token order, so bisection finds every key.
  const auto& table = ktExpressionType<s32>::kCompareOperator::s_factory;
  for (s32 i = 1; i < table.getCount(); ++i) EXPECT_TRUE(table.getAt(i - 1).key() < table.getAt(i).key());
}

template <class T>
bool compareWith(const char* op, const T& a, const T& b) {
  kLexer lexer;
  kExpressionLexer::registerTokens(lexer);
  lexer.loadString(kString(op));
  kRuleOfficer officer;
  auto* compare = ktExpressionType<T>::kCompareOperator::parse(lexer, officer, kMemorySystem::getDefaultHeap());
  EXPECT_NE(compare, nullptr) << op;
  if (compare == nullptr) return false;
  auto* copy = compare->clone();
  const bool result = compare->compare(a, b);
  EXPECT_EQ(copy->compare(a, b), result);
  delete copy;
  delete compare;
  return result;
}

TEST(Expressions, ComparisonResults) {
  statetest::registerCreators();
  EXPECT_TRUE(compareWith<s32>("<", -5, 3));
  EXPECT_FALSE(compareWith<s32>(">", -5, 3));
  EXPECT_TRUE(compareWith<s32>(">=", 3, 3));
  EXPECT_TRUE(compareWith<s32>("<=", 3, 3));
  EXPECT_TRUE(compareWith<s32>("!=", 3, 4));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const char* op : {"==", ">", ">=", "<", "<="}) EXPECT_FALSE(compareWith<float>(op, nan, 1.0f)) << op;
  EXPECT_TRUE(compareWith<float>("!=", nan, 1.0f));
  EXPECT_TRUE(compareWith<float>("!=", nan, nan));
  EXPECT_TRUE(compareWith<bool>("==", true, true));
  EXPECT_TRUE(compareWith<bool>("!=", true, false));
  // Tokens order byte-wise: upper case first, the empty token below all, a prefix first.
  EXPECT_TRUE(compareWith<kToken>("<", kToken("B"), kToken("a")));
  EXPECT_TRUE(compareWith<kToken>("<", kToken(), kToken("a")));
  EXPECT_TRUE(compareWith<kToken>("<", kToken("ab"), kToken("abc")));
  EXPECT_FALSE(compareWith<kToken>("<", kToken("ab"), kToken("ab")));
  EXPECT_TRUE(compareWith<kToken>("<=", kToken("ab"), kToken("ab")));
  EXPECT_TRUE(compareWith<kToken>(">=", kToken("ab"), kToken("ab")));
  EXPECT_TRUE(compareWith<kToken>(">", kToken("abc"), kToken("ab")));
  EXPECT_TRUE(compareWith<kToken>("==", kToken("ab"), kToken(kString("ab"))));
  EXPECT_TRUE(compareWith<kToken>("!=", kToken("ab"), kToken("AB")));
}

TEST(Expressions, CommonTokens) {
  EXPECT_EQ(kStateSystemTokens::NONE, kToken());
  EXPECT_EQ(kStateSystemTokens::NONE, kToken(""));
  EXPECT_EQ(kStateSystemTokens::_STATE_ENTERED, kToken(kString("_STATE_ENTERED")));
  EXPECT_STREQ(kStateSystemTokens::stringExp.str(), "'(\\w|\\p|\\s)*'");
  EXPECT_STREQ(kStateSystemTokens::nameExp.str(), "[\\a|_][\\w|_]*");
  // As lexer patterns, >= takes only its two characters and < leaves the = of <=.
  kLexer lexer;
  kExpressionLexer::registerTokens(lexer);
  lexer.loadString(kString("<= >"));
  EXPECT_FALSE(lexer.checkToken(kExpressionLexer::GTE_EXP));
  EXPECT_TRUE(lexer.checkToken(kExpressionLexer::LT_EXP));
  EXPECT_EQ(str(lexer.getLastMatch()), "<");
  EXPECT_FALSE(lexer.checkToken(kExpressionLexer::GTE_EXP));
  lexer.loadString(kString(">=="));
  EXPECT_TRUE(lexer.checkToken(kExpressionLexer::GTE_EXP));
  EXPECT_EQ(str(lexer.getLastMatch()), ">=");
  EXPECT_EQ(rest(lexer), "=");
}

}  // namespace
