#pragma once
// Sums the bytes and seconds of every timed pass of each side of a comparison and prints
// the two throughputs and their ratio when the run ends, so one run reports project
// against peer.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace qvbench {

struct RatioBook {
  struct Side {
    double bytes = 0.0;
    double seconds = 0.0;
    double rate() const { return seconds > 0.0 ? bytes / seconds : 0.0; }
  };
  struct Pair {
    Side project;
    Side peer;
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

  void record(const std::string& name, bool project, double bytes, double seconds) {
    Pair& pair = pairs[name];
    Side& side = project ? pair.project : pair.peer;
    side.bytes += bytes;
    side.seconds += seconds;
  }

  void print() const {
    for (const auto& [name, pair] : pairs) {
      const double project = pair.project.rate();
      const double peer = pair.peer.rate();
      if (project <= 0.0 || peer <= 0.0) continue;
      std::printf("ratio %-28s project %8.1f MB/s  peer %8.1f MB/s  project/peer %.2f\n", name.c_str(),
                  project / 1e6, peer / 1e6, project / peer);
    }
  }
};

}  // namespace qvbench
