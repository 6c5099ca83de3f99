#pragma once
// Host stand-in for the console's matrix library. Matrices are row-major: a Mtx is three
// rows of four (rotation and scale in the first three columns, translation in the fourth),
// transforming column vectors. Projection matrices map view space, where the camera looks
// down -z, into the graphics processor's clip space, whose depth runs from -w (near) to 0
// (far). The paired-single (PS) names are the same operations as the C names here.
#include "platform/types.h"

typedef f32 Mtx[3][4];
typedef f32 Mtx44[4][4];
typedef f32 (*MtxPtr)[4];
typedef const f32 (*CMtxPtr)[4];

struct Vec {
  f32 x, y, z;
};

void C_MTXIdentity(MtxPtr m);
void C_MTXCopy(CMtxPtr src, MtxPtr dst);
// ab = a x b; ab may be a or b.
void C_MTXConcat(CMtxPtr a, CMtxPtr b, MtxPtr ab);
// A point: rotation, scale and translation.
void C_MTXMultVec(CMtxPtr m, const Vec* src, Vec* dst);
// A direction: rotation and scale only.
void C_MTXMultVecSR(CMtxPtr m, const Vec* src, Vec* dst);
// Perspective projection of the frustum whose near plane spans left..right, bottom..top.
void C_MTXFrustum(f32 (*m)[4], f32 top, f32 bottom, f32 left, f32 right, f32 nearZ, f32 farZ);
// Orthographic projection of the box left..right, bottom..top, -near..-far.
void C_MTXOrtho(f32 (*m)[4], f32 top, f32 bottom, f32 left, f32 right, f32 nearZ, f32 farZ);

inline void PSMTXIdentity(MtxPtr m) { C_MTXIdentity(m); }
inline void PSMTXCopy(CMtxPtr src, MtxPtr dst) { C_MTXCopy(src, dst); }
inline void PSMTXConcat(CMtxPtr a, CMtxPtr b, MtxPtr ab) { C_MTXConcat(a, b, ab); }
inline void PSMTXMultVec(CMtxPtr m, const Vec* src, Vec* dst) { C_MTXMultVec(m, src, dst); }
inline void PSMTXMultVecSR(CMtxPtr m, const Vec* src, Vec* dst) { C_MTXMultVecSR(m, src, dst); }
