#include "platform/ai/ai.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/os.h"
#include "platform/os/osArena.h"

namespace {

// Blocks for the DMA to point at, from the top of MEM2's arena.
s16* arenaBlock(u32 index) {
  return reinterpret_cast<s16*>(static_cast<u8*>(OSGetMEM2ArenaHi()) - (index + 1) * AI_HOST_BLOCK_BYTES);
}

void fill(s16* block, s16 left, s16 right) {
  for (u32 i = 0; i < AI_HOST_BLOCK_FRAMES; ++i) {
    block[i * 2] = left;
    block[i * 2 + 1] = right;
  }
}

class AITest : public ::testing::Test {
 protected:
  void SetUp() override {
    AIInit(nullptr);
    AIHostCaptureOutput();
  }
  void TearDown() override {
    AIReset();
    AIHostUseNullSink();
  }
};

std::vector<std::string> g_events;
void recordCallback() {
  g_events.push_back("callback dma=" + std::to_string(AIGetDMAStartAddr()));
  // Point the DMA at the other block, as a mixer does.
  const u32 a = OSCachedToPhysical(arenaBlock(0)), b = OSCachedToPhysical(arenaBlock(1));
  AIInitDMA(AIGetDMAStartAddr() == a ? b : a, AI_HOST_BLOCK_BYTES);
}

TEST_F(AITest, EachBoundaryHandsTheDmaBlockToTheSinkThenRunsTheCallback) {
  fill(arenaBlock(0), 100, -100);
  fill(arenaBlock(1), 200, -200);
  EXPECT_EQ(AIRegisterDMACallback(&recordCallback), nullptr);
  EXPECT_EQ(AIGetDSPSampleRate(), static_cast<u32>(AI_SAMPLERATE_32KHZ));
  // Without a running DMA: silence, and no callback.
  g_events.clear();
  AIHostRunBlocks(1);
  EXPECT_TRUE(g_events.empty());
  AIInitDMA(OSCachedToPhysical(arenaBlock(0)), AI_HOST_BLOCK_BYTES);
  EXPECT_EQ(AIGetDMAStartAddr(), OSCachedToPhysical(arenaBlock(0)));
  EXPECT_EQ(AIGetDMALength(), AI_HOST_BLOCK_BYTES);
  AIStartDMA();
  AIHostRunBlocks(3);
  AIStopDMA();
  AIHostRunBlocks(1);
  const std::vector<s16> out = AIHostTakeCapture();
  ASSERT_EQ(out.size(), size_t(5) * AI_HOST_BLOCK_FRAMES * 2);
  const s16 expectLeft[] = {0, 100, 200, 100, 0};
  for (u32 b = 0; b < 5; ++b) {
    EXPECT_EQ(out[b * AI_HOST_BLOCK_FRAMES * 2], expectLeft[b]) << b;
    EXPECT_EQ(out[b * AI_HOST_BLOCK_FRAMES * 2 + 1], -expectLeft[b]) << b;
  }
  ASSERT_EQ(g_events.size(), 3u);
  EXPECT_EQ(g_events[0], "callback dma=" + std::to_string(OSCachedToPhysical(arenaBlock(0))));
  const AIHostSinkStats stats = AIHostGetSinkStats();
  EXPECT_EQ(stats.blocks, 5u);
  EXPECT_EQ(stats.frames, 5u * AI_HOST_BLOCK_FRAMES);
  EXPECT_EQ(stats.peak, 200u);
  // The previous callback comes back when another is installed.
  EXPECT_EQ(AIRegisterDMACallback(nullptr), &recordCallback);
}

TEST_F(AITest, ADmaBlockOutsideMemoryPlaysSilence) {
  AIInitDMA(0x7FFFFFF0u, AI_HOST_BLOCK_BYTES);
  AIStartDMA();
  AIHostRunBlocks(2);
  const std::vector<s16> out = AIHostTakeCapture();
  ASSERT_EQ(out.size(), size_t(2) * AI_HOST_BLOCK_FRAMES * 2);
  for (s16 s : out) ASSERT_EQ(s, 0);
}

TEST_F(AITest, ResetStopsTheDmaAndForgetsTheCallback) {
  AIRegisterDMACallback(&recordCallback);
  AIInitDMA(OSCachedToPhysical(arenaBlock(0)), AI_HOST_BLOCK_BYTES);
  AIStartDMA();
  const u32 resets = AIHostResetCount();
  AIReset();
  EXPECT_EQ(AIHostResetCount(), resets + 1);
  EXPECT_FALSE(AIIsInitialised());
  EXPECT_EQ(AIRegisterDMACallback(nullptr), nullptr);
  g_events.clear();
  AIInit(nullptr);
  AIHostRunBlocks(1);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(AITest, AFixedClockGivesFiftyNinthsOfABlockPerRetrace) {
  u32 retrace = 1000;
  AIHostRetrace(retrace, TRUE);
  AIHostUseNullSink();  // counts from here
  for (u32 i = 0; i < 60; ++i) AIHostRetrace(++retrace, TRUE);
  EXPECT_EQ(AIHostGetSinkStats().blocks, 333u);  // one second: 32000 / 96 frames, rounded down
  for (u32 i = 0; i < 9; ++i) AIHostRetrace(++retrace, TRUE);
  EXPECT_EQ(AIHostGetSinkStats().blocks, 383u);
}

u32 le32(const std::vector<u8>& b, size_t at) {
  return u32(b[at]) | u32(b[at + 1]) << 8 | u32(b[at + 2]) << 16 | u32(b[at + 3]) << 24;
}
u32 le16(const std::vector<u8>& b, size_t at) { return u32(b[at]) | u32(b[at + 1]) << 8; }

TEST_F(AITest, TheWavSinkWritesAHeaderAndTheBlocks) {
  const std::string path = std::string(QV_TEST_BINARY_DIR) + "/out.wav";
  std::filesystem::create_directories(QV_TEST_BINARY_DIR);
  ASSERT_TRUE(AIHostOpenWav(path.c_str()));
  fill(arenaBlock(0), 0x1234, -2);
  AIInitDMA(OSCachedToPhysical(arenaBlock(0)), AI_HOST_BLOCK_BYTES);
  AIStartDMA();
  AIHostRunBlocks(10);
  // Retraces follow the fixed clock while a WAV file is written.
  for (u32 r = 1; r <= 9; ++r) AIHostRetrace(r, FALSE);
  AIHostCloseWav();
  std::ifstream in(path, std::ios::binary);
  const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const u32 data = 60 * AI_HOST_BLOCK_BYTES;
  ASSERT_EQ(bytes.size(), 44u + data);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(le32(bytes, 4), 36u + data);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(le32(bytes, 16), 16u);
  EXPECT_EQ(le16(bytes, 20), 1u);
  EXPECT_EQ(le16(bytes, 22), 2u);
  EXPECT_EQ(le32(bytes, 24), 32000u);
  EXPECT_EQ(le32(bytes, 28), 128000u);
  EXPECT_EQ(le16(bytes, 32), 4u);
  EXPECT_EQ(le16(bytes, 34), 16u);
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  EXPECT_EQ(le32(bytes, 40), data);
  // Little-endian samples, left first.
  EXPECT_EQ(bytes[44], 0x34);
  EXPECT_EQ(bytes[45], 0x12);
  EXPECT_EQ(bytes[46], 0xFE);
  EXPECT_EQ(bytes[47], 0xFF);
}

std::vector<u8> readWavFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file holds a finished header over the blocks of 0x1234, -2 written, and nothing after them.
void expectFinishedWav(const std::string& path, u32 blocks) {
  const std::vector<u8> bytes = readWavFile(path);
  const u32 data = blocks * AI_HOST_BLOCK_BYTES;
  ASSERT_EQ(bytes.size(), 44u + data);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(le32(bytes, 4), 36u + data);
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  EXPECT_EQ(le32(bytes, 40), data);
  for (u32 at = 44; at < bytes.size(); at += 4) {
    ASSERT_EQ(le32(bytes, at), 0xFFFE1234u) << at;
  }
}

// In the process a death test starts (whose test body runs again from its start): the file
// made anew and blocks written to it.
void writeWavBlocks(const std::string& path, u32 blocks) {
  AIInit(nullptr);
  std::filesystem::remove(path);
  if (!AIHostOpenWav(path.c_str())) std::_Exit(10);
  fill(arenaBlock(0), 0x1234, -2);
  AIInitDMA(OSCachedToPhysical(arenaBlock(0)), AI_HOST_BLOCK_BYTES);
  AIStartDMA();
  AIHostRunBlocks(blocks);
}

std::string endingWavPath(const std::string& name) {
  std::filesystem::create_directories(QV_TEST_BINARY_DIR);
  return std::string(QV_TEST_BINARY_DIR) + "/ending-" + name + ".wav";
}

// However the process ends, the file is finished: the system calls end it without static
// destructors, and SIGINT, SIGTERM (on the writing thread or another) and SIGHUP (the terminal
// closed) still end it by the signal.
TEST(AIWavEndingDeathTest, EveryWayTheProcessEndsFinishesTheFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* name;
    void (*end)();
    std::function<bool(int)> ended;
    const char* line;
  } cases[] = {
      {"restart", [] { OSRestart(0); }, ::testing::ExitedWithCode(0), "OS: restart"},
      {"menu", &OSReturnToMenu, ::testing::ExitedWithCode(0), "OS: return to the system menu"},
      {"shutdown", &OSShutdownSystem, ::testing::ExitedWithCode(0), "OS: shut down"},
      {"sigint", [] { std::raise(SIGINT); }, ::testing::KilledBySignal(SIGINT), ""},
      {"sigterm", [] { std::raise(SIGTERM); }, ::testing::KilledBySignal(SIGTERM), ""},
      {"sigterm-thread", [] { std::thread([] { std::raise(SIGTERM); }).join(); }, ::testing::KilledBySignal(SIGTERM), ""},
      {"sighup", [] { std::raise(SIGHUP); }, ::testing::KilledBySignal(SIGHUP), ""},
  };
  u32 blocks = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = endingWavPath(c.name);
    EXPECT_EXIT(
        {
          writeWavBlocks(path, blocks);
          AIHostFinishWavOnSignals();
          c.end();
          std::_Exit(1);  // not reached
        },
        c.ended, c.line);
    expectFinishedWav(path, blocks++);
  }
}

// The window takes the two signals for a close (which ends through the power button), and an
// ignored one stays ignored: their actions are left alone.
void takenSignal(int) {}
TEST(AIWavEnding, SignalsIgnoredOrTakenAreLeftAlone) {
  struct sigaction oldInt {}, oldTerm {};
  ASSERT_EQ(sigaction(SIGINT, nullptr, &oldInt), 0);
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &oldTerm), 0);
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGTERM, &takenSignal);
  AIHostFinishWavOnSignals();
  struct sigaction nowInt {}, nowTerm {};
  sigaction(SIGINT, nullptr, &nowInt);
  sigaction(SIGTERM, nullptr, &nowTerm);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  EXPECT_EQ(nowInt.sa_handler, SIG_IGN);
  EXPECT_EQ(nowTerm.sa_handler, &takenSignal);
}

// What is no regular file is written but not cut.
TEST_F(AITest, AWavFileThatIsNoRegularFileIsWritten) {
  testing::internal::CaptureStderr();
  ASSERT_TRUE(AIHostOpenWav("/dev/null"));
  AIHostRunBlocks(2);
  AIHostCloseWav();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(AITest, AWavFileThatCannotBeMadeIsRefused) {
  EXPECT_FALSE(AIHostOpenWav("/no/such/folder/out.wav"));
  EXPECT_FALSE(AIHostOpenWav(""));
  AIHostRunBlocks(1);
  EXPECT_EQ(AIHostGetSinkStats().blocks, 1u);  // the capture sink is still in place
}

}  // namespace
