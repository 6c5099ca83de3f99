// Frame pictures: which retraces are written, what they show (the display copy's exact
// colours, or the frame buffer's luma and colour differences once the CPU wrote over it),
// and the settings refused at start-up.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gx/gx.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"

namespace {

namespace fs = std::filesystem;

struct AlignedFree {
  void operator()(void* p) const { std::free(p); }
};

std::vector<u8> readRgb(const std::string& path, u32* width, u32* height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  std::vector<u8> rgb;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return rgb;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  *width = image.width, *height = image.height;
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) rgb.clear();
  return rgb;
}

class FrameDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OSHostResetInterrupts();
    VIHostReset();
    GXHostReset();
    VIHostSetPacing(FALSE);
    m_dir = fs::path(QV_TEST_BINARY_DIR) / "frame-dumps";
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    m_fifo.reset(static_cast<u8*>(std::aligned_alloc(32, 0x10000)));
    m_xfb.reset(static_cast<u8*>(std::aligned_alloc(32, 640 * 480 * 2)));
    ASSERT_NE(GXInit(m_fifo.get(), 0x10000), nullptr);
  }
  void TearDown() override {
    unsetenv("QV_FRAME_DUMP");
    unsetenv("QV_FRAME_DUMP_EVERY");
    unsetenv("QV_FRAME_DUMP_AT");
    VIHostReset();
    GXHostReset();
    fs::remove_all(m_dir);
  }
  // Clears the frame buffer to the colour, copies it out and shows it from the next retrace.
  void showClearedFrame(GXColor color) {
    GXSetCopyClear(color, 0xFFFFFF);
    GXCopyDisp(m_xfb.get(), GX_TRUE);  // clears
    GXCopyDisp(m_xfb.get(), GX_FALSE);
    GXDrawDone();
    VISetNextFrameBuffer(m_xfb.get());
    VIFlush();
  }
  fs::path m_dir;
  std::unique_ptr<u8, AlignedFree> m_fifo, m_xfb;
};

TEST_F(FrameDumpTest, EveryNthRetraceWritesTheFrameShownByItsNumber) {
  ASSERT_TRUE(VIHostSetFrameDump(m_dir.c_str(), 2));
  VIWaitForRetrace();  // 1: nothing
  VIWaitForRetrace();  // 2: black, no frame yet
  showClearedFrame(GXColor{200, 100, 50, 255});
  VIWaitForRetrace();  // 3
  VIWaitForRetrace();  // 4: the copied frame
  ASSERT_TRUE(VIHostSetFrameDump(nullptr, 0));
  VIWaitForRetrace();
  VIWaitForRetrace();  // 6: stopped
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(m_dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"000002.png", "000004.png"}));
  u32 w = 0, h = 0;
  std::vector<u8> black = readRgb((m_dir / "000002.png").string(), &w, &h);
  ASSERT_EQ(black.size(), 640u * 480u * 3u);
  EXPECT_EQ(black[0], 0);
  std::vector<u8> shown = readRgb((m_dir / "000004.png").string(), &w, &h);
  ASSERT_EQ(w, 640u);
  ASSERT_EQ(h, 480u);
  // The display copy's exact colours, not their luma and colour differences.
  EXPECT_EQ(shown[0], 200);
  EXPECT_EQ(shown[1], 100);
  EXPECT_EQ(shown[2], 50);
}

TEST_F(FrameDumpTest, AFrameBufferWrittenOverIsReadBackFromItsLumaAndColourDifferences) {
  showClearedFrame(GXColor{200, 100, 50, 255});
  VIWaitForRetrace();
  EXPECT_NE(GXHostGetDisplayCopy(m_xfb.get(), nullptr, nullptr), nullptr);
  // The CPU writes grey (luma 126, no colour difference) over the frame buffer.
  for (u32 i = 0; i < 640 * 480 * 2; i += 2) m_xfb.get()[i] = 126, m_xfb.get()[i + 1] = 128;
  EXPECT_EQ(GXHostGetDisplayCopy(m_xfb.get(), nullptr, nullptr), nullptr);
  const std::string path = (m_dir / "over.png").string();
  ASSERT_TRUE(VIHostDumpDisplayedFrame(path.c_str()));
  u32 w = 0, h = 0;
  std::vector<u8> rgb = readRgb(path, &w, &h);
  ASSERT_FALSE(rgb.empty());
  EXPECT_EQ(rgb[0], 128);
  EXPECT_EQ(rgb[1], 128);
  EXPECT_EQ(rgb[2], 128);
}

// Chosen retraces alone are written, whatever the step; the pixel filter keeps the frames
// drawn just before each of them and no others.
TEST_F(FrameDumpTest, ChosenRetracesAloneAreWrittenAndKept) {
  ASSERT_TRUE(VIHostSetFrameDump(m_dir.c_str(), 2));
  const u32 chosen[] = {7, 3, 3};
  VIHostSetFrameDumpAt(chosen, 3);
  std::vector<bool> kept;
  for (int retrace = 1; retrace <= 10; ++retrace) {
    kept.push_back(VIHostPictureKeptSoon() != FALSE);  // asked during the retrace before
    VIWaitForRetrace();
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(m_dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"000003.png", "000007.png"}));
  // Asked at counts 0..9: a picture is kept within the next three retraces of 0-2 and 4-6.
  EXPECT_EQ(kept, (std::vector<bool>{true, true, true, false, true, true, true, false, false, false}));
  // Without a folder nothing is kept, chosen or not.
  VIHostSetFrameDump(nullptr, 0);
  EXPECT_FALSE(VIHostPictureKeptSoon());
}

TEST_F(FrameDumpTest, ChosenRetracesComeFromTheEnvironmentAsAList) {
  struct Case {
    const char* at;
    bool ok;
  } cases[] = {{"120", true}, {"260,120,200", true}, {"5,5", true}, {"", false}, {"0", false},
               {"12,", false}, {",12", false}, {"1 2", false}, {"-4", false}, {"4294967296", false},
               {"ten", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string("at \"") + k.at + "\"");
    setenv("QV_FRAME_DUMP", m_dir.c_str(), 1);
    setenv("QV_FRAME_DUMP_AT", k.at, 1);
    EXPECT_EQ(VIHostFrameDumpFromEnvironment() != FALSE, k.ok);
    VIHostReset();
  }
}

TEST_F(FrameDumpTest, SettingsThatAreNotAFolderOrAFrameCountAreRefused) {
  EXPECT_TRUE(VIHostFrameDumpFromEnvironment());  // unset: nothing to do
  const std::string file = (m_dir / "file").string();
  std::fclose(std::fopen(file.c_str(), "w"));
  struct Case {
    const char* folder;
    const char* every;
    bool ok;
  } cases[] = {{m_dir.c_str(), nullptr, true}, {m_dir.c_str(), "30", true}, {file.c_str(), nullptr, false},
               {"/no/such/folder", nullptr, false}, {m_dir.c_str(), "0", false}, {m_dir.c_str(), "-5", false},
               {m_dir.c_str(), "ten", false}, {m_dir.c_str(), "10x", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.folder) + " every " + (k.every ? k.every : "(unset)"));
    setenv("QV_FRAME_DUMP", k.folder, 1);
    if (k.every) setenv("QV_FRAME_DUMP_EVERY", k.every, 1);
    else unsetenv("QV_FRAME_DUMP_EVERY");
    EXPECT_EQ(VIHostFrameDumpFromEnvironment() != FALSE, k.ok);
    VIHostReset();
  }
}

TEST_F(FrameDumpTest, TimeRunsInFixedStepsWhilePicturesAreWritten) {
  setenv("QV_FRAME_DUMP", m_dir.c_str(), 1);
  ASSERT_TRUE(VIHostFrameDumpFromEnvironment());
  const OSTime first = OSGetTime();
  const OSTime second = OSGetTime();
  EXPECT_GT(second, first);  // reads move time on, a little
  EXPECT_LT(second - first, OS_TIMER_CLOCK_HZ / 1000);
  for (int i = 0; i < 60; ++i) VIWaitForRetrace();
  EXPECT_EQ(OSGetTime(), OSSecondsToTicks(1));  // sixty retraces are one second
  VIHostReset();
}

// In-process runs ask for the same clock without pictures, and give it back.
TEST_F(FrameDumpTest, FixedTimeWithoutPicturesFollowsTheRetracesUntilTurnedOff) {
  VIHostSetFixedTime(TRUE);
  for (int i = 0; i < 120; ++i) VIWaitForRetrace();
  EXPECT_EQ(OSGetTime(), OSSecondsToTicks(2));
  VIHostSetFixedTime(FALSE);
  const OSTime host = OSGetTime();
  for (int i = 0; i < 60; ++i) VIWaitForRetrace();
  EXPECT_LT(OSGetTime() - host, OSSecondsToTicks(1) / 2) << "back on the host's clock, unpaced";
  VIHostReset();
}

}  // namespace
