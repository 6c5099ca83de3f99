#include "tools/src/devtools/MusicWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace qvtools {

bool parseMusic(const std::string& text, MusicDesc& out, std::string& error) {
  out = MusicDesc{};
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    const size_t comment = line.find('#');
    if (comment != std::string::npos) line.erase(comment);
    std::istringstream words(line);
    std::string item;
    if (!(words >> item)) continue;
    std::string extra;
    if (item == "rate" || item == "channels") {
      long value = 0;
      if (!(words >> value) || (words >> extra)) return fail(item + " takes one number");
      if (item == "rate") {
        if (value < 8000 || value > 48000) return fail("rate must be 8000 to 48000");
        out.rate = static_cast<uint32_t>(value);
      } else {
        if (value != 1 && value != 2) return fail("channels must be 1 or 2");
        out.channels = static_cast<uint32_t>(value);
      }
    } else if (item == "note") {
      MusicNote note;
      if (!(words >> note.hertz >> note.seconds) || (words >> extra)) return fail("note takes HERTZ SECONDS");
      if (!(note.hertz > 0.0f) || !(note.seconds > 0.0f)) return fail("pitch and length must be positive");
      if (note.hertz * 2.0f >= static_cast<float>(out.rate)) return fail("pitch at or above half the rate");
      out.notes.push_back(note);
    } else if (item == "rest") {
      MusicNote rest;
      if (!(words >> rest.seconds) || (words >> extra)) return fail("rest takes SECONDS");
      if (!(rest.seconds > 0.0f)) return fail("length must be positive");
      out.notes.push_back(rest);
    } else if (item == "loop") {
      if (words >> extra) return fail("loop takes nothing");
      out.loop = true;
    } else {
      return fail("unknown item " + item);
    }
  }
  if (out.notes.empty()) return fail("no notes");
  if (out.loop && out.notes.back().hertz > 0.0f) {
    // Each note starts at phase 0: the last must end there too, or the seam clicks.
    const MusicNote& last = out.notes.back();
    const double cycles = last.hertz * static_cast<double>(std::lround(last.seconds * out.rate)) / out.rate;
    if (std::fabs(cycles - std::round(cycles)) > 1e-3) {
      error = "a looping track's last note must last whole cycles (" + std::to_string(cycles) + ")";
      return false;
    }
  }
  return true;
}

std::vector<float> synthesiseMusic(const MusicDesc& music) {
  std::vector<float> samples;
  const double rate = music.rate;
  const size_t fade = static_cast<size_t>(rate * 0.005);
  for (size_t n = 0; n < music.notes.size(); ++n) {
    const MusicNote& note = music.notes[n];
    const size_t count = static_cast<size_t>(std::lround(note.seconds * rate));
    const size_t start = samples.size();
    samples.resize(start + count, 0.0f);
    if (note.hertz <= 0.0f) continue;
    const double step = 2.0 * std::numbers::pi * note.hertz / rate;
    const bool fadeIn = !music.loop || n != 0, fadeOut = !music.loop || n + 1 != music.notes.size();
    for (size_t i = 0; i < count; ++i) {
      double envelope = 1.0;
      if (fadeIn && i < fade) envelope = std::min(envelope, static_cast<double>(i) / fade);
      if (fadeOut && count - 1 - i < fade) envelope = std::min(envelope, static_cast<double>(count - 1 - i) / fade);
      samples[start + i] = static_cast<float>(0.3 * envelope * std::sin(step * static_cast<double>(i)));
    }
  }
  return samples;
}

std::vector<uint8_t> encodeOggVorbis(const std::vector<float>& interleaved, uint32_t channels, uint32_t rate,
                                     float quality, std::string& error, const std::string& comment) {
  std::vector<uint8_t> out;
  if (channels == 0 || interleaved.size() % channels != 0) {
    error = "the samples are not whole frames";
    return out;
  }
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, static_cast<long>(channels), static_cast<long>(rate), quality) != 0) {
    vorbis_info_clear(&vi);
    error = "the encoder refuses " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz";
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  if (!comment.empty()) vorbis_comment_add(&vc, comment.c_str());
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 7);  // a fixed serial keeps the output the same from build to build
  ogg_packet header, comments, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &code);
  ogg_page page;
  auto append = [&](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&os, &page) != 0) append(page);
  auto drain = [&] {
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) append(page);
      }
    }
  };
  const size_t frames = interleaved.size() / channels;
  for (size_t done = 0; done < frames;) {
    const size_t n = std::min<size_t>(1024, frames - done);
    float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    for (uint32_t c = 0; c < channels; ++c)
      for (size_t i = 0; i < n; ++i) buffer[c][i] = interleaved[(done + i) * channels + c];
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    drain();
    done += n;
  }
  vorbis_analysis_wrote(&vd, 0);
  drain();
  while (ogg_stream_flush(&os, &page) != 0) append(page);
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::vector<uint8_t> encodeMusic(const MusicDesc& music, std::string& error) {
  const std::vector<float> mono = synthesiseMusic(music);
  std::vector<float> interleaved;
  interleaved.reserve(mono.size() * music.channels);
  for (float sample : mono) interleaved.insert(interleaved.end(), music.channels, sample);
  return encodeOggVorbis(interleaved, music.channels, music.rate, 0.4f, error);
}

}  // namespace qvtools
