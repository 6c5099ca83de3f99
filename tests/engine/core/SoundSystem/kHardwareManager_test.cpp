#include "engine/core/SoundSystem/kHardwareManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "platform/ai/ai.h"
#include "platform/ax/ax.h"

namespace {

// Runs in a process of its own: it takes every byte of the memory arenas. Exit status 0 when
// the failed start left the audio interface and mixer stopped.
void failToFillThePools() {
  kHeap* heap = static_cast<kHeap*>(kMemorySystem::createHeap("HardwareStart", false, false));
  // Blocks from the arenas' segments rather than the C library's, so the heap can run dry.
  if (heap == nullptr || !heap->setSystemAllocation(false)) std::_Exit(10);
  kHardwareManagerWii* manager = new (*heap) kHardwareManagerWii();
  if (manager == nullptr) std::_Exit(11);
  for (u32 size = 1u << 30; size >= 16; size /= 2)
    while (kMemorySystem::physicalAlloc(size, 0, 16, 0) != nullptr) {
    }
  const u32 quits = AXHostQuitCount(), resets = AIHostResetCount();
  if (manager->initialise()) std::_Exit(12);
  if (AXIsInitialised() || AIIsInitialised()) std::_Exit(13);
  if (AXHostQuitCount() != quits + 1 || AIHostResetCount() != resets + 1) std::_Exit(14);
  std::_Exit(0);
}

// Fault: a start that failed while filling the pools left the audio interface and mixer
// running, and the destructor of a manager not initialised never stopped them.
TEST(kHardwareManagerWii, AFailedStartStopsWhatItStarted) {
  EXPECT_EXIT(failToFillThePools(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
