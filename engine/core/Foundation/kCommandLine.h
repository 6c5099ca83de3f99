#pragma once
// The program's arguments, kept for the whole run, as strings and as a C-style table.
#include "engine/core/Foundation/kString.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class kCommandLine {
 public:
  static kCommandLine s_mainCommandLine;

  kCommandLine();
  ~kCommandLine();
  kCommandLine(const kCommandLine&) = delete;
  kCommandLine& operator=(const kCommandLine&) = delete;

  // Replaces the arguments with copies of the given ones (called once by program start).
  void setMainArgs(const ktArray<kString>& args);

  const ktArray<kString>& getArgs() const { return m_args; }
  s32 getArgCount() const { return m_argc; }
  // One text per argument (an argument without text gives an empty text); null when there
  // are no arguments. The texts live until the next setMainArgs.
  const char* const* getArgv() const { return m_argv; }

 private:
  void release();

  ktArray<kString> m_args;
  const char** m_argv;
  s32 m_argc;
};
