#include "engine/core/VideoSystem/kThpStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/Foundation/kLanguage.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/VideoSystem/kVideoHardwareManagerWii.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"
#include "tests/engine/core/VideoSystem/MovieDisc.h"

namespace {

using movietest::makeMovie;
using movietest::MovieDisc;
using movietest::retrace;

kTokenPath moviePath(const char* text) { return kTokenPath(kString(text)); }

TEST(kThpStream, PacesFramesByTheRetraceCountAndTvFormat) {
  struct tCase {
    u32 elapsed;
    float rate;
    u32 format;
    s32 target;
  };
  const tCase cases[] = {
      {5, 30.0f, VI_PAL, 3},       {10, 30.0f, VI_PAL, 6},           {4, 30.0f, VI_PAL, 2},
      {1, 30.0f, VI_NTSC, 0},      {2, 30.0f, VI_NTSC, 1},           {5994, 30.0f, VI_NTSC, 3000},
      {60, 29.97f, VI_EURGB60, 30}, {0xFFFFFFFFu, 60.0f, VI_NTSC, 0x7FFFFFFF},
      {5994, THP_MIN_FRAME_RATE, VI_NTSC, 1}, {50, THP_MAX_FRAME_RATE, VI_PAL, 1000},
      // Rates no movie the player opens has: defined answers, no overflow.
      {100, std::numeric_limits<float>::quiet_NaN(), VI_NTSC, 0},
      {0xFFFFFFFFu, std::numeric_limits<float>::infinity(), VI_NTSC, INT32_MAX},
      {0xFFFFFFFFu, -std::numeric_limits<float>::infinity(), VI_NTSC, INT32_MIN},
      {100, 1e30f, VI_PAL, 42949672},
      {5, -30.0f, VI_PAL, -3},
  };
  for (const tCase& c : cases)
    EXPECT_EQ(kThpStream::frameTarget(c.elapsed, c.rate, c.format), c.target) << c.elapsed << " at " << c.rate;
}

TEST(kThpStream, LaysThePictureOutAndSetsItsVolume) {
  struct tCase {
    u32 width, height, screenWidth, screenHeight, x, y;
  };
  const tCase cases[] = {
      {640, 448, 640, 480, 0, 16}, {320, 240, 640, 480, 160, 120}, {320, 240, 640, 528, 160, 132},
      {704, 480, 640, 480, 0, 0},  {640, 480, 640, 448, 0, 0},
  };
  for (const tCase& c : cases) {
    u32 x = 99, y = 99;
    kThpStream::placement(c.width, c.height, c.screenWidth, c.screenHeight, x, y);
    EXPECT_EQ(x, c.x) << c.width << "x" << c.height;
    EXPECT_EQ(y, c.y) << c.width << "x" << c.height;
  }
  EXPECT_EQ(kThpStream::volumeOf(0.0f), 127);
  EXPECT_EQ(kThpStream::volumeOf(-6.0f), 63);
  EXPECT_EQ(kThpStream::volumeOf(-80.0f), 0);
  EXPECT_EQ(kThpStream::volumeOf(1000.0f), INT32_MAX);
  EXPECT_EQ(kThpStream::volumeOf(std::numeric_limits<float>::quiet_NaN()), 0);
}

class MovieStreams : public MovieDisc {
 protected:
  void SetUp() override {
    MovieDisc::SetUp();
    VIHostReset();
    VIHostSetPacing(FALSE);
    VIHostSetTvFormat(VI_NTSC);
    SCHostSetAspectRatio(SC_ASPECT_RATIO_4x3);
    std::filesystem::create_directories(m_root / "VIDEO" / "INGAME");
  }
  void TearDown() override {
    SCHostSetAspectRatio(SC_ASPECT_RATIO_4x3);
    VIHostReset();
    MovieDisc::TearDown();
  }
  void writeIngame(const char* name, const std::vector<u8>& bytes) { write(std::string("INGAME/") + name, bytes); }
};

// A movie from its first frame to its last: nothing is drawn and no sound plays until the
// clock first moves, then one frame decodes each time the target moves; after the last
// frame the state reads 1 and the next render stops it.
TEST_F(MovieStreams, PlaysFromTheFirstFrameToTheLast) {
  writeIngame("CLIP", makeMovie(6).bytes);
  kVideoHardwareManagerWii manager;
  const kVideoStreamHandle handle = manager.playStream(moviePath("VIDEO\\INGAME\\clip"), false);
  ASSERT_EQ(handle, 0);
  EXPECT_EQ(manager.playStream(moviePath("VIDEO\\INGAME\\clip"), false), -1) << "one movie at a time";
  EXPECT_EQ(manager.getStreamState(handle), 0);
  EXPECT_TRUE(THPSimpleHostIsPreLoaded());
  EXPECT_EQ(THPSimpleGetVolume(), 127);

  manager.render();
  EXPECT_EQ(THPSimpleHostDecodedFrame(), -1);
  EXPECT_FALSE(THPSimpleHostIsAudioPlaying());
  retrace();
  manager.render();
  EXPECT_EQ(THPSimpleHostDecodedFrame(), -1) << "one retrace is not yet a frame at 30 fps";
  retrace();
  manager.render();
  EXPECT_EQ(THPSimpleHostDecodedFrame(), 0);
  EXPECT_TRUE(THPSimpleHostIsAudioPlaying()) << "the sound starts with the first frame";
  u32 retraces = 2;
  while (manager.getStreamState(handle) == 0 && retraces < 200) {
    retrace();
    ++retraces;
    manager.render();
  }
  EXPECT_EQ(THPSimpleHostDecodedFrame(), 5);
  EXPECT_EQ(manager.getActiveCount(), 1);
  EXPECT_EQ(retraces, 12u) << "frame 5 shows at target 6: 12 retraces at 59.94 Hz";
  manager.render();
  EXPECT_EQ(manager.getActiveCount(), 0) << "the render after the last frame stops the movie";
  EXPECT_FALSE(THPSimpleHostIsInitialised());
  // The slot is free again.
  EXPECT_EQ(manager.playStream(moviePath("VIDEO\\INGAME\\clip"), false), 0);
}

TEST_F(MovieStreams, AFailedDecodeStopsTheMovieInThatPass) {
  movietest::Movie movie = makeMovie(6);
  std::memset(movie.bytes.data() + movie.layout.frameOffsets[2] + 20, 0x55, 64);
  writeIngame("BROKEN", movie.bytes);
  kVideoHardwareManagerWii manager;
  ASSERT_EQ(manager.playStream(moviePath("VIDEO\\INGAME\\broken"), false), 0);
  for (int i = 0; i < 40 && manager.getActiveCount() > 0; ++i) {
    retrace();
    manager.render();
    if (manager.getActiveCount() > 0) {
      EXPECT_LE(THPSimpleHostDecodedFrame(), 1);
    }
  }
  EXPECT_EQ(manager.getActiveCount(), 0);
  EXPECT_EQ(manager.getStreamState(0), 1);
}

// A movie whose first picture the decoder fails on stops at once, and the movies after it
// play to their last frame.
TEST_F(MovieStreams, ABadPictureDoesNotSpoilTheMoviesAfterIt) {
  movietest::Movie bad = makeMovie(4);
  movietest::spoilHuffmanTable(bad, 0);
  writeIngame("BAD", bad.bytes);
  writeIngame("GOOD", makeMovie(4).bytes);
  kVideoHardwareManagerWii manager;
  struct tCase {
    const char* path;
    s32 lastFrame;
  };
  const tCase cases[] = {{"VIDEO\\INGAME\\bad", -1}, {"VIDEO\\INGAME\\good", 3}, {"VIDEO\\INGAME\\good", 3}};
  for (const tCase& c : cases) {
    ASSERT_EQ(manager.playStream(moviePath(c.path), false), 0) << c.path;
    s32 lastFrame = -1;
    for (int i = 0; i < 40 && manager.getActiveCount() > 0; ++i) {
      retrace();
      manager.render();
      if (manager.getActiveCount() > 0) lastFrame = THPSimpleHostDecodedFrame();
    }
    EXPECT_EQ(manager.getActiveCount(), 0) << c.path;
    EXPECT_EQ(lastFrame, c.lastFrame) << c.path;
  }
}

TEST_F(MovieStreams, WideScreensAskForTheWideMovieAndLanguagesPickTheirTrack) {
  writeIngame("CLIP_W", makeMovie(2).bytes);
  kVideoHardwareManagerWii manager;
  EXPECT_EQ(manager.playStream(moviePath("VIDEO\\INGAME\\clip"), false), -1) << "4:3 wants CLIP.THP";
  SCHostSetAspectRatio(SC_ASPECT_RATIO_16x9);
  const kVideoStreamHandle wide = manager.playStream(moviePath("VIDEO\\INGAME\\clip"), false);
  EXPECT_EQ(wide, 0);
  manager.stopStream(wide);
  manager.stopStream(wide);
  EXPECT_EQ(manager.getActiveCount(), 0);

  // German plays track 3 where the movie has it, else track 0.
  writeIngame("TWO", makeMovie(2, 32, 16, 30.0f, 1, 2).bytes);
  writeIngame("FOUR", makeMovie(2, 32, 16, 30.0f, 1, 4).bytes);
  struct tCase {
    const char* path;
    u32 track;
  };
  for (const tCase& c : {tCase{"VIDEO/INGAME/TWO.THP", 0}, tCase{"VIDEO/INGAME/FOUR.THP", 3}}) {
    kThpStream stream;
    ASSERT_TRUE(stream.playStream(moviePath(c.path), false, 3, -6.0f)) << c.path;
    EXPECT_EQ(stream.getAudioTrack(), c.track) << c.path;
    EXPECT_EQ(THPSimpleGetVolume(), 63);
    EXPECT_EQ(stream.getX(), (640u - 32u) / 2);
    EXPECT_FALSE(stream.playStream(moviePath(c.path), false, 0, 0.0f)) << "already open";
  }
  EXPECT_FALSE(THPSimpleHostIsInitialised());
}

}  // namespace
