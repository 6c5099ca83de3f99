#pragma once
// Shared between the parts of the graphics stand-in: the command encoding, the CPU-side
// writer and the simulated GPU.
#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/bytes.h"
#include "platform/gx/gx.h"

namespace gxhost {

// Command opcodes. Draws are the GPU's own (primitive code OR vertex format, 16-bit count,
// vertex data); the others are this host's: a state load carries the call and its argument
// words, a display-list call a 64-bit address and a 32-bit size.
constexpr u8 kOpNop = 0x00;
constexpr u8 kOpCallList = 0x40;
constexpr u8 kOpState = 0x70;
constexpr u32 kCallListBytes = 13;

inline bool isPrimitive(u8 code) {
  switch (code) {
    case GX_QUADS: case GX_TRIANGLES: case GX_TRIANGLESTRIP: case GX_TRIANGLEFAN:
    case GX_LINES: case GX_LINESTRIP: case GX_POINTS: return true;
    default: return false;
  }
}

inline u32 bitsOf(f32 f) {
  u32 u;
  std::memcpy(&u, &f, 4);
  return u;
}
inline f32 floatOf(u32 u) {
  f32 f;
  std::memcpy(&f, &u, 4);
  return f;
}
inline u32 pointerHigh(const void* p) { return static_cast<u32>(reinterpret_cast<uintptr_t>(p) >> 32); }
inline u32 pointerLow(const void* p) { return static_cast<u32>(reinterpret_cast<uintptr_t>(p)); }
inline const u8* pointerOf(u32 high, u32 low) {
  return reinterpret_cast<const u8*>(static_cast<uintptr_t>(u64(high) << 32 | low));
}
inline u32 packColor(GXColor c) { return u32(c.r) << 24 | u32(c.g) << 16 | u32(c.b) << 8 | c.a; }

// ---- CPU side (gxFifo.cpp) ---------------------------------------------------------------
void putBytes(const u8* bytes, u32 count);
inline void put8(u8 v) { putBytes(&v, 1); }
inline void put16(u16 v) {
  const u8 b[2] = {static_cast<u8>(v >> 8), static_cast<u8>(v)};
  putBytes(b, 2);
}
inline void put32(u32 v) {
  const u8 b[4] = {static_cast<u8>(v >> 24), static_cast<u8>(v >> 16), static_cast<u8>(v >> 8), static_cast<u8>(v)};
  putBytes(b, 4);
}
void emitState(GXHostCall call, const u32* words, u32 count);
inline void emit(GXHostCall call, std::initializer_list<u32> words) {
  emitState(call, words.begin(), static_cast<u32>(words.size()));
}
// Whether calls are being written into a display list rather than the FIFO.
bool recordingList();
// The most bytes one command may take in the FIFO; 0 before GXInit.
u32 fifoCapacity();
// Counts a malformed stream or misuse: reported once per message kind and kept for tests.
void refuse(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// ---- GPU side (gxExecute.cpp) --------------------------------------------------------------
struct VertexArray {
  const u8* base = nullptr;
  u32 stride = 0;
  u32 count = 0;
};
struct AttrFormat {
  u32 count = 0;
  u32 type = 0;
  u32 frac = 0;
};
struct Rect {
  u32 left = 0, top = 0, width = 0, height = 0;
};

struct GpuRegisters {
  u32 vtxDesc[GX_VA_MAX_ATTR] = {};
  AttrFormat attrFmt[GX_MAX_VTXFMT][GX_VA_MAX_ATTR];
  VertexArray arrays[GX_VA_MAX_ATTR];
  bool zUpdate = true;
  bool colorUpdate = true;
  bool alphaUpdate = true;
  u32 clearColor = 0x000000FF;
  u32 clearDepth = 0xFFFFFF;
  Rect dispSrc{0, 0, 640, 480};
  u32 dispDstWidth = 640;
  u32 dispDstLines = 480;
  Rect texSrc{0, 0, 0, 0};
  u32 texDstWidth = 0, texDstHeight = 0, texDstFormat = GX_TF_RGBA8;
  u16 drawSync = 0;
  u32 drawDones = 0;
};
GpuRegisters& registers();
void resetRegisters();

// One attribute of a vertex as the GPU reads it.
struct VertexStep {
  u8 attr;    // the attribute read (GX_VA_NBT for the normal slot of an NBT vertex)
  u8 kind;    // GX_DIRECT, GX_INDEX8, GX_INDEX16
  u8 type;
  u8 comps;   // components of one element
  u8 indices; // indices per vertex (3 for separately indexed NBT triples)
  u32 elementBytes;
  f32 scale;  // 1 / 2^fraction bits for fixed-point components
};
// What decoding a draw's vertices needs: its steps and the array each indexed step reads.
struct DrawFormat {
  const VertexStep* steps;
  const VertexArray* arrays;
  u32 stepCount;
};
// Decodes count vertices from data (count x the format's vertex size bytes), every index
// already checked against its array. sameAs, when given, gets for each vertex the first earlier
// one found with the same bytes (a copy of it), or its own index.
void decodeVertices(const DrawFormat& format, const u8* data, u32 count, GXHostVertex* out, u32* sameAs = nullptr);

// Bytes of one vertex of the format under the given descriptors; 0 and a message when a
// present attribute has a format the GPU cannot read.
u32 vertexSize(const u32 desc[GX_VA_MAX_ATTR], const AttrFormat fmt[GX_VA_MAX_ATTR], const char** problem);
// Length of the command at the start of bytes (at least 3 readable), or 0 for an unknown
// opcode or a bad vertex layout.
u32 commandLength(const u8 head[3]);
// Executes one whole command (its length from commandLength) taken from the FIFO.
void executeCommand(const u8* command, u32 length);
// Executes a display list; refuses (with a report) what it cannot read, never reading past
// its end.
void executeList(const u8* list, u32 size);

// ---- Recorder (gxExecute.cpp) ---------------------------------------------------------------
bool recording();

// ---- Pixels no one keeps (gxPending.cpp) -------------------------------------------------------
// With a pixel filter set, raster state and draws are held until a copy decides their fate.
bool holdingDraws();
void holdState(GXHostCall call, const u32* words, u32 count);
void holdDraw(u8 primitive, const GXHostVertex* vertices, u32 count, bool matrixIndexed);
// Holds a draw undecoded: its vertex bytes (bytes long) and format are copied; the arrays its
// indices read are decoded when it is drawn, or by decodeHeldDraws.
void holdRawDraw(u8 primitive, const DrawFormat& format, const u8* data, u32 bytes, u32 count, bool matrixIndexed);
// Where the CPU may next write what held draws' indices read (the GPU stops for more commands):
// the undecoded draws are decoded now, still held.
void decodeHeldDraws();
// Draws or drops what is held, in order; the held state changes always reach the rasteriser.
void releaseHeld(bool draw);
// Where the CPU may next touch what the held draws read (a break point, a sync): the filter
// decides the held draws now.
void releaseHeldAsFilterSays();
// Whether a copy's pixels are made, after releasing what is held: a display copy when the
// filter wants it; a texture copy unless it is one made at every retrace and the filter does
// not want it.
bool decideDisplayCopy(const u8* dest, bool clear);
bool decideTextureCopy(const u8* dest);
void resetHeld();

// ---- Pixels (gxCopy.cpp) ----------------------------------------------------------------------
// A copy that is not drawn only clears.
void copyDisplay(u8* dest, bool clear, bool drawn);
void copyTexture(u8* dest, bool clear, bool drawn);
// One line of the display copy (width even): a luma per pixel and each pair's rounded mean
// colour differences, in SIMD lanes (gxDisplayRow.cpp), written to out and to kept alike.
void encodeDisplayRow(const u32* in, u32 width, u8* out, u8* kept);
// An RGBA8 texture copy's whole groups of four texels of one line into their tile row (each
// group's 64-byte tile 64 bytes on): returns how many groups were written, 0 where SIMD lanes
// cannot (gxDisplayRow.cpp).
u32 splitRgba8Groups(const u32* in, u32 groups, u8* row);
// The reverse: a tile row's whole groups of four RGBA8 texels into words (red << 24 | ... |
// alpha), each or'ed with set, the bits of keep left as out held them; returns how many groups
// were read, 0 where SIMD lanes cannot.
u32 joinRgba8Groups(const u8* row, u32 groups, u32* out, u32 set = 0, u32 keep = 0);
// Whether a display copy's clear now leaves nothing of earlier work in the frame buffer.
bool displayClearCoversAll();
void resetEfb();
// The embedded frame buffer's colours and 24-bit depths, GX_HOST_EFB_WIDTH per row.
u32* efbColor();
u32* efbDepth();

// ---- Worker threads (gxBands.cpp) ---------------------------------------------------------------
// How many bands a draw is split into (starting or stopping workers to match the setting).
u32 drawThreads();
// Runs job(band) for every band, band 0 on the calling thread; returns when all are done.
void runBands(const std::function<void(u32)>& job);

// ---- Rasteriser (gxRaster.cpp) ------------------------------------------------------------------
void rasterReset();
// Takes what the rasteriser needs of a state call.
void rasterState(GXHostCall call, const u32* words, u32 count);
// Whether the frame buffer's pixel format keeps alpha (else it reads as 255).
bool efbHasAlpha();
// The images the active stages sample; returns how many (at most 8).
u32 sampledImages(const u8* images[8]);
// Draws decoded vertices as the primitive; scratch is reused between draws. A draw that may
// wait (one straight from the command stream) can be kept back while a DrawBatch lives.
// sameAs, when given, names for each vertex the first one of the draw that has its bytes.
void rasterDraw(u8 primitive, const GXHostVertex* vertices, u32 count, bool matrixIndexed, std::vector<u8>& scratch,
                bool mayWait = false, const u32* sameAs = nullptr);
// While one lives (the GPU running commands), the draws that may wait are gathered and drawn
// together, on the rasteriser's threads: before any state reaches the rasteriser, and when the
// outermost batch ends, before the CPU can look at what they drew or touch what they read.
class DrawBatch {
 public:
  DrawBatch();
  ~DrawBatch();
  DrawBatch(const DrawBatch&) = delete;
  DrawBatch& operator=(const DrawBatch&) = delete;
};

}  // namespace gxhost
