// Runs every script of the corpus through the sq runner and compares its output (print and
// error reports) and exit status with the expected files beside it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct CorpusScript {
  std::string dir;   // relative to the scripts folder
  std::string name;  // file name without extension
  int expectedExit;
};

std::vector<CorpusScript> CollectScripts() {
  std::vector<CorpusScript> out;
  const fs::path root = fs::path(QV_TEST_SOURCE_DIR) / "scripts";
  for (const char* sub : {"", "errors"}) {
    fs::path dir = root / sub;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() != ".nut") continue;
      out.push_back({sub, entry.path().stem().string(), std::string(sub) == "errors" ? 1 : 0});
    }
  }
  std::sort(out.begin(), out.end(), [](const CorpusScript& a, const CorpusScript& b) {
    return a.dir + "/" + a.name < b.dir + "/" + b.name;
  });
  return out;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ScriptCorpus : public ::testing::TestWithParam<CorpusScript> {};

TEST_P(ScriptCorpus, OutputMatchesExpected) {
  const CorpusScript& s = GetParam();
  const fs::path dir = fs::path(QV_TEST_SOURCE_DIR) / "scripts" / s.dir;
  const fs::path expectedFile = dir / (s.name + ".expected");
  ASSERT_TRUE(fs::exists(expectedFile)) << expectedFile;
  // Run from the script's folder so that reported source names are stable.
  std::string cmd = "cd '" + dir.string() + "' && '" QV_SQ_RUNNER "' '" + s.name + ".nut' 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), pipe)) > 0) output.append(buf, n);
  int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), s.expectedExit) << output;
  EXPECT_EQ(output, ReadFile(expectedFile));
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptCorpus, ::testing::ValuesIn(CollectScripts()),
                         [](const ::testing::TestParamInfo<CorpusScript>& info) {
                           std::string n = (info.param.dir.empty() ? "" : info.param.dir + "_") + info.param.name;
                           std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                           return n;
                         });

}  // namespace
