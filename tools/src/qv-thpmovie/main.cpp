// qv-thpmovie: writes a movie, either a test movie (colour bars with each frame's number drawn
// along the bottom, and a mono sine tone) or a title card (a picture drawn from a picture
// description with the bitmap font's source, faded in from black and out again, with the
// notes of a note list under it faded the same way):
//   qv-thpmovie OUT [--size W H] [--fps F] [--frames N] [--quality Q] [--tone HZ] [--rate HZ]
//               [--silent]
//   qv-thpmovie OUT --picture DESCRIPTION --font FONT [--notes NOTES] [--fps F] [--frames N]
//               [--quality Q] [--fade SECONDS]
// Defaults: 30 frames per second, 28 frames, JPEG quality 90; a test movie is 320 x 240 with a 440 Hz tone at
// 32000 Hz, a title card the picture's size with a fade of a second (the note list's rate).
// The picture description is PictureText.h's, the note list MusicWriter.h's.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/src/devtools/FontPacker.h"
#include "tools/src/devtools/MusicWriter.h"
#include "tools/src/devtools/PictureText.h"
#include "tools/src/devtools/ThpWriter.h"

namespace {

int fail(const std::string& what) {
  std::fprintf(stderr, "qv-thpmovie: %s\n", what.c_str());
  return 1;
}

bool readText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  text = all.str();
  return static_cast<bool>(in);
}

// The title card's pictures and sound into `desc` (its frame rate set); 0, or the exit status
// after a message naming the file at fault.
int titleCard(const std::string& picturePath, const std::string& fontPath, const std::string& notesPath,
              uint32_t frames, float fadeSeconds, qvtools::ThpMovieDesc& desc) {
  std::string picture, fontText, error;
  if (!readText(picturePath, picture)) return fail(picturePath + ": cannot read");
  if (!readText(fontPath, fontText)) return fail(fontPath + ": cannot read");
  std::vector<qvtools::FontGlyph> font;
  if (!qvtools::ParseFontSource(fontText, font, error)) return fail(fontPath + ": " + error);
  qvtools::NifImage drawn;
  if (!qvtools::DrawPicture(picture, font, drawn, error)) return fail(picturePath + ": " + error);
  qvtools::RgbaImage card;
  card.width = drawn.width;
  card.height = drawn.height;
  card.pixels.reserve(size_t(drawn.width) * drawn.height * 4);
  for (size_t i = 0; i < drawn.pixels.size(); i += 3)
    card.pixels.insert(card.pixels.end(), {drawn.pixels[i], drawn.pixels[i + 1], drawn.pixels[i + 2], 255});
  desc.width = card.width;
  desc.height = card.height;
  desc.frames = qvtools::thpTitleFrames(card, frames, uint32_t(std::lround(fadeSeconds * desc.frameRate)));
  if (notesPath.empty()) return 0;

  std::string notesText;
  if (!readText(notesPath, notesText)) return fail(notesPath + ": cannot read");
  qvtools::MusicDesc music;
  if (!qvtools::parseMusic(notesText, music, error)) return fail(notesPath + ": " + error);
  const std::vector<float> notes = qvtools::synthesiseMusic(music);
  const uint32_t samples = uint32_t(double(frames) * music.rate / desc.frameRate);
  if (notes.size() > samples)
    return fail(notesPath + ": the notes last longer than the movie's " + std::to_string(frames) + " frames");
  desc.audioChannels = music.channels;
  desc.audioFrequency = music.rate;
  std::vector<int16_t> track;
  track.reserve(size_t(samples) * music.channels);
  for (uint32_t i = 0; i < samples; ++i) {
    const double level = i < notes.size() ? notes[i] * qvtools::thpFade(i, samples - 1.0, fadeSeconds * music.rate) : 0.0;
    track.insert(track.end(), music.channels, int16_t(std::lround(level * 32767.0)));
  }
  desc.audioTracks.push_back(std::move(track));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: qv-thpmovie OUT [--size W H] [--fps F] [--frames N] [--quality Q] [--tone HZ] [--rate HZ] "
                 "[--silent]\n"
                 "       qv-thpmovie OUT --picture DESCRIPTION --font FONT [--notes NOTES] [--fps F] [--frames N] "
                 "[--quality Q] [--fade SECONDS]\n");
    return 2;
  }
  qvtools::ThpMovieDesc desc;
  desc.width = 320;
  desc.height = 240;
  desc.frameRate = 30.0f;
  uint32_t frames = 28;
  float tone = 440.0f, fade = 1.0f;
  bool silent = false, testOption = false;
  std::string picture, font, notes;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&](int n) { return i + n < argc; };
    if (a == "--size" && next(2)) {
      desc.width = uint32_t(std::strtoul(argv[++i], nullptr, 10));
      desc.height = uint32_t(std::strtoul(argv[++i], nullptr, 10));
      testOption = true;
    } else if (a == "--fps" && next(1)) {
      desc.frameRate = std::strtof(argv[++i], nullptr);
    } else if (a == "--frames" && next(1)) {
      frames = uint32_t(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--tone" && next(1)) {
      tone = std::strtof(argv[++i], nullptr);
      testOption = true;
    } else if (a == "--rate" && next(1)) {
      desc.audioFrequency = uint32_t(std::strtoul(argv[++i], nullptr, 10));
      testOption = true;
    } else if (a == "--silent") {
      silent = testOption = true;
    } else if (a == "--picture" && next(1)) {
      picture = argv[++i];
    } else if (a == "--font" && next(1)) {
      font = argv[++i];
    } else if (a == "--notes" && next(1)) {
      notes = argv[++i];
    } else if (a == "--quality" && next(1)) {
      desc.jpegQuality = int(std::strtol(argv[++i], nullptr, 10));
    } else if (a == "--fade" && next(1)) {
      fade = std::strtof(argv[++i], nullptr);
    } else {
      std::fprintf(stderr, "qv-thpmovie: unknown or incomplete option %s\n", a.c_str());
      return 2;
    }
  }
  if (frames == 0 || frames > 100000) {
    std::fprintf(stderr, "qv-thpmovie: the frame count must be 1 to 100000\n");
    return 2;
  }
  if (!(desc.frameRate > 0.0f)) {
    std::fprintf(stderr, "qv-thpmovie: the frame rate must be positive\n");
    return 2;
  }
  const bool title = !picture.empty() || !font.empty() || !notes.empty();
  if (title && (picture.empty() || font.empty() || testOption)) {
    std::fprintf(stderr, "qv-thpmovie: a title card takes --picture and --font, and its size and sound from them\n");
    return 2;
  }
  if (desc.jpegQuality < 1 || desc.jpegQuality > 100) {
    std::fprintf(stderr, "qv-thpmovie: the picture quality must be 1 to 100\n");
    return 2;
  }
  if (!(fade >= 0.0f && fade <= 3600.0f)) {
    std::fprintf(stderr, "qv-thpmovie: the fade must be 0 to 3600 seconds\n");
    return 2;
  }
  if (title) {
    if (const int status = titleCard(picture, font, notes, frames, fade, desc); status != 0) return status;
  } else {
    for (uint32_t f = 0; f < frames; ++f) desc.frames.push_back(qvtools::thpColourBars(desc.width, desc.height, f));
    if (!silent) {
      desc.audioChannels = 1;
      const uint32_t samples = uint32_t(double(frames) * desc.audioFrequency / desc.frameRate);
      desc.audioTracks.push_back(qvtools::thpTone(samples, 1, desc.audioFrequency, tone, 8000));
    }
  }
  std::vector<uint8_t> movie;
  std::string error;
  if (!qvtools::buildThpMovie(desc, movie, nullptr, error)) return fail(error);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
  if (!out) return fail(std::string("cannot write ") + argv[1]);
  return 0;
}
