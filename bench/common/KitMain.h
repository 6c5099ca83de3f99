#pragma once
// The main of kit benchmarks: the kit starts on the display layer's allocator, as in the game,
// runs the cases with their ratios and shuts down.
#include "bench/common/RatioReporter.h"
#include "engine/core/DisplaySystem/kNDLAllocator.h"
#include "kit/system/NiInitOptions.h"
#include "kit/system/NiStaticDataManager.h"

namespace qvbench {

inline int runKitWithRatios(int argc, char** argv, const char* ours, std::vector<std::string> peers) {
  kNDLAllocator* allocator = new kNDLAllocator;
  NiInitOptions* options = new NiInitOptions(allocator);
  NiStaticDataManager::Init(options);
  const int result = runWithRatios(argc, argv, ours, std::move(peers));
  NiStaticDataManager::Shutdown();
  delete options;
  delete allocator;
  return result;
}

inline int runKitWithRatios(int argc, char** argv, const char* ours, const char* peer) {
  return runKitWithRatios(argc, argv, ours, std::vector<std::string>{peer});
}

}  // namespace qvbench
