#include <cstdlib>
#include <string>

#include "engine/core/Application/kApplication.h"
#include "engine/core/Foundation/kCommandLine.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "main/aSampleLevelState.h"
#include "main/hostSettings.h"
#include "platform/os/os.h"

namespace {
// Exit status of a run whose host set-up failed (the game's own quitting gives its own).
constexpr int kHostSetupFailed = 2;
}  // namespace

// Program entry: the host settings come from the environment and are checked first; the
// arguments become strings, are published to the command line and go to the game's
// application factory, whose result is the exit status.
int main(int argc, char** argv) {
  hostSettings settings;
  std::string error;
  if (!readHostSettings([](const char* name) -> const char* { return std::getenv(name); }, settings, error) || !applyHostSettings(settings, error)) {
    OSReport("quorvel: %s\n", error.c_str());
    return kHostSetupFailed;
  }
  registerSampleClasses();
  ktArray<kString> args;
  for (int i = 0; i < argc; ++i) args.add(kString(argv[i]));
  kCommandLine::s_mainCommandLine.setMainArgs(args);
  const s32 status = kApplicationCreate(args);
  OSReport("quorvel: %u frames run; exit status %d\n", OSHostGetFrameCount(), static_cast<int>(status));
  return status;
}
