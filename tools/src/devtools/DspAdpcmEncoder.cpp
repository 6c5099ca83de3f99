#include "tools/src/devtools/DspAdpcmEncoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace qvtools {

namespace {

constexpr int kPredictors = 8;
constexpr int kScales = 13;  // scale exponents 0 to 12 keep every nibble step within 16 bits
constexpr int kClusterPasses = 8;

struct Pair {
  double c1;
  double c2;
};

// Sums of the normal equations of x[n] ~ c1 x[n-1] + c2 x[n-2] over some samples.
struct Normal {
  double r11 = 0, r12 = 0, r22 = 0, r01 = 0, r02 = 0, r00 = 0;

  void add(double x, double h1, double h2) {
    r11 += h1 * h1;
    r12 += h1 * h2;
    r22 += h2 * h2;
    r01 += x * h1;
    r02 += x * h2;
    r00 += x * x;
  }
  void add(const Normal& o) {
    r11 += o.r11;
    r12 += o.r12;
    r22 += o.r22;
    r01 += o.r01;
    r02 += o.r02;
    r00 += o.r00;
  }
  double error(const Pair& p) const {
    return r00 - 2 * (p.c1 * r01 + p.c2 * r02) + p.c1 * p.c1 * r11 + 2 * p.c1 * p.c2 * r12 + p.c2 * p.c2 * r22;
  }
  // The pair of least error; a first-order or zero predictor when the system is singular.
  Pair solve() const {
    const double det = r11 * r22 - r12 * r12;
    Pair p{0, 0};
    if (std::fabs(det) > 1e-9 * (r11 * r22 + 1)) {
      p.c1 = (r01 * r22 - r02 * r12) / det;
      p.c2 = (r02 * r11 - r01 * r12) / det;
    } else if (r11 > 0) {
      p.c1 = r01 / r11;
    }
    // Keep the filter inside what 11-bit fixed point in 16 bits can hold.
    p.c1 = std::clamp(p.c1, -15.99, 15.99);
    p.c2 = std::clamp(p.c2, -15.99, 15.99);
    return p;
  }
};

int16_t toFixed(double c) { return static_cast<int16_t>(std::lround(std::clamp(c * 2048.0, -32768.0, 32767.0))); }

// The decoder's step, exactly as the mixer runs it.
int16_t decodeStep(int nibble, int scaleExp, int16_t c1, int16_t c2, int16_t h1, int16_t h2) {
  const int64_t v = ((int64_t(nibble) * (1 << scaleExp)) << 11) + 1024 + int64_t(c1) * h1 + int64_t(c2) * h2;
  return static_cast<int16_t>(std::clamp<int64_t>(v >> 11, -32768, 32767));
}

struct FrameChoice {
  double error = std::numeric_limits<double>::max();
  int predictor = 0;
  int scaleExp = 0;
  std::array<int8_t, cDspAdpcmFrameSamples> nibbles{};
  std::array<int16_t, cDspAdpcmFrameSamples> decoded{};
};

// Encodes one frame with one predictor and scale, the decoder in the loop.
void tryFrame(const int16_t* x, int16_t c1, int16_t c2, int scaleExp, int16_t h1, int16_t h2, FrameChoice& out,
              double& error) {
  error = 0;
  const int scale = 1 << scaleExp;
  for (uint32_t i = 0; i < cDspAdpcmFrameSamples; ++i) {
    const double predicted = (double(c1) * h1 + double(c2) * h2 + 1024.0) / 2048.0;
    const int nibble = static_cast<int>(std::clamp(std::lround((x[i] - predicted) / scale), -8L, 7L));
    const int16_t s = decodeStep(nibble, scaleExp, c1, c2, h1, h2);
    const double d = double(x[i]) - s;
    error += d * d;
    out.nibbles[i] = static_cast<int8_t>(nibble);
    out.decoded[i] = s;
    h2 = h1;
    h1 = s;
  }
}

void putBe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void putBe32(std::vector<uint8_t>& out, uint32_t v) {
  putBe16(out, v >> 16);
  putBe16(out, v);
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

}  // namespace

bool encodeDspAdpcm(const std::vector<int16_t>& samples, uint32_t sampleRate, bool loop, uint32_t loopStart,
                    DspAdpcmSound& out, std::string& error) {
  if (samples.empty()) {
    error = "DSP-ADPCM: no samples to encode";
    return false;
  }
  if (samples.size() > 0x0FFFFFFFu) {
    error = "DSP-ADPCM: too many samples for 32-bit nibble addresses";
    return false;
  }
  const uint32_t count = static_cast<uint32_t>(samples.size());
  if (loop && loopStart >= count) {
    error = "DSP-ADPCM: the loop starts past the last sample";
    return false;
  }
  const uint32_t frames = (count + cDspAdpcmFrameSamples - 1) / cDspAdpcmFrameSamples;
  std::vector<int16_t> padded(samples);
  padded.resize(size_t(frames) * cDspAdpcmFrameSamples, 0);

  // Coefficients: each frame's own best pair, gathered into eight by k-means on the
  // frames' prediction error.
  std::vector<Normal> frameSums(frames);
  for (uint32_t f = 0; f < frames; ++f)
    for (uint32_t i = 0; i < cDspAdpcmFrameSamples; ++i) {
      const size_t n = size_t(f) * cDspAdpcmFrameSamples + i;
      frameSums[f].add(padded[n], n >= 1 ? padded[n - 1] : 0, n >= 2 ? padded[n - 2] : 0);
    }
  std::array<Pair, kPredictors> pairs = {
      {{0, 0}, {1, 0}, {2, -1}, {1.875, -0.9375}, {1.5, -0.5625}, {1.75, -0.875}, {0.5, 0}, {1.25, -0.375}}};
  std::vector<int> cluster(frames, 0);
  for (int pass = 0; pass < kClusterPasses; ++pass) {
    for (uint32_t f = 0; f < frames; ++f) {
      double best = std::numeric_limits<double>::max();
      for (int p = 0; p < kPredictors; ++p) {
        const double e = frameSums[f].error(pairs[p]);
        if (e < best) {
          best = e;
          cluster[f] = p;
        }
      }
    }
    std::array<Normal, kPredictors> sums{};
    std::array<uint32_t, kPredictors> members{};
    for (uint32_t f = 0; f < frames; ++f) {
      sums[cluster[f]].add(frameSums[f]);
      ++members[cluster[f]];
    }
    for (int p = 0; p < kPredictors; ++p)
      if (members[p] > 0) pairs[p] = sums[p].solve();
  }

  DspAdpcmInfo& info = out.info;
  info = DspAdpcmInfo{};
  for (int p = 0; p < kPredictors; ++p) {
    info.coefficients[p * 2] = toFixed(pairs[p].c1);
    info.coefficients[p * 2 + 1] = toFixed(pairs[p].c2);
  }

  out.data.assign(size_t(frames) * cDspAdpcmFrameBytes, 0);
  out.decoded.assign(size_t(frames) * cDspAdpcmFrameSamples, 0);
  int16_t h1 = 0, h2 = 0;
  for (uint32_t f = 0; f < frames; ++f) {
    const int16_t* x = &padded[size_t(f) * cDspAdpcmFrameSamples];
    FrameChoice best, trial;
    for (int p = 0; p < kPredictors; ++p)
      for (int scaleExp = 0; scaleExp < kScales; ++scaleExp) {
        double e = 0;
        tryFrame(x, info.coefficients[p * 2], info.coefficients[p * 2 + 1], scaleExp, h1, h2, trial, e);
        if (e < best.error) {
          best = trial;
          best.error = e;
          best.predictor = p;
          best.scaleExp = scaleExp;
        }
      }
    uint8_t* frame = &out.data[size_t(f) * cDspAdpcmFrameBytes];
    frame[0] = static_cast<uint8_t>(best.predictor << 4 | best.scaleExp);
    for (uint32_t i = 0; i < cDspAdpcmFrameSamples; ++i) {
      const uint8_t nibble = static_cast<uint8_t>(best.nibbles[i] & 15);
      frame[1 + i / 2] |= (i & 1) ? nibble : static_cast<uint8_t>(nibble << 4);
      out.decoded[size_t(f) * cDspAdpcmFrameSamples + i] = best.decoded[i];
    }
    h1 = best.decoded[cDspAdpcmFrameSamples - 1];
    h2 = best.decoded[cDspAdpcmFrameSamples - 2];
  }
  out.decoded.resize(count);

  info.sampleCount = count;
  info.nibbleCount = dspAdpcmNibbleOf(count - 1) + 1;
  info.sampleRate = sampleRate;
  info.loopFlag = loop ? 1 : 0;
  info.format = 0;
  info.loopStart = dspAdpcmNibbleOf(loop ? loopStart : 0);
  info.loopEnd = dspAdpcmNibbleOf(count - 1);
  info.currentAddress = dspAdpcmNibbleOf(0);
  info.predScale = out.data[0];
  if (loop) {
    // The decoder's state on arriving at the loop start, so a return there plays on as the
    // first pass did.
    info.loopPredScale = out.data[size_t(loopStart / cDspAdpcmFrameSamples) * cDspAdpcmFrameBytes];
    info.loopHistory1 = loopStart >= 1 ? out.decoded[loopStart - 1] : 0;
    info.loopHistory2 = loopStart >= 2 ? out.decoded[loopStart - 2] : 0;
  }
  return true;
}

std::vector<uint8_t> dspAdpcmHeader(const DspAdpcmInfo& info) {
  std::vector<uint8_t> h;
  h.reserve(cDspAdpcmHeaderBytes);
  putBe32(h, info.sampleCount);
  putBe32(h, info.nibbleCount);
  putBe32(h, info.sampleRate);
  putBe16(h, info.loopFlag);
  putBe16(h, info.format);
  putBe32(h, info.loopStart);
  putBe32(h, info.loopEnd);
  putBe32(h, info.currentAddress);
  for (int16_t c : info.coefficients) putBe16(h, static_cast<uint16_t>(c));
  putBe16(h, info.gain);
  putBe16(h, info.predScale);
  putBe16(h, static_cast<uint16_t>(info.history1));
  putBe16(h, static_cast<uint16_t>(info.history2));
  putBe16(h, info.loopPredScale);
  putBe16(h, static_cast<uint16_t>(info.loopHistory1));
  putBe16(h, static_cast<uint16_t>(info.loopHistory2));
  h.resize(cDspAdpcmHeaderBytes, 0);
  return h;
}

std::vector<uint8_t> dspAdpcmFile(const DspAdpcmSound& sound) {
  std::vector<uint8_t> file = dspAdpcmHeader(sound.info);
  file.insert(file.end(), sound.data.begin(), sound.data.end());
  return file;
}

bool readDspAdpcmHeader(const uint8_t* b, size_t size, DspAdpcmInfo& info) {
  if (b == nullptr || size < cDspAdpcmHeaderBytes) return false;
  info.sampleCount = be32(b);
  info.nibbleCount = be32(b + 4);
  info.sampleRate = be32(b + 8);
  info.loopFlag = be16(b + 12);
  info.format = be16(b + 14);
  info.loopStart = be32(b + 16);
  info.loopEnd = be32(b + 20);
  info.currentAddress = be32(b + 24);
  for (int i = 0; i < 16; ++i) info.coefficients[i] = static_cast<int16_t>(be16(b + 28 + i * 2));
  info.gain = be16(b + 60);
  info.predScale = be16(b + 62);
  info.history1 = static_cast<int16_t>(be16(b + 64));
  info.history2 = static_cast<int16_t>(be16(b + 66));
  info.loopPredScale = be16(b + 68);
  info.loopHistory1 = static_cast<int16_t>(be16(b + 70));
  info.loopHistory2 = static_cast<int16_t>(be16(b + 72));
  return true;
}

}  // namespace qvtools
