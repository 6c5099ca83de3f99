#pragma once
// The fused pixel loop's shading in SIMD lanes (gxFused.cpp): a triangle's covered pixels, given
// their barycentric weights, get the colour of one plain stage (a texture modulated by the
// rasterised colour, or either alone) with the very sums, roundings and clamps of the scalar
// loop, lane by lane.
#include "platform/types.h"

namespace gxfused {

// The most lanes a vector has: weight arrays are read, and colours written, in whole vectors.
constexpr u32 kMaxLanes = 16;

enum class Mode : u32 { kModulate, kTexture, kRasterised };
enum class Wrap : u32 { kRepeat, kClamp };  // repeat only for a power-of-two size

// A map's texels, sampled nearest or bilinear: decoded, or (tiled set) an RGBA8 map's tiled
// bytes read where they lie, on a little-endian host.
struct Texture {
  const u32* texels;
  const u8* tiled;
  u32 width, height;
  Wrap wrapS, wrapT;
  bool linear;
};

struct Shading {
  Mode mode;
  f32 invW[3];
  bool useColor;  // channel 0 interpolated (else zero, or flat)
  bool flat;      // channel 0 the same whole value everywhere: flatRas
  s32 flatRas[4];
  f32 color[4][3];  // channel 0's red, green, blue, alpha at the three vertices, divided by w
  bool readsTex;    // the stage reads the texture (else its texels are zero)
  bool useCoord;    // with interpolated coordinates (else at 0, 0)
  f32 coord[3][3];  // s, t, q at the three vertices, divided by w
  Texture tex;
  // The texture read texel for pixel (tex.tiled, an RGBA8 map): the pixel at y * pitch + x takes
  // the texel at (x + kx, y + ky), no coordinate worked out. The caller proves that this is the
  // texel the coordinates give and that it lies inside the map.
  bool texelForPixel;
  u32 pitch;
  s32 kx, ky;
  // A second texture's colour added to the result, each component held to 255 (the bloom's
  // composite of the scene and its glow), sampled with its own coordinates (else at 0, 0).
  bool added;
  bool useCoord2;
  f32 coord2[3][3];
  Texture tex2;
};

// A texture environment of any number of stages, each combined in integer lanes as the scalar
// combiner does it: every input a vector of the register file below, chosen once a draw.
namespace file {
constexpr u32 kPrev = 0, kReg0 = 4, kReg1 = 8, kReg2 = 12;  // red, green, blue, alpha each
constexpr u32 kTex = 16, kRas = 20;                          // the stage's texel and channel, swapped
constexpr u32 kZero = 24, kOne = 25, kHalf = 26, kKonst = 27;  // konst: red, green, blue, alpha
constexpr u32 kSize = 31;
}  // namespace file

struct Op {
  bool sub;
  s32 bias;    // 0, 128 or -128
  u32 scale;   // 0 none, 1 doubled, 2 quadrupled, 3 halved
  bool clamp;  // to 0..255, else to -1024..1023
  u32 out;     // register 0..3
};

struct ProgramStage {
  s32 texture;  // index into Program::textures, or -1: texels read as zero
  s32 coord;    // the coordinate sampled with, or -1: (0, 0)
  s32 chan;     // the channel read, or -1: zero
  u32 texSwap[4], rasSwap[4];
  u8 colorIn[3][4];  // by colour component, the file index of each of the four inputs
  u8 alphaIn[4];
  Op colorOp, alphaOp;
  s32 konst[4];
};

// The stages compiled for their draw (compile()): every component's combine in the cheapest form
// that gives its exact result for every input it can get, components of constant inputs worked
// out once, and nothing that no later stage or the result reads. Values live in a file of
// vector slots, reused once their last reader has run.
namespace code {
constexpr u32 kSlots = 32;  // at most 16 registers, 8 channel components, 4 texels and 4 results live at once
constexpr u32 kMaxOps = 16 * 5;

// One component's d +/- lerp(a, b, c), or one stage's texel fetch.
struct Op {
  enum Kind : u8 {
    kSample,  // the texel at the stage's coordinate: its components into out[0..3] (kNone: not read)
    kAdd,     // no lerp: d + imm (the lerp a constant)
    kPass,    // lerp = a
    kMix,     // lerp = (256 a + 128 + (b - a) c1) >> 8, c1 = c + (c >> 7)
  };
  enum Flag : u8 { kConstA = 1, kConstB = 2, kConstC = 4, kMaskA = 8, kMaskB = 16, kMaskC = 32, kHasD = 64, kSub = 128 };
  enum Clamp : u8 { kNoClamp, kToByte, kToWide };
  static constexpr u8 kNone = 0xFF;
  Kind kind;
  u8 dst;
  u8 a, b, c, d;  // slots of the inputs that are not constants
  u8 flags;
  u8 scale;  // 0 none, 1 doubled, 2 quadrupled, 3 halved
  Clamp clamp;
  s32 ka, kb, kc;  // constant a, b (0..255) and c (as c1)
  s32 imm;         // added after the lerp: a constant d, the bias, a constant lerp
  // kSample:
  u8 texture;
  s8 coord;
  u8 out[4];  // by red, green, blue, alpha of the texel
};

struct Channel {
  u8 chan, component, slot;
};

struct Output {
  bool konst;
  s32 value;  // the constant, or the slot
  bool clamp;  // to 0..255
};
}  // namespace code

struct Code {
  u32 ops;
  code::Op op[code::kMaxOps];
  u32 channels;
  code::Channel channel[8];  // the channel components read, worked out first
  bool norm;                 // some channel or coordinate needs the pixel's 1/w
  code::Output out[4];
};

// What a draw's triangles share.
struct Program {
  u32 stages;
  ProgramStage stage[16];
  s32 regs[4][4];  // the registers' values before the first stage
  u32 chanMask;    // channels read
  u32 coordMask;   // coordinates sampled with
  Texture textures[16];
  u32 lastOut, lastAlphaOut;  // the registers the result is read from
  Code code;
};

// Compiles the stages into p.code and narrows the channel and coordinate masks to what the code
// reads; false when it does not fit the file.
bool compile(Program& p);

// A triangle's values at its three corners.
struct Corners {
  f32 invW[3];
  bool flat[2];  // the channel the same whole value everywhere: flatRas
  s32 flatRas[2][4];
  f32 color[2][4][3];  // each channel's red, green, blue, alpha at the three vertices, divided by w
  f32 coord[8][3][3];  // s, t, q of each coordinate at the three vertices, divided by w
};

// The colours of n pixels whose weights are f0..f2 through the program (as shade()).
void run(const Program& p, const Corners& c, const f32* f0, const f32* f1, const f32* f2, u32 n, u32* out);

// Blends n colours over the frame buffer's pixels at[0..n) (each a different pixel) by their
// alpha, as the scalar write does for a frame buffer without alpha: what the keep mask holds of
// the old pixel stays.
void blendOver(const u32* colors, const u32* at, u32 n, u32* efb, u32 keep);

// Writes n colours to the frame buffer's pixels at[0..n) (each a different pixel) with alpha
// 255, as the scalar write does for a plain write: what the keep mask holds of the old pixel stays.
void put(const u32* colors, const u32* at, u32 n, u32* efb, u32 keep);

// The depth test of n different pixels at[0..n) with depths z (as the buffer holds them, compared
// by func, a GXCompare): a passing pixel's depth is written when update, and the entries
// of the passing pixels in at, z and each of f0..f2 and out given (the rest null) are moved to
// the front, in order. Returns how many passed. Arrays are read in whole vectors of kMaxLanes.
u32 depthTest(u32 func, bool update, u32 n, u32* depthBuf, u32* at, u32* z, f32* f0, f32* f1, f32* f2, u32* out);

// The barycentric weights of n pixels from their edge values with the fill rule's bias taken
// out (e0..e2, whole numbers): weights[0] the reciprocal of the triangle's doubled area, then the
// three vertices' depths. f0..f2 get the weights as floats, and z (when depth) the 24-bit depth,
// not yet quantised for the pixel format. n rounded up to whole vectors is read and written.
void weigh(const f64* e0, const f64* e1, const f64* e2, u32 n, const f64 weights[4], bool depth, u32* z, f32* f0, f32* f1,
           f32* f2);

// A row run's n pixels' depths, worked out as rampWeigh() does, tested by func (a GXCompare)
// against row[0..n) of the depth buffer and written there where they pass.
void depthRun(u32 func, const f64 start[3], const f64 step[3], u32 n, const f64 weights[4], u32* row);

// A row run's n pixels weighed as weigh() weighs them, from edge values e0..e2[k] = start[i] +
// k * step[i] (whole numbers whose sums stay under 2^53, so every one is exact), and at[k] =
// first + k. n rounded up to whole vectors of kMaxLanes is written.
void rampWeigh(const f64 start[3], const f64 step[3], u32 n, u32 first, const f64 weights[4], bool depth, u32* z, f32* f0, f32* f1,
               f32* f2, u32* at);

// The colours (red << 24 | green << 16 | blue << 8 | alpha) of n pixels whose weights are
// f0..f2 and whose frame-buffer indices are at (each under 2^22), as the fused scalar loop gives
// them; n rounded up to whole vectors of kMaxLanes is read and written.
void shade(const Shading& s, const f32* f0, const f32* f1, const f32* f2, const u32* at, u32 n, u32* out);

}  // namespace gxfused
