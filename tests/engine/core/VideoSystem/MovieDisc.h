#pragma once
// A disc root holding movies that the movie dev tool writes (and tests corrupt), with the
// audio interface and mixer running, so that the player can chain its sound after theirs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/VideoSystem/THPSimplePlayer.h"
#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"
#include "tools/src/devtools/ThpWriter.h"

namespace movietest {

struct Movie {
  std::vector<u8> bytes;
  qvtools::ThpLayout layout;
};

// Colour bars numbered by frame; a tone on each track (track t at 200 + 100 t Hz).
inline Movie makeMovie(u32 frames, u32 width = 32, u32 height = 16, float fps = 30.0f, u32 channels = 1, u32 tracks = 1) {
  qvtools::ThpMovieDesc desc;
  desc.width = width;
  desc.height = height;
  desc.frameRate = fps;
  for (u32 f = 0; f < frames; ++f) desc.frames.push_back(qvtools::thpColourBars(width, height, f));
  desc.audioChannels = channels;
  const u32 samples = static_cast<u32>(frames * 32000.0 / fps);
  for (u32 t = 0; t < tracks && channels > 0; ++t)
    desc.audioTracks.push_back(qvtools::thpTone(samples, channels, 32000, 200.0f + 100.0f * t, 8000));
  Movie movie;
  std::string error;
  EXPECT_TRUE(qvtools::buildThpMovie(desc, movie.bytes, &movie.layout, error)) << error;
  return movie;
}

inline void put32(std::vector<u8>& bytes, size_t at, u32 v) {
  bytes[at] = static_cast<u8>(v >> 24);
  bytes[at + 1] = static_cast<u8>(v >> 16);
  bytes[at + 2] = static_cast<u8>(v >> 8);
  bytes[at + 3] = static_cast<u8>(v);
}

inline void putFloat(std::vector<u8>& bytes, size_t at, float v) {
  u32 bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  put32(bytes, at, bits);
}

// Byte offset of the movie's frame rate in its header.
constexpr size_t kFrameRateOffset = 0x10;

// Makes the first Huffman table of frame f's picture impossible (every code-length count
// 255), which the JPEG library refuses while reading the picture's header.
inline void spoilHuffmanTable(Movie& movie, u32 f) {
  const size_t start = movie.layout.frameOffsets[f];
  const size_t end = start + movie.layout.frameBytes[f];
  for (size_t at = start; at + 1 < end; ++at) {
    if (movie.bytes[at] == 0xFF && movie.bytes[at + 1] == 0xC4) {
      // Marker, length, class and id, then the sixteen counts.
      std::memset(movie.bytes.data() + at + 5, 0xFF, 16);
      return;
    }
  }
  ADD_FAILURE() << "frame " << f << " has no Huffman table";
}

// One retrace: the drive serves what is queued and the sound of a retrace is played.
inline void retrace() {
  VIWaitForRetrace();
  DVDHostCompleteAllReads();
  AIHostRunBlocks(6);
}

// Shuts the player down whatever state a test left it in.
inline void shutPlayer() {
  THPSimpleAudioStop();
  THPSimpleLoadStop();
  THPSimpleClose();
  THPSimpleQuit();
}

class MovieDisc : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousRoot = DVDHostGetRoot() != nullptr ? DVDHostGetRoot() : "";
    m_root = std::filesystem::path(::testing::TempDir()) / ("qv_movie_disc_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_root / "VIDEO");
    ASSERT_TRUE(DVDHostSetRoot(m_root.string().c_str()));
    DVDHostReset();
    AIInit(nullptr);
    AXInit();
  }
  void TearDown() override {
    shutPlayer();
    AXQuit();
    AIReset();
    DVDHostReset();
    std::filesystem::remove_all(m_root);
    if (!m_previousRoot.empty()) DVDHostSetRoot(m_previousRoot.c_str());
  }

  // Writes the movie as VIDEO/<name>.THP; returns its disc path.
  std::string write(const std::string& name, const std::vector<u8>& bytes) {
    std::ofstream out(m_root / "VIDEO" / (name + ".THP"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return "VIDEO/" + name + ".THP";
  }

  // Opens, gives the work memory and pre-loads; false at the first step that fails.
  bool start(const std::string& path, s32 loop) {
    if (!THPSimpleInit(1) || !THPSimpleOpen(path.c_str())) return false;
    m_work.assign(THPSimpleCalcNeedMemory() + 32, 0);
    u8* aligned = reinterpret_cast<u8*>((reinterpret_cast<uintptr_t>(m_work.data()) + 31) & ~uintptr_t(31));
    return THPSimpleSetBuffer(aligned) && THPSimplePreLoad(loop);
  }

  std::filesystem::path m_root;
  std::string m_previousRoot;
  std::vector<u8> m_work;
};

}  // namespace movietest
