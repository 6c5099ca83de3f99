// The sample level as the game draws it: "quorvel Sample" on the packed sample disc (the act
// starts the level without input) writes frame pictures on the fixed-step clock, and chosen
// frames match golden images within a per-channel tolerance.
//
// The goldens in golden/ come from the same run of a release build and were checked by eye
// once: the textured crate and the sample lamp (grey pole, green shade, yellow bulb) on the
// cleared background (golden/README.txt). To write them again, run this test with
// QV_WRITE_FRAME_GOLDENS=1 and look at them before committing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/PngRead.h"

namespace {

namespace fs = std::filesystem;

// Frames are written every kFrameStep retraces up to the last one the run shows; the chosen
// ones show the level steady and under the camera shake its script starts.
constexpr u32 kFrameStep = 30;
constexpr u32 kFrameLimit = 210;
constexpr u32 kChosenFrames[] = {120, 210};

struct FrameDiff {
  bool read = false;
  bool sameSize = false;
  u32 channelsOff = 0;  // beyond the tolerance
  int largest = 0;
};

FrameDiff compareFrames(const fs::path& got, const fs::path& golden, int tolerance) {
  FrameDiff diff;
  std::vector<u8> a, b;
  u32 aw = 0, ah = 0, bw = 0, bh = 0;
  if (!readPngRgb(got.string(), &a, &aw, &ah) || !readPngRgb(golden.string(), &b, &bw, &bh)) return diff;
  diff.read = true;
  if (aw != bw || ah != bh) return diff;
  diff.sameSize = true;
  for (size_t i = 0; i < a.size(); ++i) {
    const int d = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    if (d > tolerance) ++diff.channelsOff;
    if (d > diff.largest) diff.largest = d;
  }
  return diff;
}

std::string frameName(u32 frame) {
  char name[32];
  std::snprintf(name, sizeof(name), "%06u.png", frame);
  return name;
}

TEST(SampleFrames, TheSampleLevelMatchesItsGoldenFrames) {
  const fs::path scratch = fs::path(QV_TEST_BINARY_DIR) / "sample-frames";
  fs::remove_all(scratch);
  fs::create_directories(scratch / "frames");
  fs::create_directories(scratch / "save");
  const fs::path log = scratch / "run.log";
  const std::string command = "QV_FIXED_TIME=1 QV_FRAME_LIMIT=" + std::to_string(kFrameLimit) +
                              " QV_FRAME_DUMP_EVERY=" + std::to_string(kFrameStep) + " QV_FRAME_DUMP='" +
                              (scratch / "frames").string() + "' QV_DISC_ROOT='" QV_SAMPLE_DISC_DIR "' QV_SAVE_ROOT='" +
                              (scratch / "save").string() + "' '" QV_QUORVEL_EXE "' Sample > '" + log.string() +
                              "' 2>&1";
  const int status = std::system(command.c_str());
  std::stringstream output;
  output << std::ifstream(log).rdbuf();
  ASSERT_EQ(status, 0) << output.str();

  const fs::path goldens = fs::path(QV_TEST_SOURCE_DIR) / "golden";
  const bool write = std::getenv("QV_WRITE_FRAME_GOLDENS") != nullptr;
  for (u32 frame : kChosenFrames) {
    const std::string name = frameName(frame);
    SCOPED_TRACE(name);
    const fs::path got = scratch / "frames" / name;
    ASSERT_TRUE(fs::exists(got)) << output.str();
    if (write) fs::copy_file(got, goldens / ("sample_level_" + name), fs::copy_options::overwrite_existing);
    const FrameDiff diff = compareFrames(got, goldens / ("sample_level_" + name), 8);
    ASSERT_TRUE(diff.read);
    ASSERT_TRUE(diff.sameSize);
    EXPECT_EQ(diff.channelsOff, 0u) << "largest channel difference " << diff.largest;
  }
}

}  // namespace
