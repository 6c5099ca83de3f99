// The main of the layer test executables. One executable holds the tests of several test
// folders; --qv_test_dir=<folder under tests/> runs only the tests defined in that folder's
// sources, so each folder keeps its own process, working directory and ctest entry. An
// explicit --gtest_filter wins over the folder (death tests re-run themselves that way).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// The folders the executable was built from, comma-separated, relative to tests/ (made by
// the build beside each executable).
extern const char* const qvFolderTestDirs;

namespace {

std::vector<std::string_view> folderTestDirs() {
  std::vector<std::string_view> dirs;
  std::string_view rest = qvFolderTestDirs;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    dirs.push_back(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return dirs;
}

// The folder (as tests/<dir>) the source file lies directly in. Compilers see the sources
// by absolute or by relative path, so only the path's tail is compared.
// Called for every test and folder at each start, so it allocates nothing: the sanitizer build's
// allocations are costly enough to slow every start of the large executables.
bool fileIsInFolder(std::string_view file, std::string_view dir) {
  constexpr std::string_view kTests = "tests/";
  const size_t slash = file.rfind('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view parent = file.substr(0, slash);
  const size_t tail = kTests.size() + dir.size();
  if (parent.size() < tail || !parent.ends_with(dir)) return false;
  const std::string_view rest = parent.substr(0, parent.size() - dir.size());
  if (!rest.ends_with(kTests)) return false;
  return parent.size() == tail || parent[parent.size() - tail - 1] == '/';
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::string_view wanted;
  bool folderGiven = false;
  for (int i = 1; i < argc; ++i) {
    constexpr std::string_view kFlag = "--qv_test_dir=";
    if (std::strncmp(argv[i], kFlag.data(), kFlag.size()) == 0) {
      wanted = argv[i] + kFlag.size();
      folderGiven = true;
    }
  }

  const std::vector<std::string_view> dirs = folderTestDirs();
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  std::string filter;
  int strays = 0;
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& info = *suite.GetTestInfo(t);
      bool placed = false;
      for (const std::string_view dir : dirs) placed = placed || fileIsInFolder(info.file(), dir);
      if (!placed) {
        std::fprintf(stderr, "%s.%s (%s) is in none of this executable's test folders\n", suite.name(), info.name(),
                     info.file());
        ++strays;
      }
      if (folderGiven && fileIsInFolder(info.file(), wanted)) {
        if (!filter.empty()) filter += ':';
        filter.append(suite.name()).append(".").append(info.name());
      }
    }
  }
  if (strays > 0) return 1;
  if (folderGiven && GTEST_FLAG_GET(filter) == "*") GTEST_FLAG_SET(filter, filter.empty() ? "-*" : filter);
  return RUN_ALL_TESTS();
}
