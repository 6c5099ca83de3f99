#pragma once
// Ogg Vorbis files made with libvorbisenc for tests and benchmarks: a tone per channel (each
// at its own pitch) over a little noise, so the file does not shrink to almost nothing.
#include <ogg/ogg.h>

#include "tools/src/devtools/MusicWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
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

// Calls visit(page) for each whole page from the start of the bytes in turn (the page's
// header and body point into them), until visit answers false or the next bytes are not a
// whole page; the bytes taken by the pages visited.
template <class Visit>
size_t forEachOggPage(uint8_t* data, size_t size, Visit visit) {
  size_t at = 0;
  while (at + 27 <= size && std::equal(data + at, data + at + 4, "OggS")) {
    const size_t header = 27 + size_t{data[at + 26]};
    if (at + header > size) break;
    size_t body = 0;
    for (size_t i = 27; i < header; ++i) body += data[at + i];
    if (at + header + body > size) break;
    ogg_page page{data + at, static_cast<long>(header), data + at + header, static_cast<long>(body)};
    if (!visit(page)) break;
    at += header + body;
  }
  return at;
}

// Makes every page's checksum again, so that changed bytes reach the decoder.
inline void oggSetChecksums(uint8_t* data, size_t size) {
  forEachOggPage(data, size, [](ogg_page& page) {
    ogg_page_checksum_set(&page);
    return true;
  });
}

// The file with every page moved to another logical stream; the encoder always writes one
// serial, and a chained file needs a new one per link.
inline std::vector<uint8_t> oggWithSerial(std::vector<uint8_t> file, uint32_t serial) {
  forEachOggPage(file.data(), file.size(), [serial](ogg_page& page) {
    for (int i = 0; i < 4; ++i) page.header[14 + i] = static_cast<uint8_t>(serial >> (8 * i));
    return true;
  });
  oggSetChecksums(file.data(), file.size());
  return file;
}

// Where the setup header packet begins in the file (its type byte and name); the file's size
// when it is not found.
inline size_t oggSetupOffset(const std::vector<uint8_t>& file) {
  static const uint8_t kSetup[] = {5, 'v', 'o', 'r', 'b', 'i', 's'};
  return static_cast<size_t>(std::search(file.begin(), file.end(), std::begin(kSetup), std::end(kSetup)) - file.begin());
}

// The leading pages of a file that carry no granule position: an encoded file's header
// pages, so a valid stream without a single audio packet.
inline std::vector<uint8_t> oggHeaderPages(std::vector<uint8_t> file) {
  const size_t kept = forEachOggPage(file.data(), file.size(), [](ogg_page& page) { return ogg_page_granulepos(&page) == 0; });
  file.resize(kept);
  return file;
}

}  // namespace qvtest
