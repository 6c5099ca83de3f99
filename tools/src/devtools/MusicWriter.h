#pragma once
// Dev tool: music tracks for the sample disc. A note list (one note or rest a line) becomes
// sine tones, each at its own pitch, encoded to Ogg Vorbis with libvorbisenc. Used by the
// sample-disc build (qv-music), by tests and by benchmarks that need Ogg files.
#include <cstdint>
#include <string>
#include <vector>

namespace qvtools {

struct MusicNote {
  float hertz = 0.0f;  // 0 for a rest
  float seconds = 0.0f;
};

struct MusicDesc {
  uint32_t rate = 32000;
  uint32_t channels = 2;  // 1 or 2; every channel carries the same tones
  std::vector<MusicNote> notes;
  bool loop = false;  // the track is played round and round: its last sample meets its first
};

// Reads a note list:
//   rate HZ                 (default 32000)
//   channels 1|2            (default 2)
//   note HERTZ SECONDS
//   rest SECONDS
//   loop                    (the track loops: its two ends are not faded, and a note at its
//                           end must close on whole cycles, so that the seam neither dips nor
//                           clicks)
// "#" starts a comment. False with the line and the reason in `error`.
bool parseMusic(const std::string& text, MusicDesc& out, std::string& error);

// The notes one after the other, one channel, each a sine at 0.3 of full scale faded in and
// out over 5 ms so that neighbours do not click; a looping track's own start and end are not
// faded, since they meet each other.
std::vector<float> synthesiseMusic(const MusicDesc& music);

// Ogg Vorbis of interleaved samples (frames × channels, each within ±1), with one comment
// unless it is empty. Empty with the reason in `error` when the encoder refuses the format.
std::vector<uint8_t> encodeOggVorbis(const std::vector<float>& interleaved, uint32_t channels, uint32_t rate,
                                     float quality, std::string& error, const std::string& comment = {});

// The whole track: the synthesised notes on every channel, encoded at quality 0.4.
std::vector<uint8_t> encodeMusic(const MusicDesc& music, std::string& error);

}  // namespace qvtools
