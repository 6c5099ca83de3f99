// qv-thpmovie: writes a test movie: colour bars with each frame's number drawn along the
// bottom, and a mono sine tone.
//   qv-thpmovie OUT [--size W H] [--fps F] [--frames N] [--tone HZ] [--rate HZ] [--silent]
// Defaults: 320 x 240, 30 frames per second, 28 frames, a 440 Hz tone at 32000 Hz.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/src/devtools/ThpWriter.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: qv-thpmovie OUT [--size W H] [--fps F] [--frames N] [--tone HZ] [--rate HZ] [--silent]\n");
    return 2;
  }
  qvtools::ThpMovieDesc desc;
  desc.width = 320;
  desc.height = 240;
  desc.frameRate = 30.0f;
  uint32_t frames = 28;
  float tone = 440.0f;
  bool silent = false;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&](int n) { return i + n < argc; };
    if (a == "--size" && next(2)) {
      desc.width = uint32_t(std::strtoul(argv[++i], nullptr, 10));
      desc.height = uint32_t(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--fps" && next(1)) {
      desc.frameRate = std::strtof(argv[++i], nullptr);
    } else if (a == "--frames" && next(1)) {
      frames = uint32_t(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--tone" && next(1)) {
      tone = std::strtof(argv[++i], nullptr);
    } else if (a == "--rate" && next(1)) {
      desc.audioFrequency = uint32_t(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--silent") {
      silent = true;
    } else {
      std::fprintf(stderr, "qv-thpmovie: unknown or incomplete option %s\n", a.c_str());
      return 2;
    }
  }
  if (frames == 0 || frames > 100000) {
    std::fprintf(stderr, "qv-thpmovie: the frame count must be 1 to 100000\n");
    return 2;
  }
  for (uint32_t f = 0; f < frames; ++f) desc.frames.push_back(qvtools::thpColourBars(desc.width, desc.height, f));
  if (!silent && desc.frameRate > 0.0f) {
    desc.audioChannels = 1;
    const uint32_t samples = uint32_t(double(frames) * desc.audioFrequency / desc.frameRate);
    desc.audioTracks.push_back(qvtools::thpTone(samples, 1, desc.audioFrequency, tone, 8000));
  }
  std::vector<uint8_t> movie;
  std::string error;
  if (!qvtools::buildThpMovie(desc, movie, nullptr, error)) {
    std::fprintf(stderr, "qv-thpmovie: %s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
  if (!out) {
    std::fprintf(stderr, "qv-thpmovie: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
