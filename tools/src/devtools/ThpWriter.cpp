#include "tools/src/devtools/ThpWriter.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/thp/thp.h"
#include "tools/src/devtools/DspAdpcmEncoder.h"

namespace qvtools {

namespace {

void thpPut32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = uint8_t(v >> 24);
  out[at + 1] = uint8_t(v >> 16);
  out[at + 2] = uint8_t(v >> 8);
  out[at + 3] = uint8_t(v);
}
void thpPut16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = uint8_t(v >> 8);
  out[at + 1] = uint8_t(v);
}
uint32_t padTo(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }

bool encodeJpeg(tjhandle tj, const RgbaImage& image, int quality, std::vector<uint8_t>& out, std::string& error) {
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (tjCompress2(tj, image.pixels.data(), int(image.width), 0, int(image.height), TJPF_RGBA, &jpeg, &size, TJSAMP_420,
                  quality, TJFLAG_ACCURATEDCT) != 0) {
    error = std::string("JPEG encoding failed: ") + tjGetErrorStr2(tj);
    if (jpeg != nullptr) tjFree(jpeg);
    return false;
  }
  out.assign(jpeg, jpeg + size);
  tjFree(jpeg);
  return true;
}

// One block of samples (interleaved) as platform/thp decodes it: header, per channel the
// coefficients and start history, then per channel its frames of channelBytes each.
bool encodeAudioBlock(const int16_t* samples, uint32_t count, uint32_t channels, uint32_t rate, uint32_t channelBytes,
                      std::vector<uint8_t>& out, std::string& error) {
  out.assign(THP_AUDIO_BLOCK_HEADER_BYTES + channels * (THP_AUDIO_CHANNEL_STATE_BYTES + channelBytes), 0);
  thpPut32(out, 0, channelBytes);
  thpPut32(out, 4, count);
  for (uint32_t c = 0; c < channels && count > 0; ++c) {
    std::vector<int16_t> mono(count);
    for (uint32_t i = 0; i < count; ++i) mono[i] = samples[i * channels + c];
    DspAdpcmSound sound;
    if (!encodeDspAdpcm(mono, rate, false, 0, sound, error)) return false;
    const size_t state = THP_AUDIO_BLOCK_HEADER_BYTES + c * THP_AUDIO_CHANNEL_STATE_BYTES;
    for (int i = 0; i < 16; ++i) thpPut16(out, state + 2 * i, uint16_t(sound.info.coefficients[i]));
    thpPut16(out, state + 32, uint16_t(sound.info.history1));
    thpPut16(out, state + 34, uint16_t(sound.info.history2));
    const size_t frames = THP_AUDIO_BLOCK_HEADER_BYTES + channels * THP_AUDIO_CHANNEL_STATE_BYTES + c * channelBytes;
    std::memcpy(out.data() + frames, sound.data.data(), std::min<size_t>(sound.data.size(), channelBytes));
  }
  return true;
}

}  // namespace

bool buildThpMovie(const ThpMovieDesc& desc, std::vector<uint8_t>& out, ThpLayout* layout, std::string& error) {
  const uint32_t frameCount = uint32_t(desc.frames.size());
  if (frameCount == 0) return error = "a movie needs at least one frame", false;
  if (!THPVideoSizeIsDecodable(desc.width, desc.height))
    return error = "the picture size cannot be decoded (width a multiple of 16, height of 8, at most 1024)", false;
  if (!(desc.frameRate > 0.0f)) return error = "the frame rate must be positive", false;
  for (const RgbaImage& image : desc.frames)
    if (image.width != desc.width || image.height != desc.height || image.pixels.size() != size_t(image.width) * image.height * 4)
      return error = "a picture is not of the movie's size", false;
  const uint32_t channels = desc.audioChannels;
  if (channels > 2) return error = "a movie has 0, 1 or 2 sound channels", false;
  const uint32_t tracks = channels > 0 ? uint32_t(desc.audioTracks.size()) : 0;
  if (channels > 0 && tracks == 0) return error = "a movie with sound needs a track", false;
  size_t trackSamples = 0;
  for (uint32_t t = 0; t < tracks; ++t) {
    if (desc.audioTracks[t].size() % channels != 0) return error = "a track holds part of a sample frame", false;
    if (t > 0 && desc.audioTracks[t].size() != desc.audioTracks[0].size()) return error = "tracks differ in length", false;
    trackSamples = desc.audioTracks[t].size() / channels;
  }

  // Each frame's share of the sound.
  std::vector<uint32_t> firstSample(frameCount + 1, 0);
  for (uint32_t f = 0; f <= frameCount; ++f) {
    const double at = std::floor(double(f) * desc.audioFrequency / desc.frameRate);
    firstSample[f] = uint32_t(std::min<double>(at, double(trackSamples)));
  }
  firstSample[frameCount] = uint32_t(trackSamples);
  uint32_t largestSamples = 0;
  for (uint32_t f = 0; f < frameCount && channels > 0; ++f)
    largestSamples = std::max(largestSamples, firstSample[f + 1] - firstSample[f]);
  const uint32_t channelBytes = padTo((largestSamples + 13) / 14 * 8, 4);
  const uint32_t blockBytes = THP_AUDIO_BLOCK_HEADER_BYTES + channels * (THP_AUDIO_CHANNEL_STATE_BYTES + channelBytes);

  tjhandle tj = tjInitCompress();
  if (tj == nullptr) return error = "no JPEG encoder", false;
  std::vector<std::vector<uint8_t>> frames(frameCount);
  const uint32_t components = channels > 0 ? 2 : 1;
  bool ok = true;
  for (uint32_t f = 0; f < frameCount && ok; ++f) {
    std::vector<uint8_t> jpeg;
    ok = encodeJpeg(tj, desc.frames[f], desc.jpegQuality, jpeg, error);
    if (!ok) break;
    const uint32_t videoBytes = padTo(uint32_t(jpeg.size()), 4);
    std::vector<uint8_t>& frame = frames[f];
    frame.assign(8 + 4 * components, 0);
    thpPut32(frame, 8, videoBytes);
    if (channels > 0) thpPut32(frame, 12, blockBytes);
    jpeg.resize(videoBytes, 0);
    frame.insert(frame.end(), jpeg.begin(), jpeg.end());
    for (uint32_t t = 0; t < tracks && ok; ++t) {
      std::vector<uint8_t> block;
      const uint32_t from = firstSample[f];
      ok = encodeAudioBlock(desc.audioTracks[t].data() + size_t(from) * channels, firstSample[f + 1] - from, channels,
                            desc.audioFrequency, channelBytes, block, error);
      frame.insert(frame.end(), block.begin(), block.end());
    }
    frame.resize(padTo(uint32_t(frame.size()), 32), 0);
  }
  tjDestroy(tj);
  if (!ok) return false;

  const uint32_t recordsOffset = cThpComponentInfoOffset + cThpComponentInfoBytes;
  const uint32_t firstFrameOffset = padTo(recordsOffset + 12 + (channels > 0 ? 16 : 0), 32);
  out.assign(firstFrameOffset, 0);
  uint32_t largest = 0;
  for (uint32_t f = 0; f < frameCount; ++f) {
    largest = std::max(largest, uint32_t(frames[f].size()));
    thpPut32(frames[f], 0, uint32_t(frames[(f + 1) % frameCount].size()));
    thpPut32(frames[f], 4, uint32_t(frames[(f + frameCount - 1) % frameCount].size()));
  }
  std::memcpy(out.data(), "THP", 4);
  thpPut32(out, 0x04, cThpVersion);
  thpPut32(out, 0x08, largest);
  thpPut32(out, 0x0C, largestSamples);
  uint32_t rateBits = 0;
  std::memcpy(&rateBits, &desc.frameRate, 4);
  thpPut32(out, 0x10, rateBits);
  thpPut32(out, 0x14, frameCount);
  thpPut32(out, 0x18, uint32_t(frames[0].size()));
  thpPut32(out, 0x20, cThpComponentInfoOffset);
  thpPut32(out, 0x28, firstFrameOffset);
  thpPut32(out, cThpComponentInfoOffset, components);
  std::memset(out.data() + cThpComponentInfoOffset + 4, 0xFF, 16);
  out[cThpComponentInfoOffset + 4] = 0;
  if (channels > 0) out[cThpComponentInfoOffset + 5] = 1;
  thpPut32(out, recordsOffset, desc.width);
  thpPut32(out, recordsOffset + 4, desc.height);
  thpPut32(out, recordsOffset + 8, 0);
  if (channels > 0) {
    thpPut32(out, recordsOffset + 12, channels);
    thpPut32(out, recordsOffset + 16, desc.audioFrequency);
    thpPut32(out, recordsOffset + 20, uint32_t(trackSamples));
    thpPut32(out, recordsOffset + 24, tracks);
  }
  if (layout != nullptr) {
    *layout = ThpLayout{};
    layout->firstFrameOffset = firstFrameOffset;
    layout->largestFrameBytes = largest;
    layout->largestAudioSamples = largestSamples;
  }
  uint32_t lastFrameOffset = 0;
  for (uint32_t f = 0; f < frameCount; ++f) {
    lastFrameOffset = uint32_t(out.size());
    if (layout != nullptr) {
      layout->frameOffsets.push_back(uint32_t(out.size()));
      layout->frameBytes.push_back(uint32_t(frames[f].size()));
    }
    out.insert(out.end(), frames[f].begin(), frames[f].end());
  }
  thpPut32(out, 0x1C, uint32_t(out.size()) - firstFrameOffset);
  thpPut32(out, 0x2C, lastFrameOffset);
  return true;
}

namespace {
constexpr uint32_t kBars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
constexpr uint32_t kNumberBits = 16;
// The number's row: the bottom sixth of the picture.
uint32_t numberTop(uint32_t height) { return height - height / 6; }
}  // namespace

RgbaImage thpColourBars(uint32_t width, uint32_t height, uint32_t frameNumber) {
  RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(size_t(width) * height * 4);
  const uint32_t top = numberTop(height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t rgb = kBars[x * 8 / width];
      if (y >= top) rgb = (frameNumber >> (x * kNumberBits / width) & 1) ? 0xFFFFFF : 0x000000;
      uint8_t* p = &image.pixels[(size_t(y) * width + x) * 4];
      p[0] = uint8_t(rgb >> 16);
      p[1] = uint8_t(rgb >> 8);
      p[2] = uint8_t(rgb);
      p[3] = 255;
    }
  return image;
}

int32_t thpReadFrameNumber(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t stride) {
  const uint32_t top = numberTop(height);
  const uint32_t y = top + (height - top) / 2;
  int32_t number = 0;
  for (uint32_t bit = 0; bit < kNumberBits; ++bit) {
    const uint32_t x = (2 * bit + 1) * width / (2 * kNumberBits);
    const uint32_t p = pixels[size_t(y) * stride + x];
    const uint32_t level = ((p >> 24) + ((p >> 16) & 255) + ((p >> 8) & 255)) / 3;
    if (level > 192) number |= 1 << bit;
    else if (level > 64) return -1;
  }
  return number;
}

std::vector<int16_t> thpTone(uint32_t samples, uint32_t channels, uint32_t sampleRate, float hertz, int16_t peak) {
  std::vector<int16_t> out(size_t(samples) * channels);
  for (uint32_t i = 0; i < samples; ++i) {
    const double v = std::sin(2.0 * 3.14159265358979323846 * hertz * i / sampleRate) * peak;
    for (uint32_t c = 0; c < channels; ++c) out[size_t(i) * channels + c] = int16_t(std::lround(v));
  }
  return out;
}

double thpFade(double at, double length, double fade) {
  if (!(fade > 0.0)) return 1.0;
  return std::clamp(std::min(at, length - at) / fade, 0.0, 1.0);
}

std::vector<RgbaImage> thpTitleFrames(const RgbaImage& picture, uint32_t frames, uint32_t fadeFrames) {
  std::vector<RgbaImage> out(frames, picture);
  for (uint32_t f = 0; f < frames; ++f) {
    const double level = thpFade(f, double(frames) - 1.0, fadeFrames);
    std::vector<uint8_t>& pixels = out[f].pixels;
    for (size_t i = 0; i < pixels.size(); ++i)
      if (i % 4 != 3) pixels[i] = uint8_t(std::lround(pixels[i] * level));
  }
  return out;
}

}  // namespace qvtools
