#pragma once
// Ogg Vorbis files made with libvorbisenc for tests and benchmarks: a tone per channel (each
// at its own pitch) over a little noise, so the file does not shrink to almost nothing.
#include <ogg/ogg.h>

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

// The file with every page moved to another logical stream, its checksums made again; the
// encoder always writes one serial, and a chained file needs a new one per link.
inline std::vector<uint8_t> oggWithSerial(std::vector<uint8_t> file, uint32_t serial) {
  size_t at = 0;
  while (at + 27 <= file.size()) {
    const size_t segments = file[at + 26];
    if (at + 27 + segments > file.size()) break;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += file[at + 27 + i];
    const size_t header = 27 + segments;
    if (at + header + body > file.size()) break;
    for (int i = 0; i < 4; ++i) file[at + 14 + i] = static_cast<uint8_t>(serial >> (8 * i));
    ogg_page page{file.data() + at, static_cast<long>(header), file.data() + at + header, static_cast<long>(body)};
    ogg_page_checksum_set(&page);
    at += header + body;
  }
  return file;
}

// The leading pages of a file that carry no granule position: an encoded file's header
// pages, so a valid stream without a single audio packet.
inline std::vector<uint8_t> oggHeaderPages(const std::vector<uint8_t>& file) {
  size_t at = 0;
  while (at + 27 <= file.size() && file[at] == 'O' && file[at + 1] == 'g' && file[at + 2] == 'g' && file[at + 3] == 'S') {
    uint64_t granule = 0;
    for (int i = 7; i >= 0; --i) granule = granule << 8 | file[at + 6 + i];
    const size_t segments = file[at + 26];
    if (granule != 0 || at + 27 + segments > file.size()) break;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += file[at + 27 + i];
    at += 27 + segments + body;
  }
  return std::vector<uint8_t>(file.begin(), file.begin() + static_cast<long>(std::min(at, file.size())));
}

}  // namespace qvtest
