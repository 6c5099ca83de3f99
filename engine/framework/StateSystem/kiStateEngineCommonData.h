#pragma once
// The read-only face of a loaded state-machine definition that the item and expression
// parsers query while the definition loads.
#include "engine/core/Foundation/kToken.h"

class kiStateEngineCommonData {
 public:
  enum keValueDataTypes {
    TYPE_INT = 0,
    TYPE_FLOAT = 1,
    TYPE_STRING = 2,
    TYPE_BOOL = 3,
    TYPE_UNDECLARED = 4,
  };

  virtual bool stateExists(const kToken& name) const = 0;
  virtual keValueDataTypes getVariableDatatype(const kToken& name) const = 0;
  virtual bool variableHasInternalReadPermission(const kToken& name) const = 0;
  virtual bool variableHasInternalWritePermission(const kToken& name) const = 0;

 protected:
  ~kiStateEngineCommonData() {}
};
