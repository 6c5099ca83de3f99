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

// A map's decoded texels, sampled nearest or bilinear.
struct Texture {
  const u32* texels;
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
};

// The barycentric weights of n pixels from their edge values with the fill rule's bias taken
// out (e0..e2, whole numbers): weights[0] the reciprocal of the triangle's doubled area, then the
// three vertices' depths. f0..f2 get the weights as floats, and z (when depth) the 24-bit depth,
// not yet quantised for the pixel format. n rounded up to whole vectors is read and written.
void weigh(const f64* e0, const f64* e1, const f64* e2, u32 n, const f64 weights[4], bool depth, u32* z, f32* f0, f32* f1,
           f32* f2);

// The colours (red << 24 | green << 16 | blue << 8 | alpha) of n pixels whose weights are
// f0..f2; n rounded up to whole vectors of kMaxLanes is read and written.
void shade(const Shading& s, const f32* f0, const f32* f1, const f32* f2, u32 n, u32* out);

}  // namespace gxfused
