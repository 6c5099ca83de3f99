#pragma once
// Dev tool: encodes 16-bit PCM as DSP-ADPCM, the console's 4-bit sample format: 8-byte
// frames of a predictor/scale byte and 14 signed nibbles, decoded with one of eight
// second-order predictor pairs (11-bit fixed point) chosen per sound. Each frame takes the
// predictor and scale of least squared error. The sound is preceded by the standard 96-byte
// big-endian header with its loop context. Used by the sound data and movie dev tools.
#include <cstdint>
#include <string>
#include <vector>

namespace qvtools {

constexpr uint32_t cDspAdpcmHeaderBytes = 96;
constexpr uint32_t cDspAdpcmFrameBytes = 8;
constexpr uint32_t cDspAdpcmFrameSamples = 14;

// The decoder state of the header (and of the loop point).
struct DspAdpcmInfo {
  uint32_t sampleCount = 0;
  uint32_t nibbleCount = 0;
  uint32_t sampleRate = 0;
  uint16_t loopFlag = 0;
  uint16_t format = 0;  // 0: DSP-ADPCM
  uint32_t loopStart = 0;   // nibble addresses relative to the first frame
  uint32_t loopEnd = 0;     // inclusive
  uint32_t currentAddress = 0;
  int16_t coefficients[16] = {};
  uint16_t gain = 0;
  uint16_t predScale = 0;
  int16_t history1 = 0;
  int16_t history2 = 0;
  uint16_t loopPredScale = 0;
  int16_t loopHistory1 = 0;
  int16_t loopHistory2 = 0;
};

struct DspAdpcmSound {
  DspAdpcmInfo info;
  std::vector<uint8_t> data;      // the frames
  std::vector<int16_t> decoded;   // what a decoder plays back, sample for sample
};

// The nibble address of sample i (relative to the first frame).
inline uint32_t dspAdpcmNibbleOf(uint32_t sample) {
  return sample / cDspAdpcmFrameSamples * 16 + 2 + sample % cDspAdpcmFrameSamples;
}

// Encodes samples (mono) at sampleRate; when loop, the sound loops from sample loopStart to
// its last sample. False with a message for an empty sound or a loop start past the end.
bool encodeDspAdpcm(const std::vector<int16_t>& samples, uint32_t sampleRate, bool loop, uint32_t loopStart,
                    DspAdpcmSound& out, std::string& error);

// The 96-byte big-endian header followed by the frames.
std::vector<uint8_t> dspAdpcmFile(const DspAdpcmSound& sound);
// The header alone.
std::vector<uint8_t> dspAdpcmHeader(const DspAdpcmInfo& info);
// Reads a header back; false when fewer than 96 bytes are given.
bool readDspAdpcmHeader(const uint8_t* bytes, size_t size, DspAdpcmInfo& info);

}  // namespace qvtools
