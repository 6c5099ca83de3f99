#include "platform/ax/ax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/ai/ai.h"
#include "platform/mem/mem.h"
#include "platform/os/os.h"
#include "platform/os/osArena.h"
#include "tools/src/devtools/DspAdpcmEncoder.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr u32 kFrame = AX_FRAME_SAMPLES;

// Voice memory comes from the bottom of MEM1's arena: the mixer reads only the arenas.
void* arenaAlloc(u32 bytes) {
  const uintptr_t lo = (reinterpret_cast<uintptr_t>(OSGetMEM1ArenaLo()) + 31) & ~uintptr_t(31);
  OSSetMEM1ArenaLo(reinterpret_cast<void*>(lo + ((bytes + 31) & ~31u)));
  return reinterpret_cast<void*>(lo);
}

std::vector<s16> sine(u32 count, double hz, double rate, double amplitude) {
  std::vector<s16> out(count);
  for (u32 i = 0; i < count; ++i) out[i] = static_cast<s16>(std::lround(amplitude * std::sin(2 * kPi * hz * i / rate)));
  return out;
}

// The mixer started on a capturing sink. Block k of the capture holds the k-th frame mixed
// (block 0 is the silence AXInit points the DMA at first).
class AXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AIInit(nullptr);
    AXInit();
    AXSetMode(AX_MODE_STEREO);
    AIHostCaptureOutput();
  }
  void TearDown() override {
    AXQuit();
    AIReset();
    AIHostUseNullSink();
  }

  // Runs blocks and returns everything captured so far (interleaved left, right).
  const std::vector<s16>& run(u32 blocks) {
    AIHostRunBlocks(blocks);
    std::vector<s16> more = AIHostTakeCapture();
    heard.insert(heard.end(), more.begin(), more.end());
    return heard;
  }
  s16 left(u32 sample) const { return heard.at(size_t(sample) * 2); }
  s16 right(u32 sample) const { return heard.at(size_t(sample) * 2 + 1); }

  static AXVPB* voice(u32 priority = 15) {
    AXVPB* v = AXAcquireVoice(priority, nullptr, 0);
    EXPECT_NE(v, nullptr);
    const AXPBVE ve{AX_VOLUME_UNITY, 0};
    const AXPBMIX mix{AX_VOLUME_UNITY, AX_VOLUME_UNITY, 0};
    AXSetVoiceVe(v, &ve);
    AXSetVoiceMix(v, &mix);
    return v;
  }

  // A PCM16 voice over samples copied into the arena.
  static AXVPB* pcm16(const std::vector<s16>& samples, bool loop, u32 loopStart = 0, u32 priority = 15) {
    s16* memory = static_cast<s16*>(arenaAlloc(static_cast<u32>(samples.size() * 2)));
    std::memcpy(memory, samples.data(), samples.size() * 2);
    const u32 start = OSCachedToPhysical(memory) / 2;
    AXVPB* v = voice(priority);
    const AXPBADDR addr{static_cast<u16>(loop), AX_PB_FORMAT_PCM16, start + loopStart,
                        start + static_cast<u32>(samples.size()) - 1, start};
    AXSetVoiceAddr(v, &addr);
    return v;
  }

  // A DSP-ADPCM voice over an encoded file placed at memory (header, then frames), set up
  // from its header as the sound runtime does.
  static AXVPB* adpcm(const std::vector<u8>& file, u8* memory) {
    std::memcpy(memory, file.data(), file.size());
    qvtools::DspAdpcmInfo info;
    EXPECT_TRUE(qvtools::readDspAdpcmHeader(memory, file.size(), info));
    const u32 base = (OSCachedToPhysical(memory) + 96) * 2;
    AXVPB* v = voice();
    const AXPBADDR addr{info.loopFlag, info.format, base + info.loopStart, base + info.loopEnd,
                        base + info.currentAddress};
    AXSetVoiceAddr(v, &addr);
    AXPBADPCM decoder{};
    std::copy(std::begin(info.coefficients), std::end(info.coefficients), decoder.coefficients);
    decoder.predScale = info.predScale;
    decoder.history1 = info.history1;
    decoder.history2 = info.history2;
    AXSetVoiceAdpcm(v, &decoder);
    const AXPBADPCMLOOP loop{info.loopPredScale, info.loopHistory1, info.loopHistory2};
    AXSetVoiceAdpcmLoop(v, &loop);
    return v;
  }

  std::vector<s16> heard;
};

TEST_F(AXTest, AnEncodedToneAtUnityComesBackWithinTheEncodersError) {
  const std::vector<s16> tone = sine(3200, 1000, 32000, 12000);
  qvtools::DspAdpcmSound sound;
  std::string error;
  ASSERT_TRUE(qvtools::encodeDspAdpcm(tone, 32000, false, 0, sound, error)) << error;
  const std::vector<u8> file = qvtools::dspAdpcmFile(sound);
  AXVPB* v = adpcm(file, static_cast<u8*>(arenaAlloc(static_cast<u32>(file.size()))));
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  run(3200 / kFrame + 3);
  // Sample for sample what the encoder's own decoder made; within 1% of full scale (RMS) of
  // the tone, and both channels alike.
  double squared = 0;
  for (u32 i = 0; i < 3200; ++i) {
    ASSERT_EQ(left(kFrame + i), sound.decoded[i]) << "sample " << i;
    ASSERT_EQ(right(kFrame + i), sound.decoded[i]);
    const double d = double(left(kFrame + i)) - tone[i];
    squared += d * d;
  }
  EXPECT_LT(std::sqrt(squared / 3200), 327.68);
  EXPECT_EQ(left(kFrame + 3200), 0);
  EXPECT_EQ(v->pb.state, AX_PB_STATE_STOP);
}

TEST_F(AXTest, AnAdpcmLoopGoesOnWithoutAJump) {
  // 500 Hz at 32 kHz repeats every 64 samples: the loop from 448 to 895 holds 7 periods.
  const std::vector<s16> tone = sine(896, 500, 32000, 12000);
  qvtools::DspAdpcmSound sound;
  std::string error;
  ASSERT_TRUE(qvtools::encodeDspAdpcm(tone, 32000, true, 448, sound, error)) << error;
  const std::vector<u8> file = qvtools::dspAdpcmFile(sound);
  AXVPB* v = adpcm(file, static_cast<u8*>(arenaAlloc(static_cast<u32>(file.size()))));
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  run(40);
  // Every pass through the loop repeats the first, and no step at the seam is larger than
  // the tone's own.
  s32 largestStep = 0;
  for (u32 i = 1; i < 896; ++i) largestStep = std::max(largestStep, std::abs(sound.decoded[i] - sound.decoded[i - 1]));
  for (u32 i = 0; i < 39 * kFrame; ++i) {
    const u32 source = i < 896 ? i : 448 + (i - 896) % 448;
    ASSERT_EQ(left(kFrame + i), sound.decoded[source]) << "sample " << i;
    if (i > 0) {
      ASSERT_LE(std::abs(left(kFrame + i) - left(kFrame + i - 1)), largestStep);
    }
  }
  EXPECT_EQ(v->pb.state, AX_PB_STATE_RUN);
  // The current address reads back inside the loop.
  const u32 base = v->pb.addr.loopAddress - qvtools::dspAdpcmNibbleOf(448);
  const u32 played = (40 * kFrame - 896) % 448 + 448;
  EXPECT_EQ(v->pb.addr.currentAddress, base + qvtools::dspAdpcmNibbleOf(played));
}

TEST_F(AXTest, AOneShotVoiceEndsAtItsInclusiveEnd) {
  std::vector<s16> samples(150);
  for (u32 i = 0; i < samples.size(); ++i) samples[i] = static_cast<s16>(100 + i);
  AXVPB* v = pcm16(samples, false);
  const u32 start = v->pb.addr.currentAddress;
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  run(1);
  EXPECT_EQ(v->pb.state, AX_PB_STATE_RUN);
  EXPECT_EQ(v->pb.addr.currentAddress, start + kFrame);
  run(1);  // the frame that reaches the end
  EXPECT_EQ(v->pb.state, AX_PB_STATE_STOP);
  EXPECT_EQ(v->pb.addr.currentAddress, start + 149);
  run(2);
  for (u32 i = 0; i < 2 * kFrame; ++i) EXPECT_EQ(left(kFrame + i), i < 150 ? samples[i] : 0) << i;
  EXPECT_EQ(v->pb.state, AX_PB_STATE_STOP);
}

TEST_F(AXTest, Pcm16AndPcm8AtUnityAreBitExact) {
  std::vector<s16> pcm16Samples(300);
  std::vector<s8> pcm8Samples(300);
  u32 seed = 7;
  for (u32 i = 0; i < 300; ++i) {
    seed = seed * 1103515245u + 12345u;
    pcm16Samples[i] = static_cast<s16>(seed >> 16);
    pcm8Samples[i] = static_cast<s8>(seed >> 24);
  }
  pcm16Samples[0] = -32768;
  pcm16Samples[1] = 32767;
  pcm8Samples[0] = -128;

  AXVPB* a = pcm16(pcm16Samples, false);
  s8* bytes = static_cast<s8*>(arenaAlloc(300));
  std::memcpy(bytes, pcm8Samples.data(), 300);
  AXVPB* b = voice();
  const u32 start = OSCachedToPhysical(bytes);
  const AXPBADDR addr{0, AX_PB_FORMAT_PCM8, start, start + 299, start};
  AXSetVoiceAddr(b, &addr);
  // One voice on each side.
  const AXPBMIX onlyLeft{AX_VOLUME_UNITY, 0, 0}, onlyRight{0, AX_VOLUME_UNITY, 0};
  AXSetVoiceMix(a, &onlyLeft);
  AXSetVoiceMix(b, &onlyRight);
  AXSetVoiceState(a, AX_PB_STATE_RUN);
  AXSetVoiceState(b, AX_PB_STATE_RUN);
  run(5);
  for (u32 i = 0; i < 300; ++i) {
    ASSERT_EQ(left(kFrame + i), pcm16Samples[i]) << i;
    ASSERT_EQ(right(kFrame + i), pcm8Samples[i] * 256) << i;
  }
}

// The period of a tone from its rising zero crossings, in output samples.
double period(const std::vector<s16>& heard, u32 from, u32 to) {
  std::vector<double> crossings;
  for (u32 i = from + 1; i < to; ++i) {
    const s16 a = heard[size_t(i - 1) * 2], b = heard[size_t(i) * 2];
    if (a < 0 && b >= 0) crossings.push_back(i - 1 + double(-a) / (b - a));
  }
  if (crossings.size() < 2) return 0;
  return (crossings.back() - crossings.front()) / double(crossings.size() - 1);
}

TEST_F(AXTest, LinearResamplingGivesThePitchAndAdvancesByTheRatio) {
  struct tCase {
    u32 rate;
  };
  for (const tCase c : {tCase{44100}, tCase{22050}}) {
    SCOPED_TRACE(c.rate);
    AIHostTakeCapture();
    heard.clear();
    // A 1 kHz tone recorded at the voice's rate plays at 1 kHz at 32 kHz: a 32-sample period.
    AXVPB* v = pcm16(sine(c.rate, 1000, c.rate, 10000), true);
    const u32 start = v->pb.addr.currentAddress;
    const u32 ratio = static_cast<u32>(double(c.rate) / 32000.0 * 65536.0);
    const AXPBSRC src{ratio, 0};
    AXSetVoiceSrcType(v, AX_SRC_TYPE_LINEAR);
    AXSetVoiceSrc(v, &src);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    const u32 frames = 50;
    run(frames);
    EXPECT_NEAR(period(heard, kFrame, frames * kFrame), 32.0, 0.05);
    const u64 consumed = u64(frames) * kFrame * ratio;
    EXPECT_EQ(v->pb.addr.currentAddress - start, consumed >> 16);
    EXPECT_EQ(v->pb.src.fraction, consumed & 0xFFFF);
    AXFreeVoice(v);
  }
  // The float form gives the same 16.16 ratio.
  AXVPB* v = voice();
  AXSetVoiceSrcRatio(v, 44100.0f / 32000.0f);
  EXPECT_EQ(v->pb.src.ratio, 90316u);
  AXFreeVoice(v);
  // A runaway ratio plays at 16:1 rather than stalling the frame.
  v = pcm16(std::vector<s16>(4000, 1), false);
  const u32 start = v->pb.addr.currentAddress;
  AXSetVoiceSrcType(v, AX_SRC_TYPE_LINEAR);
  AXSetVoiceSrcRatio(v, 1.0e9f);
  EXPECT_EQ(v->pb.src.ratio, 0xFFFFFF00u);
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  run(1);
  EXPECT_EQ(v->pb.addr.currentAddress - start, 16 * kFrame);
}

TEST_F(AXTest, MixLevelsAddOnTheBusesAndClampAtTheOutput) {
  struct tCase {
    const char* name;
    u16 volume, left, right, surround;
    u32 voices;
    u32 mode;
    s32 busLeft, busRight, busSurround;
    s16 outLeft, outRight;
  };
  const tCase cases[] = {
      {"unity", 0x8000, 0x8000, 0x8000, 0, 1, AX_MODE_STEREO, 20000, 20000, 0, 20000, 20000},
      {"half level", 0x8000, 0x4000, 0x2000, 0, 1, AX_MODE_STEREO, 10000, 5000, 0, 10000, 5000},
      {"half envelope", 0x4000, 0x8000, 0x8000, 0, 1, AX_MODE_STEREO, 10000, 10000, 0, 10000, 10000},
      {"clamped", 0x8000, 0x8000, 0x8000, 0, 8, AX_MODE_STEREO, 160000, 160000, 0, 32767, 32767},
      {"surround dropped in stereo", 0x8000, 0, 0, 0x8000, 1, AX_MODE_STEREO, 0, 0, 20000, 0, 0},
      {"surround folded", 0x8000, 0x8000, 0, 0x8000, 1, AX_MODE_SURROUND, 20000, 0, 20000, 30000, 10000},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    AXSetMode(c.mode);
    std::vector<AXVPB*> voices;
    for (u32 i = 0; i < c.voices; ++i) {
      AXVPB* v = pcm16(std::vector<s16>(kFrame, 20000), true);
      const AXPBVE ve{c.volume, 0};
      const AXPBMIX mix{c.left, c.right, c.surround};
      AXSetVoiceVe(v, &ve);
      AXSetVoiceMix(v, &mix);
      AXSetVoiceState(v, AX_PB_STATE_RUN);
      voices.push_back(v);
    }
    heard.clear();
    AIHostTakeCapture();
    run(2);
    AXHostBuses buses;
    AXHostGetLastBuses(&buses);
    EXPECT_EQ(buses.left[5], c.busLeft);
    EXPECT_EQ(buses.right[5], c.busRight);
    EXPECT_EQ(buses.surround[5], c.busSurround);
    EXPECT_EQ(left(kFrame + 5), c.outLeft);
    EXPECT_EQ(right(kFrame + 5), c.outRight);
    for (AXVPB* v : voices) AXFreeVoice(v);
  }
}

std::vector<void*> g_dropped;
bool g_insideAcquire = false;
std::vector<bool> g_droppedInside;
void recordDrop(void* v) {
  g_dropped.push_back(v);
  g_droppedInside.push_back(g_insideAcquire);
}

TEST_F(AXTest, AcquiringStealsTheLowestPriorityOldestVoiceBelowTheRequest) {
  g_dropped.clear();
  g_droppedInside.clear();
  std::vector<AXVPB*> held;
  for (u32 i = 0; i < AX_MAX_VOICES; ++i) {
    AXVPB* v = AXAcquireVoice(i < 3 ? 10 : 20, &recordDrop, i);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->index, i);
    EXPECT_EQ(v->userContext, i);
    held.push_back(v);
  }
  // No voice lies below priority 10.
  EXPECT_EQ(AXAcquireVoice(10, &recordDrop, 0), nullptr);
  EXPECT_TRUE(g_dropped.empty());
  // Priority 10 voices go first, oldest first; the owner hears of it inside the call.
  for (u32 i = 0; i < 3; ++i) {
    g_insideAcquire = true;
    AXVPB* v = AXAcquireVoice(15, &recordDrop, 100 + i);
    g_insideAcquire = false;
    ASSERT_EQ(v, held[i]);
    EXPECT_EQ(v->userContext, 100 + i);
    EXPECT_EQ(v->priority, 15u);
  }
  ASSERT_EQ(g_dropped.size(), 3u);
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_EQ(g_dropped[i], held[i]);
    EXPECT_TRUE(g_droppedInside[i]);
  }
  // Then the priority 15 ones, the oldest of them first, before any at 20.
  EXPECT_EQ(AXAcquireVoice(16, &recordDrop, 0), held[0]);
  EXPECT_EQ(AXAcquireVoice(AX_PRIORITY_MAX, &recordDrop, 0), held[1]);
  EXPECT_EQ(AXAcquireVoice(0, &recordDrop, 0), nullptr);
  // A freed voice is free again.
  AXFreeVoice(held[50]);
  EXPECT_EQ(AXAcquireVoice(1, nullptr, 0), held[50]);
}

// Fault: a voice freed or taken again from inside a drop callback or the frame callback was
// mixed in that frame or handed out twice.
AXVPB* g_nested = nullptr;
bool g_nestOnce = false;
void freeAndTakeAnother(void* v) {
  AXFreeVoice(static_cast<AXVPB*>(v));
  AXFreeVoice(static_cast<AXVPB*>(v));
  if (g_nestOnce) return;
  g_nestOnce = true;
  g_nested = AXAcquireVoice(AX_PRIORITY_MAX, nullptr, 0);
}

TEST_F(AXTest, AVoiceFreedOrTakenInsideACallbackIsNotHandedOutTwice) {
  std::vector<AXVPB*> held;
  for (u32 i = 0; i < AX_MAX_VOICES; ++i) held.push_back(AXAcquireVoice(i == 0 ? 5 : 10, &freeAndTakeAnother, 0));
  g_nested = nullptr;
  g_nestOnce = false;
  AXVPB* taken = AXAcquireVoice(20, nullptr, 7);
  // The victim goes to the caller; the nested acquisition stole another voice.
  ASSERT_EQ(taken, held[0]);
  ASSERT_NE(g_nested, nullptr);
  EXPECT_NE(g_nested, taken);
  EXPECT_EQ(taken->priority, 20u);
  EXPECT_EQ(taken->userContext, 7u);
  // Freeing twice leaves one free slot, given out once.
  AXFreeVoice(held[40]);
  AXFreeVoice(held[40]);
  AXVPB* first = AXAcquireVoice(1, nullptr, 0);
  EXPECT_EQ(first, held[40]);
  std::vector<AXVPB*> later;
  while (AXVPB* v = AXAcquireVoice(1, nullptr, 0)) later.push_back(v);
  EXPECT_TRUE(later.empty());
}

AXVPB* g_toFree = nullptr;
AXVPB* g_toSteal = nullptr;
void frameCallbackFreesAndSteals() {
  if (g_toSteal) AXAcquireVoice(AX_PRIORITY_MAX, nullptr, 0);
  if (g_toFree) AXFreeVoice(g_toFree);
  g_toFree = g_toSteal = nullptr;
}

TEST_F(AXTest, AVoiceFreedOrStolenInTheFrameCallbackIsNotMixedThatFrame) {
  AXVPB* a = pcm16(std::vector<s16>(kFrame, 1000), true, 0, 10);
  AXVPB* b = pcm16(std::vector<s16>(kFrame, 2000), true, 0, 1);
  // Every other slot is held at a priority the stealing request cannot take.
  for (u32 i = 2; i < AX_MAX_VOICES; ++i) ASSERT_NE(AXAcquireVoice(AX_PRIORITY_MAX, nullptr, 0), nullptr);
  AXSetVoiceState(a, AX_PB_STATE_RUN);
  AXSetVoiceState(b, AX_PB_STATE_RUN);
  AXRegisterCallback(&frameCallbackFreesAndSteals);
  run(2);
  EXPECT_EQ(left(kFrame), 3000);
  g_toFree = a;
  g_toSteal = b;
  run(2);
  EXPECT_EQ(left(2 * kFrame), 3000);  // mixed before the callback ran
  EXPECT_EQ(left(3 * kFrame), 0);
  EXPECT_EQ(a->priority, 0u);
  EXPECT_EQ(b->priority, AX_PRIORITY_MAX);
  EXPECT_EQ(b->pb.state, AX_PB_STATE_STOP);
}

u32 g_framesSeen = 0;
void countFrame() { ++g_framesSeen; }

TEST_F(AXTest, FramesWaitWhileInterruptsAreDisabled) {
  g_framesSeen = 0;
  AXRegisterCallback(&countFrame);
  const u64 mixed = AXHostFrameCount();
  const BOOL level = OSDisableInterrupts();
  AIHostRunBlocks(3);
  EXPECT_EQ(g_framesSeen, 0u);
  EXPECT_EQ(AXHostFrameCount(), mixed);
  OSRestoreInterrupts(level);
  EXPECT_EQ(g_framesSeen, 3u);
  EXPECT_EQ(AXHostFrameCount(), mixed + 3);
}

// A movie player's way of chaining: the mixer's callback first, then the DMA points at a
// buffer of its own holding the mixer's previous block.
AIDCallback g_mixerCallback = nullptr;
s16* g_chainBuffer = nullptr;
u32 g_lastMixerBlock = 0;
void chainedCallback() {
  const u32 previous = g_lastMixerBlock;
  g_mixerCallback();
  g_lastMixerBlock = AIGetDMAStartAddr();
  if (previous) std::memcpy(g_chainBuffer, OSPhysicalToCached(previous), AI_HOST_BLOCK_BYTES);
  else std::memset(g_chainBuffer, 0, AI_HOST_BLOCK_BYTES);
  AIInitDMA(OSCachedToPhysical(g_chainBuffer), AI_HOST_BLOCK_BYTES);
}

TEST_F(AXTest, AChainedDmaCallbackIsHeardOneBlockLater) {
  g_chainBuffer = static_cast<s16*>(arenaAlloc(AI_HOST_BLOCK_BYTES));
  g_lastMixerBlock = 0;
  AXVPB* v = pcm16(std::vector<s16>(kFrame, 1234), true);
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  run(2);
  EXPECT_EQ(left(0), 0);
  EXPECT_EQ(left(kFrame), 1234);  // the mixer alone: heard at the next block
  AXSetVoiceState(v, AX_PB_STATE_STOP);
  run(2);
  g_mixerCallback = AIRegisterDMACallback(&chainedCallback);
  ASSERT_NE(g_mixerCallback, nullptr);
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  run(3);
  EXPECT_EQ(left(4 * kFrame), 0);      // the mixer's block before the chain
  EXPECT_EQ(left(5 * kFrame), 0);      // the chain's first block: nothing yet
  EXPECT_EQ(left(6 * kFrame), 1234);   // the mixer's first block, one block late
  EXPECT_EQ(AIRegisterDMACallback(g_mixerCallback), &chainedCallback);
}

TEST_F(AXTest, PhysicalAddressesMapBothArenasAndNothingElse) {
  u8* mem1 = static_cast<u8*>(OSPhysicalToCached(0));
  u8* mem2 = static_cast<u8*>(OSPhysicalToCached(OS_HOST_MEM2_PHYSICAL));
  ASSERT_NE(mem1, nullptr);
  ASSERT_NE(mem2, nullptr);
  struct tCase {
    u32 physical;
    u8* cached;
  };
  const u32 mem1Last = static_cast<u32>(OS_HOST_MEM1_SIZE) - 1;
  const u32 mem2Last = OS_HOST_MEM2_PHYSICAL + static_cast<u32>(OS_HOST_MEM2_SIZE) - 1;
  const tCase ends[] = {{0, mem1}, {mem1Last, mem1 + mem1Last}, {OS_HOST_MEM2_PHYSICAL, mem2},
                        {mem2Last, mem2 + OS_HOST_MEM2_SIZE - 1}};
  for (const tCase& c : ends) {
    EXPECT_EQ(OSPhysicalToCached(c.physical), c.cached) << c.physical;
    EXPECT_EQ(OSCachedToPhysical(c.cached), c.physical);
  }
  EXPECT_EQ(mem2Last, 0x7FFFFFFFu);  // so every nibble address fits 32 bits
  EXPECT_EQ(OSPhysicalToCached(mem2Last + 1), nullptr);
  EXPECT_EQ(OSPhysicalToCached(0xFFFFFFFFu), nullptr);
  int onTheStack = 0;
  EXPECT_EQ(OSCachedToPhysical(&onTheStack), 0u);
  std::vector<u8> onTheHeap(16);
  EXPECT_EQ(OSCachedToPhysical(onTheHeap.data()), 0u);
  // A range is one arena's or none.
  EXPECT_NE(OSHostPhysicalRange(mem1Last - 3, 4), nullptr);
  EXPECT_EQ(OSHostPhysicalRange(mem1Last - 3, 5), nullptr);
  EXPECT_EQ(OSHostPhysicalRange(mem2Last, 2), nullptr);
  // The arenas begin inside the ranges the map covers.
  EXPECT_GE(static_cast<u8*>(OSGetMEM1ArenaLo()), mem1);
  EXPECT_LE(static_cast<u8*>(OSGetMEM2ArenaHi()), mem2 + OS_HOST_MEM2_SIZE);
}

TEST_F(AXTest, AVoiceReadingPastAnArenaIsStoppedAndReported) {
  struct tCase {
    const char* name;
    u32 start, end;  // in halfwords
  };
  const u32 mem1End = static_cast<u32>(OS_HOST_MEM1_SIZE / 2);
  const u32 mem2End = static_cast<u32>((OS_HOST_MEM2_PHYSICAL + OS_HOST_MEM2_SIZE) / 2);
  const tCase cases[] = {{"across MEM1's end", mem1End - 8, mem1End + 8},
                         {"past MEM2's end", mem2End - 8, mem2End},
                         {"beyond both", 0x40000000u, 0x40000100u}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    const u32 bad = AXHostBadVoiceCount();
    AXVPB* v = voice();
    const AXPBADDR addr{0, AX_PB_FORMAT_PCM16, c.start, c.end, c.start};
    AXSetVoiceAddr(v, &addr);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    run(1);
    EXPECT_EQ(v->pb.state, AX_PB_STATE_STOP);
    EXPECT_EQ(AXHostBadVoiceCount(), bad + 1);
    AXFreeVoice(v);
  }
  // Up to the last byte of MEM2 plays.
  AXVPB* v = voice();
  const AXPBADDR addr{0, AX_PB_FORMAT_PCM16, mem2End - 8, mem2End - 1, mem2End - 8};
  AXSetVoiceAddr(v, &addr);
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  const u32 bad = AXHostBadVoiceCount();
  run(1);
  EXPECT_EQ(AXHostBadVoiceCount(), bad);
  EXPECT_EQ(v->pb.state, AX_PB_STATE_STOP);  // it reached its end
  EXPECT_EQ(v->pb.addr.currentAddress, mem2End - 1);
}

TEST_F(AXTest, AHeapBlockAtTheTopOfMem2HasANibbleAddressThatFits) {
  const std::vector<s16> tone = sine(700, 440, 32000, 8000);
  qvtools::DspAdpcmSound sound;
  std::string error;
  ASSERT_TRUE(qvtools::encodeDspAdpcm(tone, 32000, false, 0, sound, error)) << error;
  const std::vector<u8> file = qvtools::dspAdpcmFile(sound);
  // A heap over the top of MEM2, its whole free space in one block: the block ends at the
  // arena's last byte.
  u8* top = static_cast<u8*>(OSGetMEM2ArenaHi());
  MEMHeapHandle heap = MEMCreateExpHeapEx(top - 4096, 4096, 0);
  ASSERT_NE(heap, nullptr);
  const u32 size = MEMGetTotalFreeSizeForExpHeap(heap);
  u8* block = static_cast<u8*>(MEMAllocFromExpHeapEx(heap, size, 32));
  ASSERT_NE(block, nullptr);
  ASSERT_GE(size, file.size());
  u8* placed = top - ((file.size() + 31) & ~size_t(31));
  ASSERT_GE(placed, block);
  const u32 physical = OSCachedToPhysical(placed);
  const u64 nibbles = (u64(physical) + 96) * 2 + sound.info.loopEnd;
  EXPECT_LT(nibbles, 0x100000000ull);
  AXVPB* v = adpcm(file, placed);
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  run(700 / kFrame + 3);
  for (u32 i = 0; i < 700; ++i) ASSERT_EQ(left(kFrame + i), sound.decoded[i]) << i;
  EXPECT_EQ(v->pb.state, AX_PB_STATE_STOP);
  MEMDestroyExpHeap(heap);
}

// The same calls give the same output, byte for byte.
std::vector<s16> script() {
  AIInit(nullptr);
  AXInit();
  AIHostCaptureOutput();
  const std::vector<s16> tone = sine(2000, 700, 22050, 9000);
  s16* memory = static_cast<s16*>(arenaAlloc(4000));
  std::memcpy(memory, tone.data(), 4000);
  const u32 start = OSCachedToPhysical(memory) / 2;
  for (u32 i = 0; i < 4; ++i) {
    AXVPB* v = AXAcquireVoice(10 + i, nullptr, 0);
    const AXPBADDR addr{1, AX_PB_FORMAT_PCM16, start + 100 * i, start + 1999, start + 37 * i};
    AXSetVoiceAddr(v, &addr);
    AXSetVoiceSrcType(v, AX_SRC_TYPE_LINEAR);
    AXSetVoiceSrcRatio(v, 22050.0f / 32000.0f * (1.0f + 0.1f * i));
    const AXPBVE ve{static_cast<u16>(0x2000 * (i + 1)), 0};
    const AXPBMIX mix{static_cast<u16>(0x8000 - 0x1000 * i), static_cast<u16>(0x1000 * i), 0x3000};
    AXSetVoiceVe(v, &ve);
    AXSetVoiceMix(v, &mix);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
  }
  AIHostRunBlocks(120);
  std::vector<s16> out = AIHostTakeCapture();
  AXQuit();
  AIReset();
  return out;
}

TEST_F(AXTest, TwoRunsOfOneScriptGiveTheSameBytes) {
  AXQuit();
  AIReset();
  const std::vector<s16> a = script();
  const std::vector<s16> b = script();
  ASSERT_EQ(a.size(), size_t(120) * kFrame * 2);
  EXPECT_EQ(a, b);
  EXPECT_NE(*std::max_element(a.begin(), a.end()), 0);
  SetUp();
}

TEST_F(AXTest, QuitFreesTheVoicesAndStopsItsDma) {
  AXVPB* v = pcm16(std::vector<s16>(kFrame, 500), true);
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  run(2);
  const u32 quits = AXHostQuitCount();
  AXQuit();
  EXPECT_EQ(AXHostQuitCount(), quits + 1);
  EXPECT_FALSE(AXIsInitialised());
  EXPECT_EQ(v->priority, 0u);
  EXPECT_EQ(AXAcquireVoice(10, nullptr, 0), nullptr);
  EXPECT_EQ(AIRegisterDMACallback(nullptr), nullptr);
  const u64 mixed = AXHostFrameCount();
  heard.clear();
  run(2);
  EXPECT_EQ(AXHostFrameCount(), mixed);
  EXPECT_EQ(left(0), 0);
  AXQuit();  // a mixer not started is left alone
  EXPECT_EQ(AXHostQuitCount(), quits + 1);
}

}  // namespace
