#pragma once
// Keeps the best throughput of each side of a comparison and prints their ratio when the
// run ends, so one run reports project against peer.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace qvbench {

struct RatioBook {
  struct Pair {
    double project = 0.0;
    double peer = 0.0;
  };
  std::map<std::string, Pair> pairs;

  static RatioBook& get() {
    static RatioBook* book = [] {
      auto* b = new RatioBook();
      std::atexit([] { RatioBook::get().print(); });
      return b;
    }();
    return *book;
  }

  void record(const std::string& name, bool project, double bytesPerSecond) {
    Pair& pair = pairs[name];
    double& slot = project ? pair.project : pair.peer;
    if (bytesPerSecond > slot) slot = bytesPerSecond;
  }

  void print() const {
    for (const auto& [name, pair] : pairs) {
      if (pair.project <= 0.0 || pair.peer <= 0.0) continue;
      std::printf("ratio %-28s project %8.1f MB/s  peer %8.1f MB/s  project/peer %.2f\n", name.c_str(),
                  pair.project / 1e6, pair.peer / 1e6, pair.project / pair.peer);
    }
  }
};

}  // namespace qvbench
