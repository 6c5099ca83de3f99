#include "engine/core/SoundSystem/kWaveBank.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "tests/engine/core/SoundSystem/SoundBankFixtures.h"

namespace {

using namespace soundbanks;

bool parse(kWaveBank& bank, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> exact(bytes);
  exact.shrink_to_fit();
  return bank.parseWavebank(exact.data(), static_cast<u32>(exact.size()));
}

WaveBankDesc pcmAndCompressed() {
  WaveBankDesc desc;
  desc.name = "MIXED";
  WaveEntry pcm8;
  pcm8.codec = 0;
  pcm8.channels = 1;
  pcm8.sampleRate = 11025;
  pcm8.bits = 8;
  pcm8.data = {0x80, 0xFF, 0x00, 0x7F};
  WaveEntry pcm16;
  pcm16.codec = 0;
  pcm16.channels = 2;
  pcm16.sampleRate = 22050;
  pcm16.bits = 16;
  for (int16_t s : {int16_t(1000), int16_t(-2), int16_t(0x1234), int16_t(-32768)}) {
    pcm16.data.push_back(static_cast<uint8_t>(s));
    pcm16.data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
  }
  pcm16.loopStart = 1;
  pcm16.loopLength = 3;
  WaveEntry adpcm = pcm16;
  adpcm.codec = 2;
  adpcm.data = adpcmData(44100, 22050);
  desc.waves = {pcm8, pcm16, adpcm};
  return desc;
}

TEST(kWaveBank, PcmAndCompressedWavesKeepTheirDataInTheBanksAlignedCopy) {
  const std::vector<uint8_t> bytes = qvtools::writeWaveBank(pcmAndCompressed());
  kWaveBank bank;
  ASSERT_TRUE(parse(bank, bytes));
  EXPECT_EQ(bank.getName(), kToken("MIXED"));
  ASSERT_EQ(bank.getWaveCount(), 3);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bank.getData()) % 64, 0u);
  const u32 segment3 = get32(bytes, 0x20);

  const kSoundWave* pcm8 = bank.getWave(0);
  EXPECT_EQ(pcm8->getCompressed(), 0u);
  EXPECT_EQ(pcm8->getChannels(), 1u);
  EXPECT_EQ(pcm8->getSampleRate(), 11025u);
  EXPECT_EQ(pcm8->getBitsPerSample(), 8u);
  EXPECT_EQ(pcm8->getDataLength(), 4u);
  EXPECT_EQ(pcm8->getData(), bank.getData() + segment3);
  EXPECT_EQ(pcm8->getData()[1], 0xFF);
  EXPECT_EQ(pcm8->getTotalTime(), 0.0f);

  // 16-bit PCM in the machine's order.
  const kSoundWave* pcm16 = bank.getWave(1);
  EXPECT_EQ(pcm16->getChannels(), 2u);
  EXPECT_EQ(pcm16->getSampleRate(), 22050u);
  EXPECT_EQ(pcm16->getBitsPerSample(), 16u);
  EXPECT_EQ(pcm16->getLoopStart(), 1u);
  EXPECT_EQ(pcm16->getLoopLength(), 3u);
  int16_t samples[4];
  std::memcpy(samples, pcm16->getData(), sizeof(samples));
  EXPECT_EQ(samples[0], 1000);
  EXPECT_EQ(samples[1], -2);
  EXPECT_EQ(samples[2], 0x1234);
  EXPECT_EQ(samples[3], -32768);

  // Compressed data stays as stored: its big-endian header gives the length.
  const kSoundWave* adpcm = bank.getWave(2);
  EXPECT_EQ(adpcm->getCompressed(), 1u);
  EXPECT_EQ(adpcm->getData()[3], adpcmData(44100, 22050)[3]);
  EXPECT_FLOAT_EQ(adpcm->getTotalTime(), 2.0f);
  EXPECT_EQ(bank.getWave(3), nullptr);
}

TEST(kWaveBank, DamagedFilesFailWithoutReadingPastThem) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
  };
  const std::vector<Case> cases = {
      {"39 bytes", [](auto& b) { b.resize(39); }},
      {"magic", [](auto& b) { b[3] ^= 1; }},
      {"version 2", [](auto& b) { set32(b, 4, 2); }},
      {"no entries", [](auto& b) { set32(b, get32(b, 8) + 4, 0); }},
      {"bank data past the end", [](auto& b) { set32(b, 8, static_cast<uint32_t>(b.size() - 20)); }},
      {"entry table past the end", [](auto& b) { set32(b, 0x10, static_cast<uint32_t>(b.size() - 24)); }},
      {"entry count past the table", [](auto& b) { set32(b, get32(b, 8) + 4, 200); }},
      {"segment 3 past the end", [](auto& b) { set32(b, 0x24, get32(b, 0x24) + 1); }},
      {"segment 3 offset past the end", [](auto& b) { set32(b, 0x20, static_cast<uint32_t>(b.size() + 1)); }},
      {"wave offset past segment 3", [](auto& b) { set32(b, get32(b, 0x10) + 24 + 8, get32(b, 0x24)); }},
      {"wave length past segment 3", [](auto& b) { set32(b, get32(b, 0x10) + 12, get32(b, 0x24) + 1); }},
      {"more waves than ids", [](auto& b) { set32(b, get32(b, 8) + 4, kSoundWave::cMaxWaveIds + 1); }},
  };
  const std::vector<uint8_t> good = qvtools::writeWaveBank(pcmAndCompressed());
  const u32 remaining = kSoundWave::getRemainingWaveIds();
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.apply(bytes);
    kWaveBank bank;
    EXPECT_FALSE(parse(bank, bytes)) << c.name;
    EXPECT_EQ(bank.getWaveCount(), 0) << c.name;
    EXPECT_EQ(bank.getData(), nullptr) << c.name;
    EXPECT_EQ(kSoundWave::getRemainingWaveIds(), remaining) << c.name;
  }
}

TEST(kWaveBank, ThePoolOfWaveIdsLimitsTheBanksAndReusesFreedIds) {
  // Everything but 24 ids taken, as by 1000 loaded waves.
  const u32 spare = 24;
  ASSERT_GE(kSoundWave::getRemainingWaveIds(), spare);
  std::vector<std::unique_ptr<kSoundWave>> held;
  while (kSoundWave::getRemainingWaveIds() > spare) held.push_back(std::make_unique<kSoundWave>());
  {
    kWaveBank tooMany;
    EXPECT_FALSE(parse(tooMany, qvtools::writeWaveBank(waves("BIG", spare + 1))));
    kWaveBank fits;
    EXPECT_TRUE(parse(fits, qvtools::writeWaveBank(waves("FITS", spare))));
    EXPECT_EQ(kSoundWave::getRemainingWaveIds(), 0u);
    // With every id in use a new wave gets id 0.
    kSoundWave extra;
    EXPECT_EQ(extra.getId(), 0u);
  }
  // The ids of the unloaded bank come back; the one freed last is used first.
  const u32 freed = held[7]->getId();
  held[7].reset();
  EXPECT_EQ(kSoundWave().getId(), freed);
  EXPECT_GE(kSoundWave::getRemainingWaveIds(), spare);
}

TEST(kSoundWave, TotalTimeComesOnlyFromACompressedWavesHeader) {
  std::vector<uint8_t> header = adpcmData(16000, 32000, 0);
  struct Case {
    const char* name;
    u32 compressed;
    u32 length;
    u32 rate;
    float seconds;
  };
  for (const Case& c : {Case{"compressed", 1, 96, 32000, 0.5f}, Case{"pcm", 0, 96, 32000, 0.0f},
                        Case{"rate 0", 1, 96, 0, 0.0f}, Case{"short data", 1, 11, 32000, 0.0f},
                        Case{"no data", 1, 0, 32000, 0.0f}}) {
    std::vector<uint8_t> data = adpcmData(16000, c.rate, 0);
    kSoundWave wave;
    wave.setFormat(c.compressed, 1, 32000, 16);
    wave.setData(c.length > 0 ? data.data() : nullptr, c.length);
    EXPECT_EQ(wave.getTotalTime(), c.seconds) << c.name;
  }
}

}  // namespace
