// Voices of the console hardware manager, its channels and hardware streams, on the host
// mixer with a capture sink.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kHardwareManager.h"
#include "engine/core/SoundSystem/kSoundData.h"
#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "platform/os/osArena.h"
#include "platform/sc/sc.h"
#include "tools/src/devtools/DspAdpcmEncoder.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<s16> toneSamples(u32 count, double hz, double rate, double amplitude) {
  std::vector<s16> out(count);
  for (u32 i = 0; i < count; ++i) out[i] = static_cast<s16>(std::lround(amplitude * std::sin(2 * kPi * hz * i / rate)));
  return out;
}

void putHeaderWord(std::vector<u8>& bytes, size_t at, u32 value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<u8>(value >> (24 - 8 * i));
}

// A compressed wave whose data (header and frames) lies in arena memory the mixer reads.
class ArenaWave {
 public:
  explicit ArenaWave(const std::vector<u8>& file, u32 rate = 32000) : m_size(static_cast<u32>(file.size())) {
    m_data = static_cast<u8*>(kMemorySystem::physicalAlloc(m_size, 0, 64, 0));
    std::memcpy(m_data, file.data(), file.size());
    wave.setFormat(1, 1, rate, 4);
    wave.setData(m_data, m_size);
  }
  ~ArenaWave() { kMemorySystem::physicalFree(m_data); }
  u8* data() { return m_data; }
  u32 size() const { return m_size; }
  kSoundWave wave;

 private:
  u8* m_data;
  u32 m_size;
};

std::vector<u8> encoded(u32 samples, u32 rate, bool loop) {
  qvtools::DspAdpcmSound sound;
  std::string error;
  EXPECT_TRUE(qvtools::encodeDspAdpcm(toneSamples(samples, 1000, rate, 8000), rate, loop, 0, sound, error)) << error;
  return qvtools::dspAdpcmFile(sound);
}

// A started console manager (stereo unless told) on a capturing sink.
class Voices : public testing::Test {
 protected:
  void start(u8 soundMode = SC_SOUND_MODE_STEREO) {
    SCHostSetSoundMode(soundMode);
    manager = new kHardwareManagerWii();
    kHardwareManagerBase::set(manager);
    ASSERT_TRUE(manager->initialise());
    AIHostCaptureOutput();
  }
  void SetUp() override { start(); }
  void TearDown() override {
    kHardwareManagerBase::destroy();
    AIHostUseNullSink();
    SCHostSetSoundMode(SC_SOUND_MODE_STEREO);
  }
  void restart(u8 soundMode) {
    kHardwareManagerBase::destroy();
    start(soundMode);
  }
  // One audio frame: the frame callback runs once.
  static void frame(u32 count = 1) { AIHostRunBlocks(count); }
  // Every voice of the mixer can be acquired (and is freed again).
  static void expectEveryVoiceFree() {
    std::vector<AXVPB*> all;
    for (u32 i = 0; i < AX_MAX_VOICES; ++i) all.push_back(AXAcquireVoice(1, nullptr, 0));
    for (AXVPB* v : all) EXPECT_NE(v, nullptr);
    for (AXVPB* v : all) AXFreeVoice(v);
  }

  kHardwareManagerWii* manager = nullptr;
  const int ownerA = 0, ownerB = 0;
};

TEST_F(Voices, AnAdpcmVoiceIsSetUpFromItsHeader) {
  struct tCase {
    u32 rate;
    bool loop;
    u32 srcType;
    u32 ratio;
  };
  const tCase cases[] = {
      {32000, false, AX_SRC_TYPE_NONE, 0x10000},
      {44100, true, AX_SRC_TYPE_LINEAR, 90316},  // 44100 / 32000 x 65536, truncated
  };
  for (const tCase& c : cases) {
    ArenaWave wave(encoded(1000, c.rate, c.loop), c.rate);
    qvtools::DspAdpcmInfo info;
    ASSERT_TRUE(qvtools::readDspAdpcmHeader(wave.data(), wave.size(), info));
    AXVPB* voice = manager->createVoice(&ownerA, wave.data(), wave.size(), 15, c.loop);
    ASSERT_NE(voice, nullptr) << c.rate;
    const u32 base = (OSCachedToPhysical(wave.data()) + 96) * 2;
    EXPECT_EQ(voice->pb.addr.loopFlag, c.loop ? 1 : 0);
    EXPECT_EQ(voice->pb.addr.format, AX_PB_FORMAT_ADPCM);
    EXPECT_EQ(voice->pb.addr.loopAddress, base + info.loopStart);
    EXPECT_EQ(voice->pb.addr.endAddress, base + info.loopEnd);
    EXPECT_EQ(voice->pb.addr.currentAddress, base + info.currentAddress);
    EXPECT_EQ(std::memcmp(voice->pb.adpcm.coefficients, info.coefficients, sizeof(info.coefficients)), 0);
    EXPECT_EQ(voice->pb.adpcm.predScale, info.predScale);
    EXPECT_EQ(voice->pb.adpcmLoop.predScale, c.loop ? info.loopPredScale : 0);
    EXPECT_EQ(voice->pb.srcType, c.srcType);
    EXPECT_EQ(voice->pb.src.ratio, c.ratio);
    EXPECT_EQ(voice->userContext, kHardwareManagerWii::eVoiceCreated);
    EXPECT_TRUE(manager->isVoiceValid(&ownerA, voice->index));
    EXPECT_FALSE(manager->isVoiceValid(&ownerB, voice->index));
    manager->stopVoice(&ownerA, voice->index);
    frame();
  }
}

// Fault: the header's addresses were trusted, so a wave could make the mixer read past its data.
TEST_F(Voices, AHeaderPointingOutsideItsDataIsRefused) {
  const std::vector<u8> good = encoded(1000, 32000, false);
  const u32 nibbles = static_cast<u32>(good.size() - 96) * 2;
  struct tCase {
    const char* what;
    size_t at;  // header word to replace (0: keep)
    u32 value;
    size_t length;
  };
  const tCase cases[] = {
      {"header only", 0, 0, 96},
      {"shorter than its header", 0, 0, 40},
      {"loop start past the data", 16, nibbles, good.size()},
      {"end past the data", 20, nibbles + 100, good.size()},
      {"current address past the data", 24, 0xFFFFFFF0u, good.size()},
      {"no sample rate", 8, 0, good.size()},
  };
  for (const tCase& c : cases) {
    std::vector<u8> file = good;
    if (c.at != 0) putHeaderWord(file, c.at, c.value);
    ArenaWave wave(file);
    EXPECT_EQ(manager->createVoice(&ownerA, wave.data(), static_cast<u32>(c.length), 15, false), nullptr) << c.what;
  }
  std::vector<u8> pcm = good;
  pcm[14] = 0;
  pcm[15] = AX_PB_FORMAT_PCM16;
  ArenaWave wave(pcm);
  EXPECT_EQ(manager->createVoice(&ownerA, wave.data(), wave.size(), 15, false), nullptr) << "PCM format";
  // Nothing was acquired on the way.
  expectEveryVoiceFree();
}

TEST_F(Voices, APcmRingVoiceAddressesItsOwnBuffer) {
  struct tCase {
    u32 bits;
    u32 bytes;
    u16 format;
    u32 lastSample;
  };
  const tCase cases[] = {{16, 40960, AX_PB_FORMAT_PCM16, 20479}, {8, 1000, AX_PB_FORMAT_PCM8, 999}};
  for (const tCase& c : cases) {
    AXVPB* voice = manager->createVoice(&ownerA, 31, 44100, c.bits, c.bytes, true);
    ASSERT_NE(voice, nullptr);
    u8* buffer = manager->getVoiceBuffer(voice->index);
    ASSERT_NE(buffer, nullptr);
    const u32 start = c.bits == 16 ? OSCachedToPhysical(buffer) / 2 : OSCachedToPhysical(buffer);
    EXPECT_EQ(voice->pb.addr.format, c.format);
    EXPECT_EQ(voice->pb.addr.loopFlag, 1);
    EXPECT_EQ(voice->pb.addr.loopAddress, start);
    EXPECT_EQ(voice->pb.addr.currentAddress, start);
    EXPECT_EQ(voice->pb.addr.endAddress, start + c.lastSample);
    EXPECT_EQ(voice->pb.srcType, AX_SRC_TYPE_LINEAR);
    manager->stopVoice(&ownerA, voice->index);
    frame();
    EXPECT_EQ(manager->getVoiceBuffer(voice->index), nullptr);
    EXPECT_EQ(manager->getDeferredCount(), 1u);  // freed later, on the main thread
    AXVPB* next = manager->createVoice(&ownerB, 31, 32000, 16, 64, false);
    EXPECT_EQ(manager->getDeferredCount(), 0u);
    manager->stopVoice(&ownerB, next->index);
    frame();
  }
}

TEST_F(Voices, TheFrameCallbackRunsEachVoicesLife) {
  // One shot: started by the first frame, running by the second, freed after its end.
  ArenaWave wave(encoded(500, 32000, false));
  AXVPB* voice = manager->createVoice(&ownerA, wave.data(), wave.size(), 15, false);
  ASSERT_NE(voice, nullptr);
  const u32 slot = voice->index;
  EXPECT_EQ(voice->pb.state, AX_PB_STATE_STOP);
  frame();
  EXPECT_EQ(voice->userContext, kHardwareManagerWii::eVoiceStarting);
  EXPECT_EQ(voice->pb.state, AX_PB_STATE_RUN);
  frame();
  EXPECT_EQ(voice->userContext, kHardwareManagerWii::eVoiceRunning);
  EXPECT_TRUE(manager->isVoiceValid(&ownerA, slot));
  frame(500 / AX_FRAME_SAMPLES + 3);
  EXPECT_FALSE(manager->isVoiceValid(&ownerA, slot));

  // A looping voice plays on after a stop request until the next frame.
  ArenaWave loop(encoded(500, 32000, true));
  voice = manager->createVoice(&ownerA, loop.data(), loop.size(), 15, true);
  ASSERT_NE(voice, nullptr);
  frame(40);
  EXPECT_TRUE(manager->isVoiceValid(&ownerA, voice->index));
  manager->stopVoice(&ownerA, voice->index);
  EXPECT_TRUE(manager->isVoiceValid(&ownerA, voice->index));
  frame();
  EXPECT_FALSE(manager->isVoiceValid(&ownerA, voice->index));

  // A slot freed and taken by another owner: the first owner's stop does not reach it.
  AXVPB* other = manager->createVoice(&ownerB, loop.data(), loop.size(), 15, true);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(other->index, voice->index);
  manager->stopVoice(&ownerA, other->index);
  frame(3);
  EXPECT_TRUE(manager->isVoiceValid(&ownerB, other->index));
  EXPECT_FALSE(manager->isVoiceValid(&ownerA, other->index));
  manager->stopVoice(&ownerB, other->index);
  frame();
}

// A voice taken away inside AXAcquireVoice: its channel forgets it, and a PCM buffer waits
// for the main thread rather than being freed in the callback.
TEST_F(Voices, AVoiceDroppedInsideAnAcquireIsForgotten) {
  ArenaWave wave(encoded(500, 32000, true));
  kHardwareChannelWii* channel = manager->acquireHardwareChannel();
  ASSERT_NE(channel, nullptr);
  channel->queueSound(kQueuedSound{&wave.wave, 0.0f, true});
  channel->tick(0.01f, false);
  ASSERT_NE(channel->getVoice(), nullptr);
  AXVPB* pcm = manager->createVoice(&ownerA, 15, 32000, 16, 4096, true);
  ASSERT_NE(pcm, nullptr);
  std::vector<AXVPB*> taken;
  while (AXVPB* v = AXAcquireVoice(20, nullptr, 0)) taken.push_back(v);
  EXPECT_EQ(taken.size(), AX_MAX_VOICES);  // both low-priority voices were taken away
  EXPECT_EQ(channel->getVoice(), nullptr);
  EXPECT_TRUE(channel->hasFinished());
  EXPECT_EQ(manager->getVoiceBuffer(pcm->index), nullptr);
  EXPECT_EQ(manager->getDeferredCount(), 1u);
  for (AXVPB* v : taken) AXFreeVoice(v);
  manager->returnHardwareChannel(*channel);
}

TEST_F(Voices, ParametersBecomeMixLevelsPerSpeakerCount) {
  struct tCase {
    u8 mode;
    bool positional;
    kVectorF3 at;
    float db;
    u16 left, right, surround;
  };
  k3dParameters wide;
  wide.MinRolloff = 100.0f;
  wide.MaxRolloff = 200.0f;
  const tCase cases[] = {
      // Plain levels: both fronts, clamped to unity.
      {SC_SOUND_MODE_STEREO, false, kVectorF3(), 0.0f, 32768, 32768, 0},
      {SC_SOUND_MODE_STEREO, false, kVectorF3(), -6.0f, 16422, 16422, 0},
      {SC_SOUND_MODE_STEREO, false, kVectorF3(), 6.0f, 32768, 32768, 0},
      {SC_SOUND_MODE_SURROUND, false, kVectorF3(), -80.0f, 3, 3, 0},
      // Placed: one speaker takes all; two share ahead; surround takes what is behind.
      {SC_SOUND_MODE_MONO, true, kVectorF3(0, 10, 0), 0.0f, 32768, 32768, 0},
      {SC_SOUND_MODE_STEREO, true, kVectorF3(10, 0, 0), 0.0f, 0, 32768, 0},
      {SC_SOUND_MODE_SURROUND, true, kVectorF3(0, -10, 0), 0.0f, 0, 0, 32768},
  };
  for (const tCase& c : cases) {
    restart(c.mode);
    AXVPB* voice = manager->createVoice(&ownerA, 31, 32000, 16, 64, true);
    ASSERT_NE(voice, nullptr);
    manager->updateParameters(voice, nullptr, c.db, 1.0f, 32000, c.positional, c.at, wide);
    ktFixedArray<float, 9> gains;
    for (float& g : gains) g = 0.0f;
    manager->calculate3d(1.0f, c.at, wide, gains, true);
    const std::string what = std::to_string(c.mode) + (c.positional ? " placed" : " plain") + " " + std::to_string(c.db);
    // Placed sources take the pan law's gains: the first speaker's on the left front, the
    // second's (the only one's with one speaker) on the right, the third's on surround.
    const u32 count = static_cast<u32>(manager->getSpeakerCount());
    const u16 left = c.positional ? static_cast<u16>(32768.0f * gains[0]) : c.left;
    const u16 right = c.positional ? static_cast<u16>(32768.0f * gains[count == 1 ? 0 : 1]) : c.right;
    const u16 surround = c.positional && count == 3 ? static_cast<u16>(32768.0f * gains[2]) : c.surround;
    EXPECT_NEAR(voice->pb.mix.left, left, 1) << what;
    EXPECT_NEAR(voice->pb.mix.right, right, 1) << what;
    EXPECT_NEAR(voice->pb.mix.surround, surround, 1) << what;
    if (c.positional && count == 3) {
      EXPECT_GT(voice->pb.mix.surround, 30000) << what;
    }
    EXPECT_EQ(voice->pb.srcType, AX_SRC_TYPE_NONE) << what;
  }
  // A stereo pair: each voice keeps to its own front; the pitch sets both rates.
  AXVPB* left = manager->createVoice(&ownerA, 31, 44100, 16, 64, true);
  AXVPB* right = manager->createVoice(&ownerA, 31, 44100, 16, 64, true);
  manager->updateParameters(left, right, 0.0f, 2.0f, 44100, false, kVectorF3(), wide);
  EXPECT_EQ(left->pb.mix.left, 32768);
  EXPECT_EQ(left->pb.mix.right, 0);
  EXPECT_EQ(right->pb.mix.left, 0);
  EXPECT_EQ(right->pb.mix.right, 32768);
  EXPECT_EQ(left->pb.src.ratio, right->pb.src.ratio);
  EXPECT_EQ(left->pb.src.ratio, static_cast<u32>(44100.0 * 2 / 32000 * 65536));
}

TEST_F(Voices, AChannelStartsItsWaveOnItsOwnClockAndPushesChangesOnce) {
  ArenaWave wave(encoded(32000, 32000, true));
  kHardwareChannelWii& channel = *manager->acquireHardwareChannel();
  constexpr float dt = 0.125f;
  channel.tick(dt, false);  // the clock runs only while lent
  channel.queueSound(kQueuedSound{&wave.wave, 0.5f, true});
  u32 ticks = 0;
  while (channel.getVoice() == nullptr && ticks < 10) {
    EXPECT_FALSE(channel.hasFinished());
    channel.tick(dt, false);
    ++ticks;
  }
  EXPECT_EQ(ticks, 5u);  // the tick that begins at queueing time + 0.5 s
  AXVPB* voice = channel.getVoice();
  EXPECT_EQ(voice->pb.ve.volume, AX_VOLUME_UNITY);

  // Nothing changed: nothing pushed (a planted mix stays); a change is pushed once.
  const AXPBMIX planted{1, 2, 3};
  AXSetVoiceMix(voice, &planted);
  channel.tick(dt, false);
  EXPECT_EQ(voice->pb.mix.left, 1);
  channel.setSoundVolume(-6.0f);
  channel.tick(dt, false);
  EXPECT_EQ(voice->pb.mix.left, 16422);
  AXSetVoiceMix(voice, &planted);
  channel.tick(dt, false);
  EXPECT_EQ(voice->pb.mix.left, 1);
  // A master change reaches the voice at the next tick.
  manager->setMasterSoundVolume(-6.0f);
  manager->startUpdate(dt);
  EXPECT_EQ(voice->pb.mix.left, 8230);
  // Placed with Disable3d: plain level, not pushed every tick.
  k3dParameters off;
  off.Disable3d = true;
  channel.set3d(true);
  channel.set3dParameters(off);
  channel.setPosition(kVectorF3(50, 0, 0));
  manager->startUpdate(dt);
  EXPECT_EQ(voice->pb.mix.left, voice->pb.mix.right);
  AXSetVoiceMix(voice, &planted);
  manager->startUpdate(dt);
  EXPECT_EQ(voice->pb.mix.left, 1);
  // Placed and in 3-D: pushed every tick.
  channel.set3dParameters(k3dParameters());
  manager->startUpdate(dt);
  AXSetVoiceMix(voice, &planted);
  manager->startUpdate(dt);
  EXPECT_NE(voice->pb.mix.left, 1);

  // A looping wave never completes.
  frame(20);
  EXPECT_FALSE(channel.hasFinished());
  channel.clearQueue();
  EXPECT_TRUE(channel.hasFinished());
  manager->returnHardwareChannel(channel);
}

// Fault: every wave went to the ADPCM voice, reading a PCM wave's samples as a header.
TEST_F(Voices, AChannelPlaysNoUncompressedWave) {
  std::vector<u8> samples(4096, 0x40);
  ArenaWave wave(samples);
  wave.wave.setFormat(0, 1, 32000, 16);
  kHardwareChannelWii& channel = *manager->acquireHardwareChannel();
  channel.queueSound(kQueuedSound{&wave.wave, 0.0f, false});
  EXPECT_FALSE(channel.hasFinished());
  channel.tick(0.01f, false);
  EXPECT_EQ(channel.getVoice(), nullptr);
  EXPECT_TRUE(channel.hasFinished());
  manager->returnHardwareChannel(channel);
}

// ---- Hardware streams ----------------------------------------------------------------

class StreamRing : public Voices {
 protected:
  // Fills the staging buffer with a constant and commits it.
  void commit(kHardwareStreamWii& stream, u32 channels, s16 value, bool last = false) {
    u8* buffer = nullptr;
    u32 size = 0;
    ASSERT_TRUE(stream.getCurrentBuffer(buffer, size));
    for (u32 i = 0; i < size / 2; ++i) std::memcpy(buffer + i * 2, &value, 2);
    stream.commitCurrentBuffer(channels, 32000, 16, last);
  }
  // Audio frames for one sub-buffer of a mono stream at 32 kHz.
  static constexpr u32 kMonoSubFrames = 8192 / AX_FRAME_SAMPLES + 1;
};

TEST_F(StreamRing, TheRingFillsAheadOfPlaybackAndEndsIntoSilence) {
  kHardwareStreamWii& stream = *manager->acquireHardwareStream();
  u8* buffer = nullptr;
  u32 size = 0;
  EXPECT_TRUE(stream.isBufferAvailable());
  EXPECT_TRUE(stream.hasFinished());  // nothing committed yet
  commit(stream, 1, 1000);
  ASSERT_NE(stream.getVoice(0), nullptr);
  EXPECT_EQ(stream.getVoice(1), nullptr);
  EXPECT_EQ(stream.getSubBufferSize(), 16384u);
  EXPECT_EQ(stream.getWriteIndex(), 1u);
  EXPECT_EQ(stream.getPlayIndex(), 0u);
  commit(stream, 1, 2000);
  commit(stream, 1, 3000, true);
  EXPECT_EQ(stream.getEndIndex(), 2u);
  EXPECT_EQ(stream.getWriteIndex(), 3u);
  EXPECT_TRUE(stream.isBufferAvailable());

  // Another stream: the writer runs up to four sub-buffers ahead of the one playing.
  kHardwareStreamWii& full = *manager->acquireHardwareStream();
  for (s16 v = 0; v < 5; ++v) commit(full, 1, v);
  EXPECT_EQ(full.getWriteIndex(), 0u);
  EXPECT_FALSE(full.isBufferAvailable());
  buffer = reinterpret_cast<u8*>(1);
  EXPECT_FALSE(full.getCurrentBuffer(buffer, size));
  EXPECT_EQ(buffer, reinterpret_cast<u8*>(1));
  EXPECT_EQ(size, 0u);
  manager->returnHardwareStream(full);

  frame(2);
  std::vector<s16> heard = AIHostTakeCapture();
  frame(kMonoSubFrames);
  EXPECT_EQ(stream.getPlayIndex(), 1u);
  EXPECT_TRUE(stream.isBufferAvailable());
  // Sub-buffer 0 was heard at the stream's level (-12 dB until a stream sets its own).
  heard = AIHostTakeCapture();
  ASSERT_GT(heard.size(), 400u);
  EXPECT_NEAR(heard[400], 1000 * std::pow(10.0, -12.0 / 20), 2);
  frame(kMonoSubFrames);
  EXPECT_EQ(stream.getPlayIndex(), 2u);
  EXPECT_FALSE(stream.hasFinished());  // entering the last data places silence after it
  frame(kMonoSubFrames);
  EXPECT_EQ(stream.getPlayIndex(), 3u);
  EXPECT_TRUE(stream.hasFinished());
  heard = AIHostTakeCapture();
  EXPECT_EQ(heard.back(), 0);  // the silence, not what the sub-buffer held before

  AXVPB* voice = stream.getVoice(0);
  const u32 slot = voice->index;
  manager->returnHardwareStream(stream);
  EXPECT_EQ(stream.getVoice(0), nullptr);
  frame();
  EXPECT_FALSE(manager->isVoiceValid(&stream, slot));
}

TEST_F(StreamRing, StereoSplitsIntoTwoVoices) {
  kHardwareStreamWii& stream = *manager->acquireHardwareStream();
  u8* buffer = nullptr;
  u32 size = 0;
  ASSERT_TRUE(stream.getCurrentBuffer(buffer, size));
  for (u32 i = 0; i < size / 4; ++i) {
    const s16 pair[2] = {static_cast<s16>(i), static_cast<s16>(-static_cast<s32>(i))};
    std::memcpy(buffer + i * 4, pair, 4);
  }
  stream.commitCurrentBuffer(2, 32000, 16, false);
  ASSERT_NE(stream.getVoice(1), nullptr);
  EXPECT_EQ(stream.getSubBufferSize(), 8192u);
  const s16* left = static_cast<const s16*>(OSPhysicalToCached(stream.getVoice(0)->pb.addr.loopAddress * 2));
  const s16* right = static_cast<const s16*>(OSPhysicalToCached(stream.getVoice(1)->pb.addr.loopAddress * 2));
  for (u32 i : {0u, 1u, 7u, 4095u}) {
    EXPECT_EQ(left[i], static_cast<s16>(i));
    EXPECT_EQ(right[i], static_cast<s16>(-static_cast<s32>(i)));
  }
  manager->returnHardwareStream(stream);
}

// Fault: a stream voice taken away left its partner writing or playing untracked.
TEST_F(StreamRing, ALostVoiceEndsThePairAndTheNextCommitMakesItAgain) {
  kHardwareStreamWii& stream = *manager->acquireHardwareStream();
  commit(stream, 2, 100);
  commit(stream, 2, 100);
  AXVPB* left = stream.getVoice(0);
  AXVPB* right = stream.getVoice(1);
  const u32 leftSlot = left->index;
  kHardwareManagerWii::dropVoice(right);
  AXFreeVoice(right);
  EXPECT_EQ(stream.getVoice(0), nullptr);
  EXPECT_EQ(stream.getVoice(1), nullptr);
  EXPECT_EQ(stream.getWriteIndex(), 0u);
  EXPECT_TRUE(stream.isBufferAvailable());
  frame();
  EXPECT_FALSE(manager->isVoiceValid(&stream, leftSlot));  // the partner was stopped
  commit(stream, 2, 100);
  EXPECT_NE(stream.getVoice(0), nullptr);
  EXPECT_NE(stream.getVoice(1), nullptr);
  EXPECT_EQ(stream.getWriteIndex(), 1u);
  manager->returnHardwareStream(stream);
}

// Fault: a first buffer of no channels or at no rate made a voice that never advanced, so
// its stream never finished.
TEST_F(StreamRing, ABufferOfNoChannelsOrAtNoRateMakesNoVoice) {
  struct tCase {
    u32 channels;
    u32 rate;
  };
  const tCase cases[] = {{0, 32000}, {1, 0}, {2, 0}, {0, 0}};
  kHardwareStreamWii& stream = *manager->acquireHardwareStream();
  for (const tCase& c : cases) {
    u8* buffer = nullptr;
    u32 size = 0;
    ASSERT_TRUE(stream.getCurrentBuffer(buffer, size));
    stream.commitCurrentBuffer(c.channels, c.rate, 16, true);
    EXPECT_EQ(stream.getVoice(0), nullptr) << c.channels << " " << c.rate;
    EXPECT_EQ(stream.getVoice(1), nullptr) << c.channels << " " << c.rate;
    EXPECT_TRUE(stream.hasFinished()) << c.channels << " " << c.rate;
  }
  EXPECT_EQ(manager->createVoice(&ownerA, 31, 0, 16, 64, true), nullptr);
  manager->returnHardwareStream(stream);
  expectEveryVoiceFree();
}

TEST(kHardwareStreamWii, CopyStereoSplitsSamples) {
  const s16 source[8] = {1, -1, 2, -2, 3, -3, 4, -4};
  s16 left[4] = {}, right[4] = {};
  kHardwareStreamWii::copyStereo(reinterpret_cast<const u8*>(source), reinterpret_cast<u8*>(left),
                                 reinterpret_cast<u8*>(right), sizeof(left), true);
  EXPECT_EQ(left[3], 4);
  EXPECT_EQ(right[0], -1);
  const u8 bytes[4] = {1, 2, 3, 4};
  u8 l[2] = {}, r[2] = {};
  kHardwareStreamWii::copyStereo(bytes, l, r, 2, false);
  EXPECT_EQ(l[1], 3);
  EXPECT_EQ(r[1], 4);
  kHardwareStreamWii::copyStereo(bytes, l, r, 0, false);  // nothing
}

}  // namespace
