#pragma once
// Dev tool: writes THP movies (big-endian): a 48-byte header, the component information
// (count, 16 type bytes) with a video record and, when the movie has sound, an audio record,
// then the frames from a 32-byte boundary, each padded to 32 bytes: next frame's size,
// previous frame's size, one size per component, then the video component (a baseline
// 4:2:0 JPEG, padded to 4 bytes) and the audio component (one DSP-ADPCM block per track,
// each of the component's size; the block layout is platform/thp's). Also makes the test
// pictures (colour bars with the frame number drawn as a row of bits, and a tone) and the
// frames of a title card that fades in from black and out again.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/src/devtools/TplWriter.h"

namespace qvtools {

constexpr uint32_t cThpVersion = 0x11000;
constexpr uint32_t cThpHeaderBytes = 48;
constexpr uint32_t cThpComponentInfoOffset = 48;
constexpr uint32_t cThpComponentInfoBytes = 20;

struct ThpMovieDesc {
  uint32_t width = 0;
  uint32_t height = 0;
  float frameRate = 30.0f;
  // One picture per frame, RGBA, of the movie's size.
  std::vector<RgbaImage> frames;
  // 0 (no sound), 1 or 2.
  uint32_t audioChannels = 0;
  uint32_t audioFrequency = 32000;
  // Per track, interleaved samples (channels per frame) for the whole movie; each movie
  // frame carries its share, frequency / frame rate samples, the last frame the rest.
  std::vector<std::vector<int16_t>> audioTracks;
  int jpegQuality = 90;
};

// Where the writer put things, for tests that corrupt a movie.
struct ThpLayout {
  uint32_t firstFrameOffset = 0;
  uint32_t largestFrameBytes = 0;
  uint32_t largestAudioSamples = 0;
  std::vector<uint32_t> frameOffsets;
  std::vector<uint32_t> frameBytes;
};

// False with a message for an empty movie, pictures of the wrong size, a size the decoder
// cannot take, a channel count other than 0 to 2, tracks of unequal or odd length.
bool buildThpMovie(const ThpMovieDesc& desc, std::vector<uint8_t>& out, ThpLayout* layout, std::string& error);

// Eight vertical colour bars (white, yellow, cyan, green, magenta, red, blue, black), with
// the frame number as a row of 16 black-or-white squares along the bottom, bit 0 leftmost.
RgbaImage thpColourBars(uint32_t width, uint32_t height, uint32_t frameNumber);
// The number a thpColourBars picture carries, read back from RGB pixels of that size (rows
// stride pixels apart, 0xRRGGBBAA); -1 when a square is neither clearly black nor white.
int32_t thpReadFrameNumber(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t stride);
// A sine tone at the given frequency and peak, channels interleaved.
std::vector<int16_t> thpTone(uint32_t samples, uint32_t channels, uint32_t sampleRate, float hertz, int16_t peak);

// How far a title card has faded in at a point `at` of a movie `length` long (0 black or
// silent, 1 full): up from 0 over the first `fade` and down to 0 over the last, so that the
// first and last frames (or samples) are black (silent). A fade of 0 or less is always full.
// Pictures and sound use the same curve, so that both come and go together.
double thpFade(double at, double length, double fade);
// A title card's frames: the picture at thpFade of each frame's number (length frames - 1).
std::vector<RgbaImage> thpTitleFrames(const RgbaImage& picture, uint32_t frames, uint32_t fadeFrames);

}  // namespace qvtools
