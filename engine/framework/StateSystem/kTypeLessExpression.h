#pragma once
// The base of every node of a parsed expression, whatever its value type. Message
// parameters are held this way: each appends its value, typed, to an argument list.
#include "engine/core/MemorySystem/kObject.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"

class kLexer;
class kRuleOfficer;
class kStateEngineWorkingData;
class kiStateEngineCommonData;

class kTypeLessExpression : public kObject {
 public:
  virtual ~kTypeLessExpression() {}
  // A deep copy on the heap that holds this node; null when memory ran out.
  virtual kTypeLessExpression* clone() const = 0;
  // Evaluates for the owner and appends exactly one argument of the node's type.
  virtual void addToParams(kMessageVariantArray& args, const kStateEngineWorkingData& wd) const = 0;

  // A type word ("int", "float", "string", "bool") and an expression of that type; null
  // after a report to the officer.
  static kTypeLessExpression* parse(const kiStateEngineCommonData& data, kLexer& lexer, kRuleOfficer& officer,
                                    kABCHeap& heap);
  // Fills the comparison-operator tables of the four value types.
  static void registerCreators();
};
