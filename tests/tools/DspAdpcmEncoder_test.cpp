#include "tools/src/devtools/DspAdpcmEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<int16_t> ramp(uint32_t count) {
  std::vector<int16_t> out(count);
  for (uint32_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>(std::lround(9000 * std::sin(i * 0.05)));
  return out;
}

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

TEST(DspAdpcmEncoder, FramesAndTheBigEndianHeaderWithItsLoopContext) {
  qvtools::DspAdpcmSound sound;
  std::string error;
  ASSERT_TRUE(qvtools::encodeDspAdpcm(ramp(30), 22050, true, 16, sound, error)) << error;
  // 30 samples take three frames of 14; nibble addresses skip each frame's header byte.
  EXPECT_EQ(sound.data.size(), 24u);
  EXPECT_EQ(sound.decoded.size(), 30u);
  const qvtools::DspAdpcmInfo& info = sound.info;
  EXPECT_EQ(info.sampleCount, 30u);
  EXPECT_EQ(info.nibbleCount, 36u);
  EXPECT_EQ(info.loopStart, 20u);  // sample 16: frame 1, third sample
  EXPECT_EQ(info.loopEnd, 35u);
  EXPECT_EQ(info.currentAddress, 2u);
  EXPECT_EQ(info.predScale, sound.data[0]);
  EXPECT_EQ(info.loopPredScale, sound.data[8]);
  EXPECT_EQ(info.loopHistory1, sound.decoded[15]);
  EXPECT_EQ(info.loopHistory2, sound.decoded[14]);

  const std::vector<uint8_t> file = qvtools::dspAdpcmFile(sound);
  ASSERT_EQ(file.size(), 96u + 24u);
  EXPECT_EQ(be32(file, 0), 30u);
  EXPECT_EQ(be32(file, 4), 36u);
  EXPECT_EQ(be32(file, 8), 22050u);
  EXPECT_EQ(file[12], 0);
  EXPECT_EQ(file[13], 1);  // loop flag
  EXPECT_EQ(be32(file, 16), 20u);
  EXPECT_EQ(be32(file, 20), 35u);
  EXPECT_EQ(be32(file, 24), 2u);
  qvtools::DspAdpcmInfo back;
  ASSERT_TRUE(qvtools::readDspAdpcmHeader(file.data(), file.size(), back));
  EXPECT_EQ(back.loopHistory1, info.loopHistory1);
  EXPECT_EQ(back.loopPredScale, info.loopPredScale);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(back.coefficients[i], info.coefficients[i]);
  EXPECT_FALSE(qvtools::readDspAdpcmHeader(file.data(), 95, back));
}

TEST(DspAdpcmEncoder, RefusesWhatItCannotEncode) {
  qvtools::DspAdpcmSound sound;
  std::string error;
  EXPECT_FALSE(qvtools::encodeDspAdpcm({}, 32000, false, 0, sound, error));
  EXPECT_FALSE(qvtools::encodeDspAdpcm(ramp(10), 32000, true, 10, sound, error));
  EXPECT_NE(error.find("loop"), std::string::npos);
  // A one-shot sound has no loop context.
  ASSERT_TRUE(qvtools::encodeDspAdpcm(ramp(10), 32000, false, 0, sound, error));
  EXPECT_EQ(sound.info.loopFlag, 0);
  EXPECT_EQ(sound.info.loopPredScale, 0);
  EXPECT_EQ(sound.info.loopStart, 2u);
}

TEST(DspAdpcmEncoder, SilenceStaysSilentAndAClippedToneStaysClose) {
  qvtools::DspAdpcmSound sound;
  std::string error;
  ASSERT_TRUE(qvtools::encodeDspAdpcm(std::vector<int16_t>(100, 0), 32000, false, 0, sound, error));
  for (int16_t s : sound.decoded) EXPECT_EQ(s, 0);
  // A full-scale tone: the predictions overshoot 16 bits and must clamp, not wrap.
  std::vector<int16_t> tone(1400);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<int16_t>(std::clamp(std::lround(32767 * 1.2 * std::sin(i * 0.07)), -32768L, 32767L));
  ASSERT_TRUE(qvtools::encodeDspAdpcm(tone, 32000, false, 0, sound, error));
  double squared = 0;
  for (size_t i = 0; i < tone.size(); ++i) squared += std::pow(double(sound.decoded[i]) - tone[i], 2);
  EXPECT_LT(std::sqrt(squared / tone.size()), 327.68);
}

}  // namespace
