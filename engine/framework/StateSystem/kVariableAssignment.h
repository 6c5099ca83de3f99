#pragma once
// One assignment of a setVariable action: a declared variable and an expression of its type.
#include "engine/core/Foundation/kString.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/framework/StateSystem/kiStateEngineCommonData.h"
#include "engine/framework/StateSystem/ktFactory.h"

class kLexer;
class kRuleOfficer;
class kStateEngineWorkingData;

class kVariableAssignment : public kObject {
 public:
  virtual ~kVariableAssignment() {}
  virtual kVariableAssignment* clone() const = 0;
  // The "=" and the value expression after the variable's name.
  virtual bool parse(const kString& variableName, const kiStateEngineCommonData& data, kLexer& lexer,
                     kRuleOfficer& officer) = 0;
  virtual void execute(kStateEngineWorkingData& wd) const = 0;


  static ktFactory<kiStateEngineCommonData::keValueDataTypes, kVariableAssignment> s_factory;

  // Lexer ids of the separator and the assignment sign, beside the expression tokens.
  static const s32 SEPARATOR_ID;
  static const s32 ASSIGNMENT_ID;
};
