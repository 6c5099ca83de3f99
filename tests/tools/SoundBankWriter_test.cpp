#include "tools/src/devtools/SoundBankWriter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tools/src/devtools/DspAdpcmEncoder.h"

namespace {

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

TEST(SoundBankWriter, ADescriptionBecomesBothBanks) {
  const char* text =
      "# two sounds\n"
      "bank MENU\n"
      "tone beep 880 0.1\n"
      "chirp sweep 400 800 0.2   # rising\n"
      "noise hiss 2000 0.05\n"
      "tone hum 110 1.0 loop\n"
      "cue BEEP beep\n"
      "cue HUM loop hum\n"
      "cue ANY shuffled beep sweep hiss\n";
  qvtools::SoundBankPair banks;
  std::string error;
  ASSERT_TRUE(qvtools::buildSoundBanks(text, banks, error)) << error;
  EXPECT_EQ(banks.waves.name, "MENU");
  EXPECT_EQ(banks.sounds.waveBanks, (std::vector<std::string>{"MENU"}));
  ASSERT_EQ(banks.waves.waves.size(), 4u);
  // DSP-ADPCM at 32 kHz, each wave with its header.
  for (const qvtools::WaveEntry& wave : banks.waves.waves) {
    qvtools::DspAdpcmInfo info;
    ASSERT_TRUE(qvtools::readDspAdpcmHeader(wave.data.data(), wave.data.size(), info));
    EXPECT_EQ(info.sampleRate, 32000u);
    EXPECT_NE(wave.codec, 0u);
  }
  qvtools::DspAdpcmInfo hum;
  ASSERT_TRUE(qvtools::readDspAdpcmHeader(banks.waves.waves[3].data.data(), 96, hum));
  EXPECT_EQ(hum.loopFlag, 1);
  EXPECT_EQ(banks.waves.waves[3].loopLength, hum.sampleCount);
  // A one-wave cue is one sound; the shuffled cue one sound per wave.
  ASSERT_EQ(banks.sounds.cues.size(), 3u);
  EXPECT_EQ(banks.sounds.sounds.size(), 5u);
  EXPECT_EQ(banks.sounds.sounds[1].tracks[0][0].loopCount, 0xFFFF);
  EXPECT_TRUE(banks.sounds.cues[2].hasVariation);
  EXPECT_EQ(banks.sounds.cues[2].variation.type, qvtools::cVariationShuffled);
  EXPECT_EQ(banks.sounds.cues[2].variation.entries.size(), 3u);

  const std::vector<uint8_t> xsb = qvtools::writeSoundBank(banks.sounds);
  EXPECT_EQ(le32(xsb, 0), qvtools::cSoundBankMagic);
  EXPECT_EQ(le32(xsb, 0x14), xsb.size());
  const std::vector<uint8_t> xwb = qvtools::writeWaveBank(banks.waves);
  EXPECT_EQ(le32(xwb, 0), qvtools::cWaveBankMagic);
  EXPECT_EQ(le32(xwb, 0x20) % 32, 0u);
  EXPECT_EQ(le32(xwb, 0x20) + le32(xwb, 0x24), xwb.size());
}

// A cue's reach is a 3-D record that each of its sounds points to, written with its distances.
TEST(SoundBankWriter, AReachGivesTheCuesSoundsTheirDistances) {
  const char* text =
      "bank FAR\n"
      "tone a 100 1\n"
      "tone b 200 1\n"
      "cue NEAR a\n"
      "cue WIDE shuffled a b\n"
      "reach WIDE 150 1200\n";
  qvtools::SoundBankPair banks;
  std::string error;
  ASSERT_TRUE(qvtools::buildSoundBanks(text, banks, error)) << error;
  ASSERT_EQ(banks.sounds.parameters.size(), 1u);
  EXPECT_FLOAT_EQ(banks.sounds.parameters[0].minRolloff, 150.0f);
  EXPECT_FLOAT_EQ(banks.sounds.parameters[0].maxRolloff, 1200.0f);
  ASSERT_EQ(banks.sounds.sounds.size(), 3u);
  EXPECT_EQ(banks.sounds.sounds[0].parameters, -1);
  EXPECT_EQ(banks.sounds.sounds[1].parameters, 0);
  EXPECT_EQ(banks.sounds.sounds[2].parameters, 0);
  // The second sound's record (after two cue records) has its own 3-D record; the record's
  // distances sit after the wave bank's name.
  const std::vector<uint8_t> xsb = qvtools::writeSoundBank(banks.sounds);
  const size_t record = qvtools::cSoundBankHeaderBytes + qvtools::cSoundBankRecordBytes * 3;
  EXPECT_EQ(xsb[record + 0x0B] & 0x01, 0x01);
  const uint32_t at = le32(xsb, 0x10);
  float nearest = 0.0f, farthest = 0.0f;
  std::memcpy(&nearest, &xsb[at + 0x08], 4);
  std::memcpy(&farthest, &xsb[at + 0x0C], 4);
  EXPECT_FLOAT_EQ(nearest, 150.0f);
  EXPECT_FLOAT_EQ(farthest, 1200.0f);
}

TEST(SoundBankWriter, MistakesNameTheirLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"tone a 100 1\n", "no bank line"},
      {"bank B\n", "no waves"},
      {"bank B\ntone a 100\n", "line 2"},
      {"bank B\ntone a 100 1\ntone a 200 1\n", "named twice"},
      {"bank B\ntone a 100 1\ncue X b\n", "no wave b"},
      {"bank B\ntone a 100 1\ncue X loop a a\n", "plays one wave"},
      {"bank B\ntone a -5 1\n", "positive"},
      {"bank B\nsing a\n", "unknown item"},
      {"bank ABCDEFGHIJKLMNOPQ\n", "15 characters"},
      {"bank B\ntone a 100 1\ncue X a\nreach Y 1 2\n", "no cue Y"},
      {"bank B\ntone a 100 1\ncue X a\nreach X 5 5\n", "0 < NEAR < FAR"},
      {"bank B\ntone a 100 1\ncue X a\nreach X 5\n", "expected: reach"},
  };
  for (const auto& c : cases) {
    qvtools::SoundBankPair banks;
    std::string error;
    EXPECT_FALSE(qvtools::buildSoundBanks(c.text, banks, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
  }
}

}  // namespace
