#include "platform/ax/ax.h"

#include <atomic>

namespace {
std::atomic<bool> g_axStarted{false};
std::atomic<u32> g_axQuits{0};
std::atomic<u32> g_axMode{AX_MODE_STEREO};
std::atomic<AXUserCallback> g_axCallback{nullptr};
}  // namespace

void AXInit() { g_axStarted = true; }

void AXQuit() {
  if (!g_axStarted.exchange(false)) return;
  g_axCallback = nullptr;
  ++g_axQuits;
}

BOOL AXIsInitialised() { return g_axStarted ? TRUE : FALSE; }

void AXRegisterCallback(AXUserCallback callback) { g_axCallback = callback; }

void AXSetMode(u32 mode) { g_axMode = mode; }

u32 AXGetMode() { return g_axMode; }

u32 AXHostQuitCount() { return g_axQuits; }

AXUserCallback AXHostGetCallback() { return g_axCallback; }
