#pragma once
// A loaded script: the table its top-level code ran in (its classes, functions, variables).
#include "engine/core/MemorySystem/kObject.h"
#include "engine/framework/ScriptSystem/SquirrelObject.h"

class kScript : public kObject {
public:
  explicit kScript(const SquirrelObject& table) : m_table(table) {}
  SquirrelObject& getTable() { return m_table; }
  const SquirrelObject& getTable() const { return m_table; }

private:
  SquirrelObject m_table;
};
