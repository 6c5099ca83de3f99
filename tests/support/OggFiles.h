#pragma once
// Ogg Vorbis files made with libvorbisenc for tests and benchmarks: a tone per channel (each
// at its own pitch) over a little noise, so the file does not shrink to almost nothing.
#include <vorbis/vorbisenc.h>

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
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, static_cast<long>(o.channels), static_cast<long>(o.rate), 0.1f) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  const std::string comment = "PAD=" + std::string(o.commentBytes, 'x');
  if (o.commentBytes > 0) vorbis_comment_add(&vc, comment.c_str());
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 7);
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
  // Noise under the tone keeps the file from compressing to almost nothing.
  uint32_t noise = 12345;
  for (uint32_t done = 0; done < o.frames;) {
    const uint32_t n = std::min<uint32_t>(1024, o.frames - done);
    float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    for (uint32_t c = 0; c < o.channels; ++c)
      for (uint32_t i = 0; i < n; ++i) {
        noise = noise * 1103515245u + 12345u;
        buffer[c][i] = 0.3f * static_cast<float>(std::sin((done + i) * 0.05 * (c + 1))) +
                       0.05f * (static_cast<float>((noise >> 16) & 0x7FFF) / 32768.0f - 0.5f);
      }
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

}  // namespace qvtest
