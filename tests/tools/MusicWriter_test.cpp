#include "tools/src/devtools/MusicWriter.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Zero crossings upwards per second over [from, to) of one channel.
double pitchOf(const std::vector<float>& samples, size_t channels, size_t from, size_t to, double rate) {
  int rises = 0;
  for (size_t i = from + 1; i < to; ++i)
    if (samples[(i - 1) * channels] < 0.0f && samples[i * channels] >= 0.0f) ++rises;
  return rises * rate / static_cast<double>(to - from);
}

double levelOf(const std::vector<float>& samples, size_t channels, size_t from, size_t to) {
  double peak = 0.0;
  for (size_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(static_cast<double>(samples[i * channels])));
  return peak;
}

std::vector<float> decode(const std::vector<uint8_t>& ogg, vorbis_info& info) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "qv_music_test.ogg";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
  std::vector<float> out;
  OggVorbis_File vf;
  if (ov_fopen(file.c_str(), &vf) != 0) return out;
  info = *ov_info(&vf, -1);
  char buffer[4096];
  int section = 0;
  long got;
  while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
    const int16_t* pcm = reinterpret_cast<const int16_t*>(buffer);
    for (long i = 0; i < got / 2; ++i) out.push_back(pcm[i] / 32768.0f);
  }
  ov_clear(&vf);
  std::filesystem::remove(file);
  return out;
}

TEST(MusicWriter, NotesAreTonesInOrderAtTheirPitch) {
  qvtools::MusicDesc music;
  std::string error;
  ASSERT_TRUE(qvtools::parseMusic("# a short tune\nrate 32000\nchannels 2\n"
                                  "note 440 0.25\nrest 0.125  # a breath\nnote 660 0.25\nnote 880 0.25\n",
                                  music, error))
      << error;
  ASSERT_EQ(music.notes.size(), 4u);
  const std::vector<uint8_t> ogg = qvtools::encodeMusic(music, error);
  ASSERT_FALSE(ogg.empty()) << error;
  vorbis_info info{};
  const std::vector<float> pcm = decode(ogg, info);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.rate, 32000);
  ASSERT_EQ(pcm.size(), 28000u * 2);  // 0.875 s, no frame more or less
  // Each note's middle, away from the fades: its pitch within 1 %, both channels alike.
  const struct {
    double start, end, hertz;
  } spans[] = {{0.02, 0.23, 440}, {0.29, 0.335, 0}, {0.395, 0.605, 660}, {0.645, 0.855, 880}};
  for (const auto& s : spans) {
    const size_t from = static_cast<size_t>(s.start * 32000), to = static_cast<size_t>(s.end * 32000);
    if (s.hertz == 0) {
      EXPECT_LT(levelOf(pcm, 2, from, to), 0.02) << s.start;
      continue;
    }
    EXPECT_NEAR(pitchOf(pcm, 2, from, to, 32000), s.hertz, s.hertz * 0.01) << s.start;
    EXPECT_NEAR(levelOf(pcm, 2, from, to), 0.3, 0.03) << s.start;
    for (size_t i = from; i < to; ++i) ASSERT_NEAR(pcm[i * 2], pcm[i * 2 + 1], 0.002) << i;
  }
}

TEST(MusicWriter, MonoAndDefaults) {
  qvtools::MusicDesc music;
  std::string error;
  ASSERT_TRUE(qvtools::parseMusic("channels 1\nnote 220 0.5\n", music, error)) << error;
  EXPECT_EQ(music.rate, 32000u);
  const std::vector<float> mono = qvtools::synthesiseMusic(music);
  ASSERT_EQ(mono.size(), 16000u);
  // Faded in and out: no click at either end.
  EXPECT_EQ(mono.front(), 0.0f);
  EXPECT_LT(std::fabs(mono.back()), 0.01f);
  vorbis_info info{};
  const std::vector<float> pcm = decode(qvtools::encodeMusic(music, error), info);
  EXPECT_EQ(info.channels, 1);
  ASSERT_EQ(pcm.size(), 16000u);
  EXPECT_NEAR(pitchOf(pcm, 1, 1000, 15000, 32000), 220.0, 2.2);
}

// A looping track is not faded at its own ends, which meet; a fade there is a dip at every
// seam. Between its notes it fades as any track does, and one ending on a rest is allowed.
TEST(MusicWriter, ALoopingTracksEndsRunIntoEachOther) {
  qvtools::MusicDesc music;
  std::string error;
  ASSERT_TRUE(qvtools::parseMusic("channels 1\nnote 2400 2.0\nloop\n", music, error)) << error;
  EXPECT_TRUE(music.loop);
  const std::vector<float> mono = qvtools::synthesiseMusic(music);
  ASSERT_EQ(mono.size(), 64000u);
  // Right at the seam (the last 2.5 ms, then the first again) the tone keeps its full level;
  // a fade would halve it there.
  std::vector<float> seam(mono.end() - 80, mono.end());
  seam.insert(seam.end(), mono.begin(), mono.begin() + 80);
  EXPECT_NEAR(levelOf(seam, 1, 0, 80), 0.3, 0.01);
  EXPECT_NEAR(levelOf(seam, 1, 80, 160), 0.3, 0.01);
  // No step: the sample after the last is the first.
  const double step = 2.0 * 3.14159265358979 * 2400.0 / 32000.0;
  EXPECT_NEAR(mono.back(), 0.3 * std::sin(-step), 1e-4);
  EXPECT_EQ(mono.front(), 0.0f);
  vorbis_info info{};
  const std::vector<float> pcm = decode(qvtools::encodeMusic(music, error), info);
  ASSERT_EQ(pcm.size(), 64000u);
  std::vector<float> decodedSeam(pcm.end() - 80, pcm.end());
  decodedSeam.insert(decodedSeam.end(), pcm.begin(), pcm.begin() + 80);
  EXPECT_NEAR(levelOf(decodedSeam, 1, 0, 80), 0.3, 0.05);
  EXPECT_NEAR(levelOf(decodedSeam, 1, 80, 160), 0.3, 0.05);
  // Inner edges still fade; the track's ends do not.
  ASSERT_TRUE(qvtools::parseMusic("loop\nchannels 1\nnote 400 0.5\nnote 800 0.5\nrest 0.25\n", music, error)) << error;
  const std::vector<float> tune = qvtools::synthesiseMusic(music);
  EXPECT_NEAR(levelOf(tune, 1, 0, 160), 0.3, 0.01);
  EXPECT_LT(std::fabs(tune[15990]), 0.03f);  // unfaded: 0.21
  EXPECT_LT(std::fabs(tune[16010]), 0.03f);  // unfaded: 0.3
}

TEST(MusicWriter, MistakesNameTheirLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "no notes"},
      {"# only a comment\n", "no notes"},
      {"note 440\n", "line 1: note takes"},
      {"rate 32000\nnote 440 1 2\n", "line 2: note takes"},
      {"note -5 1\n", "positive"},
      {"note 440 0\n", "positive"},
      {"rest 0\n", "positive"},
      {"rest\n", "rest takes"},
      {"note 16000 1\n", "half the rate"},
      {"channels 3\nnote 440 1\n", "1 or 2"},
      {"rate 100\nnote 40 1\n", "8000 to 48000"},
      {"rate\n", "one number"},
      {"sing 440 1\n", "unknown item sing"},
      {"loop now\nnote 440 1\n", "line 1: loop takes nothing"},
      {"loop\nnote 2400 2\nnote 441 0.5\n", "whole cycles"},
  };
  for (const auto& c : cases) {
    qvtools::MusicDesc music;
    std::string error;
    EXPECT_FALSE(qvtools::parseMusic(c.text, music, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(MusicWriter, EncoderRefusalsAreErrors) {
  std::string error;
  EXPECT_TRUE(qvtools::encodeOggVorbis({0.0f, 0.0f, 0.0f}, 2, 32000, 0.4f, error).empty());
  EXPECT_NE(error.find("whole frames"), std::string::npos);
  error.clear();
  EXPECT_TRUE(qvtools::encodeOggVorbis({0.0f}, 1, 0, 0.4f, error).empty());
  EXPECT_NE(error.find("refuses"), std::string::npos);
}

TEST(MusicWriter, TheToolWritesTheTrackOrFails) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv_music_tool";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "good.txt") << "note 523.25 0.1\n";
  std::ofstream(dir / "bad.txt") << "note 523.25\n";
  const std::string exe = QV_MUSIC_EXE;
  auto run = [&](const std::string& args) {
    return std::system((exe + " " + args + " 2>/dev/null").c_str());
  };
  EXPECT_EQ(run("--in " + (dir / "good.txt").string() + " --out " + (dir / "GOOD.OGG").string()), 0);
  EXPECT_GT(std::filesystem::file_size(dir / "GOOD.OGG"), 100u);
  EXPECT_NE(run("--in " + (dir / "bad.txt").string() + " --out " + (dir / "BAD.OGG").string()), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "BAD.OGG"));
  EXPECT_NE(run("--in " + (dir / "none.txt").string() + " --out " + (dir / "NONE.OGG").string()), 0);
  EXPECT_NE(run(""), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
