#pragma once
// The static host of the main VM: opens and closes it, compiles and runs text, makes tables,
// arrays and native functions.
#include "engine/framework/ScriptSystem/SquirrelObject.h"
#include "platform/types.h"
#include "squirrel.h"

class SquirrelVM {
public:
  static constexpr s32 MAIN_STACK_SIZE = 512;
  static constexpr s32 PRINT_BUFFER_SIZE = 2048;
  static constexpr s32 PARAM_MASK_SIZE = 64;

  static void Init();
  static void Shutdown();
  static bool IsOpen() { return _VM != nullptr; }
  // Raised by every Init: handles of an earlier run are stale.
  static u32 GetGeneration() { return s_generation; }

  static SquirrelObject CompileBuffer(const char* text, const char* sourceName);
  static SquirrelObject RunScript(const SquirrelObject& closure, SquirrelObject* table = nullptr);
  static SquirrelObject CreateTable();
  static SquirrelObject CreateArray(s32 size);
  static SquirrelObject& GetRootTable() { return *_root; }
  // Adds a native closure to the table or class on top of the main VM's stack.
  static SquirrelObject CreateFunction(SQFUNCTION function, const char* name, const char* typeMask);
  static SquirrelObject CreateFunction(SquirrelObject& target, SQFUNCTION function, const char* name,
                                       const char* typeMask);
  // The print hook: formats into a bounded scratch buffer and drops the text.
  static void PrintFunc(HSQUIRRELVM v, const SQChar* format, ...);
  // The latest text the print hook received (kept for diagnostics; never shown to players).
  static const char* GetLastPrinted();

  static HSQUIRRELVM _VM;
  static SquirrelObject* _root;

private:
  static u32 s_generation;
};
