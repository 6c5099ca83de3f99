// THP movies, played as the video system plays them. The input's first byte sets the display
// (bit 0: 50 Hz) and the audio track asked for (bits 1 to 3); the rest is the movie file. It is
// opened, laid out and pre-loaded, then paced by the retrace clock for a few dozen retraces,
// each frame that falls due decoded and drawn (the draws are dropped before the pixels) with
// the sound mixed. Afterwards a sound picture must still decode: no movie may spoil the
// decoder for the movies after it. Seeds: the sample disc's movie cut to its first six frames
// (the header's frame count, sizes and last frame's next-size word set to match), and small
// movies damaged in their frame rate or a picture's Huffman table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/VideoSystem/kThpStream.h"
#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "platform/bytes.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/gx.h"
#include "platform/thp/thp.h"
#include "platform/vi/vi.h"
#include "tests/fuzz/support/FuzzSupport.h"
#include "tools/src/devtools/ThpWriter.h"

namespace {

constexpr int kRetraces = 48;
constexpr u32 kFifoBytes = 0x40000;
constexpr u32 kCopyWidth = 640;
constexpr u32 kCopyLines = 480;
constexpr u32 kWitnessWidth = 16;
constexpr u32 kWitnessHeight = 8;

BOOL dropPixels() { return FALSE; }

// The sound picture: the first frame of a one-frame silent movie; and the frame buffer each
// retrace's display copy goes to.
struct tWitness {
  std::vector<u8> movie;
  const u8* jpeg = nullptr;
  u32 bytes = 0;
  void* xfb = nullptr;
};

// The hardware the video system runs on, started once: the retrace clock unpaced, the mixer
// whose output the player's sound joins, the graphics FIFO, and the disc root.
const tWitness& start() {
  static const tWitness* const witness = [] {
    VIHostReset();
    VIHostSetPacing(FALSE);
    THPInit();
    AIInit(nullptr);
    AXInit();
    void* fifo = std::aligned_alloc(32, kFifoBytes);
    GXInit(fifo, kFifoBytes);
    GXHostSetPixelFilter(&dropPixels);
    auto* made = new tWitness;
    qvtools::ThpMovieDesc desc;
    desc.width = kWitnessWidth;
    desc.height = kWitnessHeight;
    desc.frames.push_back(qvtools::thpColourBars(kWitnessWidth, kWitnessHeight, 0));
    std::string error;
    qvtools::ThpLayout layout;
    if (!qvtools::buildThpMovie(desc, made->movie, &layout, error)) {
      std::fprintf(stderr, "thp_movie: the witness movie: %s\n", error.c_str());
      std::abort();
    }
    // Next and previous frame sizes, one component size, then the picture.
    const u8* frame = made->movie.data() + layout.frameOffsets[0];
    made->bytes = be32(frame + 8);
    made->jpeg = frame + 12;
    made->xfb = std::aligned_alloc(32, kCopyWidth * kCopyLines * 2);
    GXSetDispCopySrc(0, 0, kCopyWidth, kCopyLines);
    GXSetDispCopyDst(kCopyWidth, kCopyLines);
    return made;
  }();
  return *witness;
}

// The end of a frame, as the game's: the display copy settles the frame's draws (dropped here,
// as a headless run drops the frames no one keeps), then the next retrace.
void retrace(void* xfb) {
  GXCopyDisp(xfb, GX_TRUE);
  GXDrawDone();
  VIWaitForRetrace();
  DVDHostCompleteAllReads();
  AIHostRunBlocks(6);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tWitness& witness = start();
  if (size < 1) return 0;
  const u8 settings = data[0];
  VIHostSetTvFormat((settings & 1) != 0 ? VI_PAL : VI_NTSC);
  const std::filesystem::path root = qvfuzz::scratchFolder() / "disc";
  qvfuzz::writeFile(root / "VIDEO" / "FUZZ.THP", data + 1, size - 1);
  DVDHostReset();
  DVDHostSetRoot(root.c_str());
  {
    kThpStream stream;
    if (stream.playStream(qvfuzz::path("VIDEO/FUZZ.THP"), false, (settings >> 1) & 7u, 0.0f)) {
      for (int i = 0; i < kRetraces && stream.getStreamState() == 0; ++i) {
        retrace(witness.xfb);
        if (!stream.render()) break;
      }
    }
  }
  std::vector<u8> y(kWitnessWidth * kWitnessHeight), u(y.size() / 4), v(y.size() / 4);
  if (THPVideoDecode(witness.jpeg, witness.bytes, y.data(), u.data(), v.data(), kWitnessWidth, kWitnessHeight,
                     nullptr) != 0) {
    std::fprintf(stderr, "thp_movie: a sound picture no longer decodes after this movie\n");
    std::abort();
  }
  return 0;
}
