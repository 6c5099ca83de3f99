#pragma once
// Shared main for side-by-side benchmarks: after the usual table, prints one line per pair
// of cases whose names differ only in the tags given (e.g. "BM_Intern_kToken" and
// "BM_Intern_StdSet"): our throughput over the peer's, so above 1 means we are faster.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace qvbench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter(std::string ours, std::vector<std::string> peers) : m_ours(std::move(ours)), m_peers(std::move(peers)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, time] : m_times) {
      const size_t at = name.find(m_ours);
      if (at == std::string::npos || time <= 0) continue;
      std::string label = name;
      label.erase(at, m_ours.size());
      for (const std::string& peer : m_peers) {
        std::string peerName = name;
        peerName.replace(at, m_ours.size(), peer);
        const auto it = m_times.find(peerName);
        if (it == m_times.end() || it->second <= 0) continue;
        std::printf("ratio %-32s %s / %s throughput = %.2f\n", label.c_str(), m_ours.c_str(), peer.c_str(),
                    it->second / time);
      }
    }
  }

 private:
  std::string m_ours;
  std::vector<std::string> m_peers;
  std::map<std::string, double> m_times;
};

inline int runWithRatios(int argc, char** argv, const char* oursTag, std::vector<std::string> peerTags) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(oursTag, std::move(peerTags));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

inline int runWithRatios(int argc, char** argv, const char* oursTag, const char* peerTag) {
  return runWithRatios(argc, argv, oursTag, std::vector<std::string>{peerTag});
}

}  // namespace qvbench
