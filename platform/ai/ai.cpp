#include "platform/ai/ai.h"

#include <atomic>

namespace {
std::atomic<bool> g_aiStarted{false};
std::atomic<u32> g_aiResets{0};
}  // namespace

void AIInit(u8*) { g_aiStarted = true; }

void AIReset() {
  g_aiStarted = false;
  ++g_aiResets;
}

BOOL AIIsInitialised() { return g_aiStarted ? TRUE : FALSE; }

u32 AIHostResetCount() { return g_aiResets; }
