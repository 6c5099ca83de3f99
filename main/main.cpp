#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Application/kApplication.h"
#include "engine/core/Foundation/kCommandLine.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiGroup.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/VideoSystem/THPSimplePlayer.h"
#include "engine/core/VideoSystem/kVideoSystem.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/ControllerSystem/aInputTokens.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameEngine/aGameState.h"
#include "game/PlayStates/aLevelLoadState.h"
#include "game/PlayStates/aPlayState.h"
#include "game/Presentations/aBasePresentation.h"
#include "main/aSampleClasses.h"
#include "main/aSampleFlight.h"
#include "main/aSampleGui.h"
#include "main/aSampleText.h"
#include "main/hostSettings.h"
#include "platform/ai/ai.h"
#include "platform/gx/gx.h"
#include "platform/kpad/kpad.h"
#include "platform/vi/vi.h"
#include "main/aSampleSound.h"
#include "platform/os/os.h"
#include "platform/window/window.h"

namespace {
// Exit status of a run whose host set-up failed (the game's own quitting gives its own).
constexpr int kHostSetupFailed = 2;

// Whether the last state to take focus was the level load state.
bool g_loadStateFocused = false;

// One line per push and focus of the game-state stack: "stack: push aFMVState (Intro)". A play
// state taking focus from the load state begins level play, which input scripts time from.
void reportStack(const char* what, const aGameState& state, void*) {
  reportSoundBanks();
  if (std::strcmp(what, "focus") == 0) {
    if (g_loadStateFocused && state.typeinfo().isKindOf(aPlayState::s_typeinfo)) KPADHostMarkLevelStart();
    g_loadStateFocused = state.typeinfo().isKindOf(aLevelLoadState::s_typeinfo);
  }
  const kToken& name = state.getName();
  if (name.isEmpty()) {
    OSReport("stack: %s %s\n", what, state.typeinfo().name);
  } else {
    OSReport("stack: %s %s (%s)\n", what, state.typeinfo().name, name.str());
  }
}

// One line per new choice of mapping block: "controls: port 0 uses the WiiRemote WiiNunchuk block".
void reportControls(s32 slot, bool selected, u32 devices, void*) {
  if (!selected) {
    OSReport("controls: port %d has no mapping block\n", static_cast<int>(slot));
    return;
  }
  std::string names;
  if (devices & aInputTokens::DEVICE_WII_REMOTE) names += " WiiRemote";
  if (devices & aInputTokens::DEVICE_WII_NUNCHUK) names += " WiiNunchuk";
  OSReport("controls: port %d uses the%s block\n", static_cast<int>(slot), names.c_str());
}
// One line per event a screen's owner (or another listener) hears from it:
// "heard: presentation musicChangedEvent music=0.60".
void reportHeardEvent(const aBasePresentation& screen, const kGuiEvent& event, void*) {
  OSReport("heard: %s %s%s\n", screen.getName().str(), event.getName().str(), sampleEventArguments(event).c_str());
}

// One line per event an owner fires into a screen: "screen: loadScreen loadEvent value=0.5",
// unless it repeats what was printed for it (sampleScreenTrace); the pointer cursor's, fired
// every tick, are left out (but serve to poll the sound banks).
void reportScreenEvent(const aBasePresentation& screen, const kGuiEvent& event, void*) {
  static sampleScreenTrace trace;
  reportSoundBanks();
  if (event.getName() == kGuiCursorEvent::name()) return;
  const std::string text = sampleEventArguments(event);
  if (!trace.shouldPrint(screen.getName().str(), event.getName().str(), text, OSHostGetFrameCount())) return;
  OSReport("screen: %s %s%s\n", screen.getName().str(), event.getName().str(), text.c_str());
}

// One line per slide that starts taking input, the menu page it shows opened:
// "screen: page optionsSlide opens".
void reportPageOpened(const kGuiSlide& slide, void*) { OSReport("screen: page %s opens\n", slide.getName().str()); }

// The movie player's first and last frames, polled after every retrace while the video system
// plays a movie, with the retrace (the frame pictures' numbering) and the run's frame (the
// sound trace's) that showed them: "movie: frame 0 of 30 at retrace 812, frame 808".
void reportMovieFrames(u32 retrace) {
  static s32 first = -1;
  static s32 last = -1;
  static u32 lastRetrace = 0;
  static u32 lastFrame = 0;
  const bool playing = kVideoSystem::get() != nullptr && THPSimpleHostIsOpen();
  const s32 frame = playing ? THPSimpleHostDecodedFrame() : -1;
  if (frame >= 0) {
    if (first < 0) {
      first = frame;
      OSReport("movie: frame %d of %u at retrace %u, frame %u\n", static_cast<int>(frame), THPSimpleGetTotalFrame(),
               retrace, OSHostGetFrameCount());
    }
    last = frame;
    lastRetrace = retrace;
    lastFrame = OSHostGetFrameCount();
  } else if (!playing && first >= 0) {
    OSReport("movie: frame %d last, at retrace %u, frame %u\n", static_cast<int>(last), lastRetrace, lastFrame);
    first = last = -1;
  }
}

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
  if (!VIHostFrameDumpFromEnvironment()) return kHostSetupFailed;
  // A display and no QV_HEADLESS=1 (or QV_WINDOW=auto) open a window when one can be opened,
  // QV_WINDOW=1 must have one; a window runs until closed unless QV_FRAME_LIMIT says otherwise.
  eWindowHostMode windowMode = eWindowHostMode::Headless;
  if (!WindowHostModeFromEnvironment(windowMode, error)) {
    OSReport("quorvel: %s\n", error.c_str());
    return kHostSetupFailed;
  }
  if (windowMode != eWindowHostMode::Headless) {
    if (WindowHostOpen(error)) {
      if (!std::getenv("QV_FRAME_LIMIT")) OSHostSetFrameLimit(0);
    } else if (windowMode == eWindowHostMode::Required) {
      OSReport("quorvel: %s\n", error.c_str());
      return kHostSetupFailed;
    } else {
      OSReport("quorvel: %s; running headless\n", error.c_str());
    }
  }
  // SIGINT, SIGTERM and SIGHUP complete the audio file before they end the process, unless they
  // are ignored or the window took them (as a close: the power button, whose exit completes it
  // too).
  if (!settings.audioWav.empty()) AIHostFinishWavOnSignals();
  // Headless, only the frames written as pictures are drawn.
  if (!WindowHostIsOpen()) GXHostSetPixelFilter(&VIHostPictureKeptSoon);
  // The host window keeps the retrace hook for itself.
  if (!WindowHostIsOpen()) VIHostSetRetraceHook(&reportMovieFrames);
  registerSampleClasses();
  registerSampleFlight();
  aGameEngine::setReportHook(&reportStack, nullptr);
  aBasePresentation::setFireEventTrace(&reportScreenEvent, nullptr);
  aBasePresentation::setHeardEventTrace(&reportHeardEvent, nullptr);
  kGuiSlide::setOpenTrace(&reportPageOpened, nullptr);
  registerSampleScreens();
  aControllerSystem::setSelectionHook(&reportControls, nullptr);
  kSoundSystem::setRequestTrace(&reportSoundRequest, nullptr);
  ktArray<kString> args;
  for (int i = 0; i < argc; ++i) args.add(kString(argv[i]));
  kCommandLine::s_mainCommandLine.setMainArgs(args);
  const s32 status = kApplicationCreate(args);
  WindowHostClose();
  VIHostSetFrameDump(nullptr, 0);
  AIHostCloseWav();
  OSReport("quorvel: %u frames run; exit status %d\n", OSHostGetFrameCount(), static_cast<int>(status));
  return status;
}
