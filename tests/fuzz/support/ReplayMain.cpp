// Runs the fuzz target named first on the command line once over every file in the folders
// (or files) named after it, in name order: the regression check of its seed corpus. An
// empty corpus is a failure, so a target never passes without having run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/support/ReplayTargets.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const tFuzzReplayTarget* target = nullptr;
  for (const tFuzzReplayTarget* row = kFuzzReplayTargets; argc > 1 && row->name != nullptr; ++row)
    if (std::string(row->name) == argv[1]) target = row;
  if (target == nullptr) {
    std::fprintf(stderr, "usage: %s <fuzz target> <corpus folder or file>...; targets:", argv[0]);
    for (const tFuzzReplayTarget* row = kFuzzReplayTargets; row->name != nullptr; ++row)
      std::fprintf(stderr, " %s", row->name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 2; i < argc; ++i) {
    std::error_code error;
    if (fs::is_directory(argv[i], error)) {
      for (const fs::directory_entry& entry : fs::directory_iterator(argv[i], error))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    } else if (fs::is_regular_file(argv[i], error)) {
      inputs.emplace_back(argv[i]);
    } else {
      std::fprintf(stderr, "no such corpus: %s\n", argv[i]);
      return 2;
    }
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "the corpus holds no inputs\n");
    return 2;
  }
  for (const fs::path& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::printf("%s (%zu bytes)\n", input.filename().c_str(), bytes.size());
    std::fflush(stdout);
    // A target gets its own copy, exactly as long as the input, as libFuzzer gives it.
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    target->run(copy.empty() ? nullptr : copy.data(), copy.size());
  }
  std::printf("%zu inputs replayed\n", inputs.size());
  return 0;
}
