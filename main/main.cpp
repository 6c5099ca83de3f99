#include "engine/core/Application/kApplication.h"
#include "engine/core/Foundation/kCommandLine.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/StandardLibrary/ktArray.h"

// Program entry: the arguments become strings, are published to the command line and go
// to the game's application factory, whose result is the exit status. Host settings (disc
// root, save root, frame limit) come from the environment, not from the arguments.
int main(int argc, char** argv) {
  ktArray<kString> args;
  for (int i = 0; i < argc; ++i) args.add(kString(argv[i]));
  kCommandLine::s_mainCommandLine.setMainArgs(args);
  return kApplicationCreate(args);
}
