#pragma once
// One comparison of an ifVariable condition: a declared variable, an operator and an
// expression of the variable's type.
#include "engine/core/Foundation/kString.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/framework/StateSystem/kiStateEngineCommonData.h"
#include "engine/framework/StateSystem/ktFactory.h"

class kLexer;
class kRuleOfficer;
class kStateEngineWorkingData;

class kCompareCondition : public kObject {
 public:
  virtual ~kCompareCondition() {}
  virtual kCompareCondition* clone() const = 0;
  // The operator and the expression after the variable's name.
  virtual bool parse(const kString& variableName, const kiStateEngineCommonData& data, kLexer& lexer,
                     kRuleOfficer& officer) = 0;
  virtual bool evaluate(const kStateEngineWorkingData& wd) const = 0;


  static ktFactory<kiStateEngineCommonData::keValueDataTypes, kCompareCondition> s_factory;
};
