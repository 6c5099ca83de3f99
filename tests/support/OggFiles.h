#pragma once
// Ogg Vorbis files made with libvorbisenc for tests and benchmarks: a tone per channel (each
// at its own pitch) over a little noise, so the file does not shrink to almost nothing.
#include "tools/src/devtools/MusicWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace qvtest {

struct tOgg {
  uint32_t channels = 1;
  uint32_t rate = 32000;
  uint32_t frames = 32000;
  uint32_t commentBytes = 0;  // a long comment pushes the headers across reads
};

// Empty when the encoder refuses the format.
inline std::vector<uint8_t> encodeOgg(const tOgg& o) {
  std::vector<float> samples(static_cast<size_t>(o.frames) * o.channels);
  // Noise under the tone keeps the file from compressing to almost nothing.
  uint32_t noise = 12345;
  // Drawn a channel at a time over blocks of 1024 frames, as the stream tests' files always were.
  for (uint32_t done = 0; done < o.frames; done += 1024) {
    const uint32_t n = std::min<uint32_t>(1024, o.frames - done);
    for (uint32_t c = 0; c < o.channels; ++c)
      for (uint32_t i = done; i < done + n; ++i) {
        noise = noise * 1103515245u + 12345u;
        samples[static_cast<size_t>(i) * o.channels + c] =
            0.3f * static_cast<float>(std::sin(i * 0.05 * (c + 1))) +
            0.05f * (static_cast<float>((noise >> 16) & 0x7FFF) / 32768.0f - 0.5f);
      }
  }
  std::string error;
  const std::string comment = o.commentBytes > 0 ? "PAD=" + std::string(o.commentBytes, 'x') : std::string();
  return qvtools::encodeOggVorbis(samples, o.channels, o.rate, 0.1f, error, comment);
}

}  // namespace qvtest
