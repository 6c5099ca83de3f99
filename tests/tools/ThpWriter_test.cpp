#include "tools/src/devtools/ThpWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/thp/thp.h"

namespace {

uint32_t movieWord(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

qvtools::ThpMovieDesc colourBars(uint32_t frames, uint32_t width, uint32_t height, uint32_t channels, uint32_t tracks) {
  qvtools::ThpMovieDesc desc;
  desc.width = width;
  desc.height = height;
  desc.frameRate = 25.0f;
  for (uint32_t f = 0; f < frames; ++f) desc.frames.push_back(qvtools::thpColourBars(width, height, f * 37 + 5));
  desc.audioChannels = channels;
  for (uint32_t t = 0; t < tracks; ++t)
    desc.audioTracks.push_back(qvtools::thpTone(frames * 32000 / 25, channels, 32000, 300.0f * (t + 1), 6000));
  return desc;
}

// The header, component records and frame chain as the player reads them; each picture
// decodes to its frame number and each sound block to the tone within ADPCM's error.
TEST(ThpWriter, WritesAMovieThePlayersDecoderReads) {
  const qvtools::ThpMovieDesc desc = colourBars(3, 128, 64, 2, 2);
  std::vector<uint8_t> movie;
  qvtools::ThpLayout layout;
  std::string error;
  ASSERT_TRUE(qvtools::buildThpMovie(desc, movie, &layout, error)) << error;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(movie.data())), "THP");
  EXPECT_EQ(movieWord(movie, 0x04), qvtools::cThpVersion);
  EXPECT_EQ(movieWord(movie, 0x08), layout.largestFrameBytes);
  EXPECT_EQ(movieWord(movie, 0x0C), 1280u);
  float rate = 0;
  const uint32_t rateBits = movieWord(movie, 0x10);
  std::memcpy(&rate, &rateBits, 4);
  EXPECT_EQ(rate, 25.0f);
  EXPECT_EQ(movieWord(movie, 0x14), 3u);
  EXPECT_EQ(movieWord(movie, 0x18), layout.frameBytes[0]);
  EXPECT_EQ(movieWord(movie, 0x28), layout.firstFrameOffset);
  EXPECT_EQ(movieWord(movie, 0x2C), layout.frameOffsets.back());
  const uint32_t info = movieWord(movie, 0x20);
  EXPECT_EQ(movieWord(movie, info), 2u);
  EXPECT_EQ(movie[info + 4], 0);
  EXPECT_EQ(movie[info + 5], 1);
  EXPECT_EQ(movieWord(movie, info + 20), 128u);
  EXPECT_EQ(movieWord(movie, info + 24), 64u);
  EXPECT_EQ(movieWord(movie, info + 32), 2u);
  EXPECT_EQ(movieWord(movie, info + 36), 32000u);
  EXPECT_EQ(movieWord(movie, info + 44), 2u);

  ASSERT_TRUE(THPInit());
  std::vector<uint8_t> y(128 * 64), u(64 * 32), v(64 * 32);
  std::vector<int16_t> pcm(1280 * 2);
  for (uint32_t f = 0; f < 3; ++f) {
    const uint32_t at = layout.frameOffsets[f];
    EXPECT_EQ(at % 32, 0u);
    EXPECT_EQ(layout.frameBytes[f] % 32, 0u);
    EXPECT_EQ(movieWord(movie, at), layout.frameBytes[(f + 1) % 3]) << "the next frame's size, the first after the last";
    EXPECT_EQ(movieWord(movie, at + 4), layout.frameBytes[(f + 2) % 3]);
    const uint32_t videoBytes = movieWord(movie, at + 8);
    const uint32_t blockBytes = movieWord(movie, at + 12);
    ASSERT_EQ(THPVideoDecode(movie.data() + at + 16, videoBytes, y.data(), u.data(), v.data(), 128, 64, nullptr), 0);
    std::vector<uint32_t> grey(128 * 64);
    for (uint32_t py = 0; py < 64; ++py)
      for (uint32_t px = 0; px < 128; ++px) {
        const uint32_t l = y[THPHostTiledOffset(px, py, 128)];
        grey[py * 128 + px] = l << 24 | l << 16 | l << 8 | 255;
      }
    EXPECT_EQ(qvtools::thpReadFrameNumber(grey.data(), 128, 64, 128), static_cast<int32_t>(f * 37 + 5));
    for (uint32_t t = 0; t < 2; ++t) {
      const int32_t n = THPAudioDecode(pcm.data(), movie.data() + at + 16 + videoBytes + t * blockBytes, blockBytes, 2, 1280);
      ASSERT_EQ(n, 1280);
      double worst = 0;
      for (uint32_t i = 0; i < 1280 * 2; ++i)
        worst = std::max(worst, std::fabs(double(pcm[i]) - desc.audioTracks[t][f * 1280 * 2 + i]));
      EXPECT_LT(worst, 600.0) << "frame " << f << " track " << t;
    }
  }
}

TEST(ThpWriter, RefusesWhatThePlayerCouldNotPlay) {
  struct tCase {
    const char* what;
    qvtools::ThpMovieDesc desc;
  };
  qvtools::ThpMovieDesc empty = colourBars(0, 32, 16, 0, 0);
  qvtools::ThpMovieDesc oddSize = colourBars(1, 40, 16, 0, 0);
  qvtools::ThpMovieDesc wrongPicture = colourBars(2, 32, 16, 0, 0);
  wrongPicture.frames[1] = qvtools::thpColourBars(16, 16, 0);
  qvtools::ThpMovieDesc threeChannels = colourBars(1, 32, 16, 3, 1);
  qvtools::ThpMovieDesc unequal = colourBars(1, 32, 16, 1, 2);
  unequal.audioTracks[1].pop_back();
  qvtools::ThpMovieDesc noTrack = colourBars(1, 32, 16, 1, 0);
  const tCase cases[] = {{"no frames", empty},           {"width 40", oddSize},       {"a smaller picture", wrongPicture},
                         {"three channels", threeChannels}, {"unequal tracks", unequal}, {"sound without a track", noTrack}};
  for (const tCase& c : cases) {
    std::vector<uint8_t> movie;
    std::string error;
    EXPECT_FALSE(qvtools::buildThpMovie(c.desc, movie, nullptr, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(ThpWriter, TheToolWritesTheTestMovie) {
  const std::filesystem::path out = std::filesystem::path(::testing::TempDir()) / "qv_thpmovie_test.thp";
  const std::string command = std::string(QV_THPMOVIE_EXE) + " " + out.string() + " --size 64 32 --frames 4";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out, std::ios::binary);
  const std::vector<uint8_t> movie((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(movie.size(), 64u);
  EXPECT_EQ(movieWord(movie, 0x14), 4u);
  EXPECT_EQ(movieWord(movie, movieWord(movie, 0x20)), 2u) << "picture and tone";
  EXPECT_NE(std::system((std::string(QV_THPMOVIE_EXE) + " " + out.string() + " --frames 0 2>/dev/null").c_str()), 0);
  std::filesystem::remove(out);
}

// The fade a title card's pictures and sound share, from black up over the first `fade`, in
// full between, and down to black over the last.
TEST(ThpWriter, TitleCardsFadeInAndOut) {
  struct tCase {
    double at, length, fade, level;
  };
  const tCase cases[] = {{0, 39, 10, 0.0},  {5, 39, 10, 0.5},  {10, 39, 10, 1.0}, {20, 39, 10, 1.0},
                         {34, 39, 10, 0.5}, {39, 39, 10, 0.0}, {3, 4, 0, 1.0},    {1, 2, 10, 0.1}};
  for (const tCase& c : cases)
    EXPECT_DOUBLE_EQ(qvtools::thpFade(c.at, c.length, c.fade), c.level) << c.at << " of " << c.length;
  qvtools::RgbaImage card;
  card.width = 1;
  card.height = 1;
  card.pixels = {200, 100, 40, 255};
  const std::vector<qvtools::RgbaImage> frames = qvtools::thpTitleFrames(card, 5, 2);
  ASSERT_EQ(frames.size(), 5u);
  const std::vector<uint8_t> expected[] = {{0, 0, 0, 255}, {100, 50, 20, 255}, {200, 100, 40, 255}, {100, 50, 20, 255}, {0, 0, 0, 255}};
  for (size_t f = 0; f < 5; ++f) EXPECT_EQ(frames[f].pixels, expected[f]) << "frame " << f;
}

// The tool draws a title card from a picture description with the sample font and a note list
// under it: the picture's size, the frames asked for and the note list's rate and channels; it
// refuses a card it cannot make with a message and a failing status.
TEST(ThpWriter, TheToolWritesATitleCard) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "qv_thpmovie_title";
  std::filesystem::create_directories(dir);
  auto write = [&](const char* name, const char* text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  };
  const std::string picture = write("card.picture", "size 64 32\nfill 20 40 90\ncentre 8 1 250 200 40 Hello\n");
  const std::string notes = write("call.txt", "rate 16000\nchannels 2\nnote 523.25 0.2\nrest 0.1\n");
  const std::string longNotes = write("long.txt", "note 440 2\n");
  const std::string badPicture = write("bad.picture", "size 64 32\ncentre 8 9 1 1 1 Hello\n");
  const std::string font = std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/fonts/font.txt";
  const std::string out = (dir / "card.thp").string();
  const std::string tool = std::string(QV_THPMOVIE_EXE) + " " + out;
  ASSERT_EQ(std::system((tool + " --picture " + picture + " --font " + font + " --notes " + notes +
                         " --fps 10 --frames 8 --fade 0.2")
                            .c_str()),
            0);
  std::ifstream in(out, std::ios::binary);
  const std::vector<uint8_t> movie((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(movie.size(), 64u);
  EXPECT_EQ(movieWord(movie, 0x14), 8u);
  const uint32_t info = movieWord(movie, 0x20);
  EXPECT_EQ(movieWord(movie, info), 2u) << "picture and sound";
  EXPECT_EQ(movieWord(movie, info + 20), 64u);
  EXPECT_EQ(movieWord(movie, info + 24), 32u);
  EXPECT_EQ(movieWord(movie, info + 32), 2u);
  EXPECT_EQ(movieWord(movie, info + 36), 16000u);
  EXPECT_EQ(movieWord(movie, info + 40), 12800u) << "the sound lasts the movie";

  const std::string refused[] = {
      "--picture " + picture + " --font " + font + " --notes " + longNotes + " --fps 10 --frames 8",
      "--picture " + badPicture + " --font " + font,
      "--picture " + picture + " --font " + (dir / "none.txt").string(),
      "--picture " + picture,
      "--picture " + picture + " --font " + font + " --size 64 32",
      "--picture " + picture + " --font " + font + " --quality 0",
  };
  for (const std::string& args : refused)
    EXPECT_NE(std::system((tool + " " + args + " 2>/dev/null").c_str()), 0) << args;
  std::filesystem::remove_all(dir);
}

}  // namespace
