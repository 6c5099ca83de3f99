// The reference rasteriser: executes decoded draws into the embedded frame buffer. A fixed
// operation order per pixel (whatever threads draw its tiles), integer edge functions
// with a top-left fill rule and 1/16 pixel vertex positions, so the same command stream gives
// the same pixels on every host.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/floatcast.h"
#include "platform/gx/gxFused.h"
#include "platform/gx/gxInternal.h"
#include "platform/gx/gxTexture.h"

namespace gxraster {
namespace {
using gxhost::floatOf;

constexpr u32 kSubPixel = 16;
constexpr f32 kGuardBand = 4.0f;  // clip x and y this many viewports out, to keep edge maths small
constexpr f32 kScreenLimit = 1 << 20;  // pixels either side of the origin

struct Channel {
  bool enable = false;
  u32 ambSrc = GX_SRC_REG, matSrc = GX_SRC_VTX;
  u32 lightMask = 0;
  u32 diffFn = GX_DF_NONE, attnFn = GX_AF_NONE;
};
struct Light {
  f32 color[4] = {};  // 0..1
  f32 pos[3] = {}, dir[3] = {};
  f32 a[3] = {1, 0, 0}, k[3] = {1, 0, 0};
};
struct TexGen {
  u32 func = GX_TG_MTX2x4, src = GX_TG_TEX0, mtx = GX_IDENTITY;
  bool normalize = false;
  u32 postMtx = GX_PTIDENTITY;
};
struct Stage {
  u32 coord = GX_TEXCOORD0, map = GX_TEXMAP0, chan = GX_COLOR0A0;
  u32 colorIn[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC};
  u32 alphaIn[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA};
  u32 colorOp[5] = {GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV};  // op, bias, scale, clamp, out
  u32 alphaOp[5] = {GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV};
  u32 kcSel = GX_TEV_KCSEL_1, kaSel = GX_TEV_KASEL_1;
  u32 rasSwap = 0, texSwap = 0;
};

struct State {
  f32 posMem[64][4] = {};   // position and texture matrices, three rows each
  f32 nrmMem[32][3] = {};   // normal matrices, by position-matrix row
  f32 postMem[64][4] = {};  // post-transform matrices (addresses from 64)
  u32 currentMtx = GX_PNMTX0;
  f32 proj[4][4] = {};
  f32 viewport[6] = {0, 0, 640, 480, 0, 1};
  u32 scissor[4] = {0, 0, 640, 480};
  u32 cull = GX_CULL_BACK;
  u32 numChans = 0;
  Channel chan[4];
  u32 ambColor[2] = {0, 0}, matColor[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  Light lights[8];
  u32 numTexGens = 1;
  TexGen texGen[8];
  gxtex::Map maps[8];
  gxtex::Tlut tluts[gxtex::kTlutCount];
  u32 numStages = 1;
  Stage stages[16];
  s32 regs[4][4] = {};  // PREV, REG0..2: red, green, blue, alpha
  u32 kcolor[4] = {};
  u32 swapTable[4][4] = {{0, 1, 2, 3}, {0, 0, 0, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}};
  u32 blend[4] = {GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY};
  u32 alphaCmp[5] = {GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0};
  bool zEnable = true;
  u32 zFunc = GX_LEQUAL;
  bool zBeforeTex = true;
  u32 fogType = GX_FOG_NONE;
  f32 fog[4] = {};  // start, end, near, far
  u32 fogColor = 0;
  u32 pixelFmt = GX_PF_RGB8_Z24;
  u32 lineWidth = 6;  // sixths of a pixel
  // The update masks as the draws in order see them (the copies' clears read the GPU's own).
  bool colorUpdate = true, alphaUpdate = true, zUpdate = true;
};
State g_state;

void setIdentityRows(f32 (*rows)[4]) {
  for (u32 r = 0; r < 3; ++r)
    for (u32 c = 0; c < 4; ++c) rows[r][c] = r == c ? 1.0f : 0.0f;
}

void resetState() {
  g_state = State{};
  State& s = g_state;
  for (u32 id = 0; id + 3 <= 64; id += 3) setIdentityRows(&s.posMem[id]);
  for (u32 id = 0; id + 3 <= 64; id += 3) setIdentityRows(&s.postMem[id]);
  for (u32 r = 0; r < 32; ++r)
    for (u32 c = 0; c < 3; ++c) s.nrmMem[r][c] = (r % 3) == c ? 1.0f : 0.0f;
  for (u32 i = 0; i < 4; ++i) s.proj[i][i] = 1.0f;
  s.proj[2][2] = -1.0f;  // an orthographic identity into the GPU's depth range
  s.proj[2][3] = 0.0f;
  for (u32 i = 0; i < 8; ++i) {
    s.texGen[i].src = GX_TG_TEX0 + i;
  }
  for (u32 i = 0; i < 16; ++i) {
    s.stages[i].coord = i < 8 ? i : GX_TEXCOORD_NULL;
    s.stages[i].map = i < 8 ? i : GX_TEXMAP_NULL;
  }
}

// ---- Maths ------------------------------------------------------------------------------
void mul34(const f32 (*m)[4], const f32 v[3], f32 w, f32 out[3]) {
  for (u32 r = 0; r < 3; ++r) out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2] + m[r][3] * w;
}
f32 dot3(const f32 a[3], const f32 b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

f32 channelOf(u32 c, u32 i) { return static_cast<f32>((c >> (24 - 8 * i)) & 255); }
s32 clampS(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }
u32 toByte(f32 v) { return FloatToInt<u8>(v + 0.5f); }

// ---- Vertices ---------------------------------------------------------------------------
constexpr u32 kMaxAttrs = 2 * 4 + 8 * 3 + 1;  // colours, texture coordinates, eye depth

struct Vert {
  f32 clip[4];
  f32 attr[kMaxAttrs];  // colour 0 rgba, colour 1 rgba (0..255), then s, t, q per coordinate, then eye depth
};
constexpr u32 kEyeDepth = kMaxAttrs - 1;
constexpr u32 kTexBase = 8;

struct Light1 {
  f32 diffuse, attn;
};

Light1 lightTerm(const Light& l, const Channel& ch, const f32 pos[3], const f32 nrm[3]) {
  f32 L[3] = {l.pos[0] - pos[0], l.pos[1] - pos[1], l.pos[2] - pos[2]};
  const f32 dist2 = dot3(L, L);
  const f32 dist = std::sqrt(dist2);
  if (dist > 0.0f)
    for (f32& c : L) c /= dist;
  f32 diffuse = 1.0f;
  if (ch.diffFn != GX_DF_NONE) {
    diffuse = dot3(nrm, L);
    if (ch.diffFn == GX_DF_CLAMP) diffuse = std::max(diffuse, 0.0f);
  }
  f32 attn = 1.0f;
  if (ch.attnFn == GX_AF_SPOT) {
    const f32 cosAngle = -dot3(L, l.dir);
    const f32 angular = std::max(0.0f, l.a[0] + l.a[1] * cosAngle + l.a[2] * cosAngle * cosAngle);
    const f32 distance = l.k[0] + l.k[1] * dist + l.k[2] * dist2;
    attn = distance > 0.0f ? angular / distance : 0.0f;
  } else if (ch.attnFn == GX_AF_SPEC) {
    // The light's direction is the half-angle vector; nothing faces away from the light.
    const f32 facing = dot3(nrm, l.pos);
    const f32 c = std::max(0.0f, dot3(nrm, l.dir));
    const f32 angular = std::max(0.0f, l.a[0] + l.a[1] * c + l.a[2] * c * c);
    const f32 distance = l.k[0] + l.k[1] * c + l.k[2] * c * c;
    attn = facing > 0.0f && distance > 0.0f ? angular / distance : 0.0f;
  }
  return {diffuse, attn};
}

// A vertex's light terms as worked out for one channel's functions: a colour channel and its
// alpha with the same functions share them.
struct LightTerms {
  u32 diffFn = ~0u, attnFn = ~0u;
  u32 have = 0;  // lights worked out
  Light1 term[8];
};

// Colour (channel 0, 1) or alpha (2, 3) of one channel, 0..255.
void lightChannel(u32 index, const GXHostVertex& v, const f32 pos[3], const f32 nrm[3], f32* out, LightTerms& terms) {
  const State& s = g_state;
  const Channel& ch = s.chan[index];
  const u32 colorIndex = index & 1;
  const bool alpha = index >= 2;
  const u32 first = alpha ? 3 : 0, last = alpha ? 4 : 3;
  const u32 vtx = v.color[colorIndex];
  const u32 mat = ch.matSrc == GX_SRC_VTX ? vtx : s.matColor[colorIndex];
  if (!ch.enable) {
    for (u32 i = first; i < last; ++i) out[i] = channelOf(mat, i);
    return;
  }
  const u32 amb = ch.ambSrc == GX_SRC_VTX ? vtx : s.ambColor[colorIndex];
  f32 acc[4];
  for (u32 i = first; i < last; ++i) acc[i] = channelOf(amb, i) / 255.0f;
  if (terms.diffFn != ch.diffFn || terms.attnFn != ch.attnFn) terms.diffFn = ch.diffFn, terms.attnFn = ch.attnFn, terms.have = 0;
  for (u32 n = 0; n < 8; ++n) {
    if (!(ch.lightMask & (1u << n))) continue;
    const Light& l = s.lights[n];
    if (!(terms.have & (1u << n))) terms.term[n] = lightTerm(l, ch, pos, nrm), terms.have |= 1u << n;
    const Light1 t = terms.term[n];
    const f32 scale = t.diffuse * t.attn;
    for (u32 i = first; i < last; ++i) acc[i] += l.color[i] * scale;
  }
  for (u32 i = first; i < last; ++i) out[i] = channelOf(mat, i) * std::clamp(acc[i], 0.0f, 1.0f);
}

void texGen(const TexGen& g, const GXHostVertex& v, const f32* colors, f32 out[3]) {
  const State& s = g_state;
  f32 in[3] = {0, 0, 1};
  switch (g.src) {
    case GX_TG_POS: std::copy(v.position, v.position + 3, in); break;
    case GX_TG_NRM: std::copy(v.normal, v.normal + 3, in); break;
    case GX_TG_BINRM: std::copy(v.binormal, v.binormal + 3, in); break;
    case GX_TG_TANGENT: std::copy(v.tangent, v.tangent + 3, in); break;
    default:
      if (g.src >= GX_TG_TEX0 && g.src < GX_TG_TEX0 + 8) {
        in[0] = v.texCoord[g.src - GX_TG_TEX0][0];
        in[1] = v.texCoord[g.src - GX_TG_TEX0][1];
      }
      break;
  }
  if (g.func == GX_TG_SRTG) {
    out[0] = colors[0] / 255.0f;
    out[1] = colors[1] / 255.0f;
    out[2] = 1.0f;
    return;
  }
  if (g.func != GX_TG_MTX3x4 && g.func != GX_TG_MTX2x4) {  // bump coordinates: the source as is
    out[0] = in[0], out[1] = in[1], out[2] = 1.0f;
    return;
  }
  const u32 row = std::min<u32>(g.mtx, 61);
  mul34(&s.posMem[row], in, 1.0f, out);
  if (g.func == GX_TG_MTX2x4) out[2] = 1.0f;
  if (g.normalize) {
    const f32 len = std::sqrt(dot3(out, out));
    if (len > 0.0f)
      for (u32 i = 0; i < 3; ++i) out[i] /= len;
  }
  if (g.postMtx != GX_PTIDENTITY && g.postMtx >= GX_PTTEXMTX0) {
    const f32 first[3] = {out[0], out[1], out[2]};
    mul34(&s.postMem[std::min<u32>(g.postMtx - GX_PTTEXMTX0, 61)], first, 1.0f, out);
  }
}

void transform(const GXHostVertex& v, bool indexed, Vert& out) {
  const State& s = g_state;
  const u32 row = std::min<u32>(indexed ? v.matrixIndex : s.currentMtx, 61);
  f32 eye[3];
  mul34(&s.posMem[row], v.position, 1.0f, eye);
  for (u32 r = 0; r < 4; ++r) out.clip[r] = s.proj[r][0] * eye[0] + s.proj[r][1] * eye[1] + s.proj[r][2] * eye[2] + s.proj[r][3];
  out.attr[kEyeDepth] = -eye[2];
  f32 nrm[3] = {0, 0, 0};
  if (s.numChans) {
    const u32 nrow = std::min<u32>(row, 29);
    for (u32 r = 0; r < 3; ++r) nrm[r] = dot3(s.nrmMem[nrow + r], v.normal);
  }
  for (u32 c = 0; c < 2; ++c) {
    f32* color = out.attr + 4 * c;
    if (c < s.numChans) {
      LightTerms terms;
      lightChannel(c, v, eye, nrm, color, terms);
      lightChannel(c + 2, v, eye, nrm, color, terms);
    } else {
      color[0] = color[1] = color[2] = color[3] = 0.0f;
    }
  }
  for (u32 i = 0; i < 8; ++i) {
    f32* tc = out.attr + kTexBase + 3 * i;
    if (i < s.numTexGens) texGen(s.texGen[i], v, out.attr, tc);
    else tc[0] = tc[1] = 0.0f, tc[2] = 1.0f;
  }
}

// ---- Clipping ---------------------------------------------------------------------------
constexpr u32 kPlanes = 6;
f32 planeDistance(const Vert& v, u32 plane) {
  const f32 x = v.clip[0], y = v.clip[1], z = v.clip[2], w = v.clip[3];
  switch (plane) {
    case 0: return z + w;  // near
    case 1: return -z;     // far
    case 2: return kGuardBand * w - x;
    case 3: return kGuardBand * w + x;
    case 4: return kGuardBand * w - y;
    default: return kGuardBand * w + y;
  }
}

Vert lerpVert(const Vert& a, const Vert& b, f32 t) {
  Vert out;
  for (u32 i = 0; i < 4; ++i) out.clip[i] = a.clip[i] + (b.clip[i] - a.clip[i]) * t;
  for (u32 i = 0; i < kMaxAttrs; ++i) out.attr[i] = a.attr[i] + (b.attr[i] - a.attr[i]) * t;
  return out;
}

// Clips a polygon against every plane it crosses; returns the vertex count left.
u32 clipPolygon(Vert* poly, u32 n, Vert* scratch) {
  for (u32 plane = 0; plane < kPlanes && n >= 3; ++plane) {
    bool allIn = true;
    for (u32 i = 0; i < n; ++i) allIn = allIn && planeDistance(poly[i], plane) >= 0.0f;
    if (allIn) continue;
    u32 m = 0;
    for (u32 i = 0; i < n; ++i) {
      const Vert& a = poly[i];
      const Vert& b = poly[(i + 1) % n];
      const f32 da = planeDistance(a, plane), db = planeDistance(b, plane);
      if (da >= 0.0f) scratch[m++] = a;
      if ((da >= 0.0f) != (db >= 0.0f)) scratch[m++] = lerpVert(a, b, da / (da - db));
    }
    std::copy(scratch, scratch + m, poly);
    n = m;
  }
  return n;
}

// ---- Pixels -----------------------------------------------------------------------------
struct Screen {
  s64 x, y;     // 1/16 pixel
  f64 depth;    // 0..1
  f32 invW;
  f32 attr[kMaxAttrs];  // divided by w
  f32 color[8];         // the colours as the vertex had them (0..255)
};

bool project(const Vert& v, Screen& out) {
  const State& s = g_state;
  const f32 w = v.clip[3];
  if (!(w > 0.0f)) return false;
  const f32 invW = 1.0f / w;
  const f32 nx = v.clip[0] * invW, ny = v.clip[1] * invW, nz = v.clip[2] * invW;
  const f32* vp = s.viewport;
  const f32 sx = vp[0] + vp[2] * 0.5f * (1.0f + nx);
  const f32 sy = vp[1] + vp[3] * 0.5f * (1.0f - ny);
  // The guard band bounds positions only for a sane viewport: a far-off one is held where
  // the edge products still fit 64 bits, and one that is no number drops the primitive.
  if (!std::isfinite(sx) || !std::isfinite(sy)) return false;
  out.x = static_cast<s64>(std::floor(std::clamp(sx, -kScreenLimit, kScreenLimit) * static_cast<f32>(kSubPixel) + 0.5f));
  out.y = static_cast<s64>(std::floor(std::clamp(sy, -kScreenLimit, kScreenLimit) * static_cast<f32>(kSubPixel) + 0.5f));
  out.depth = static_cast<f64>(vp[5]) + static_cast<f64>(nz) * (static_cast<f64>(vp[5]) - static_cast<f64>(vp[4]));
  out.invW = invW;
  std::copy(v.attr, v.attr + 8, out.color);
  for (u32 i = 0; i < kMaxAttrs; ++i) out.attr[i] = v.attr[i] * invW;
  return true;
}

struct Rgba {
  s32 c[4];
};

[[gnu::always_inline]] inline bool compare(u32 func, u32 a, u32 b) {
  switch (func) {
    case GX_NEVER: return false;
    case GX_LESS: return a < b;
    case GX_EQUAL: return a == b;
    case GX_LEQUAL: return a <= b;
    case GX_GREATER: return a > b;
    case GX_NEQUAL: return a != b;
    case GX_GEQUAL: return a >= b;
    default: return true;
  }
}

s32 konst(u32 sel, u32 component, bool alpha) {
  const State& s = g_state;
  if (sel >= 0x0C && sel <= 0x0F) {
    if (alpha) return 0;
    return static_cast<s32>((s.kcolor[sel - 0x0C] >> (24 - 8 * component)) & 255);
  }
  if (sel >= 0x10 && sel <= 0x1F) {
    const u32 k = sel & 3, which = (sel - 0x10) / 4;
    return static_cast<s32>((s.kcolor[k] >> (24 - 8 * which)) & 255);
  }
  return 0;
}

// Fixed fractions 1, 7/8 ... 1/8 of 255.
s32 fraction(u32 sel) { return sel == 0 ? 255 : static_cast<s32>((8 - sel) * 32 - 1); }

s32 colorInput(u32 arg, u32 i, const s32 (*regs)[4], const Rgba& tex, const Rgba& ras, s32 k) {
  switch (arg) {
    case GX_CC_CPREV: return regs[0][i];
    case GX_CC_APREV: return regs[0][3];
    case GX_CC_C0: return regs[1][i];
    case GX_CC_A0: return regs[1][3];
    case GX_CC_C1: return regs[2][i];
    case GX_CC_A1: return regs[2][3];
    case GX_CC_C2: return regs[3][i];
    case GX_CC_A2: return regs[3][3];
    case GX_CC_TEXC: return tex.c[i];
    case GX_CC_TEXA: return tex.c[3];
    case GX_CC_RASC: return ras.c[i];
    case GX_CC_RASA: return ras.c[3];
    case GX_CC_ONE: return 255;
    case GX_CC_HALF: return 128;
    case GX_CC_KONST: return k;
    default: return 0;
  }
}
s32 alphaInput(u32 arg, const s32 (*regs)[4], const Rgba& tex, const Rgba& ras, s32 k) {
  switch (arg) {
    case GX_CA_APREV: return regs[0][3];
    case GX_CA_A0: return regs[1][3];
    case GX_CA_A1: return regs[2][3];
    case GX_CA_A2: return regs[3][3];
    case GX_CA_TEXA: return tex.c[3];
    case GX_CA_RASA: return ras.c[3];
    case GX_CA_KONST: return k;
    default: return 0;
  }
}

// d +/- lerp(a, b, c), biased, scaled and clamped.
[[gnu::always_inline]] inline s32 combine(s32 a, s32 b, s32 c, s32 d, const u32* op) {
  a &= 255, b &= 255, c &= 255;
  const s32 c1 = c + (c >> 7);
  const s32 lerp = (a * (256 - c1) + b * c1 + 128) >> 8;
  s32 v = op[0] == GX_TEV_SUB ? d - lerp : d + lerp;
  if (op[1] == GX_TB_ADDHALF) v += 128;
  else if (op[1] == GX_TB_SUBHALF) v -= 128;
  switch (op[2]) {
    case GX_CS_SCALE_2: v *= 2; break;
    case GX_CS_SCALE_4: v *= 4; break;
    case GX_CS_DIVIDE_2: v = v >= 0 ? v / 2 : -((-v + 1) / 2); break;
    default: break;
  }
  return op[3] ? clampS(v, 0, 255) : clampS(v, -1024, 1023);
}

Rgba swapped(const Rgba& in, u32 table) {
  const u32* t = g_state.swapTable[table & 3];
  return Rgba{{in.c[t[0]], in.c[t[1]], in.c[t[2]], in.c[t[3]]}};
}

Rgba unpack(u32 c) {
  return Rgba{{static_cast<s32>(c >> 24), static_cast<s32>((c >> 16) & 255), static_cast<s32>((c >> 8) & 255), static_cast<s32>(c & 255)}};
}

// The texture environment for one pixel: colours of the channels, the coordinates' s/q,
// t/q.
Rgba runTev(const Rgba* channels, const f32 (*coords)[2]) {
  const State& s = g_state;
  s32 regs[4][4];
  std::copy(&s.regs[0][0], &s.regs[0][0] + 16, &regs[0][0]);
  u32 lastOut = GX_TEVPREV;
  u32 lastAlphaOut = GX_TEVPREV;
  for (u32 n = 0; n < s.numStages; ++n) {
    const Stage& st = s.stages[n];
    Rgba tex{{0, 0, 0, 0}};
    const u32 map = st.map & 0xFF;
    if (map < 8 && !(st.map & 0x100) && st.coord < 8) {
      tex = swapped(unpack(gxtex::sample(s.maps[map], s.tluts, coords[st.coord][0], coords[st.coord][1])), st.texSwap);
    }
    Rgba ras{{0, 0, 0, 0}};
    if (st.chan == GX_COLOR0A0 || st.chan == GX_COLOR1A1) ras = swapped(channels[st.chan - GX_COLOR0A0], st.rasSwap);
    s32 out[4];
    for (u32 i = 0; i < 3; ++i) {
      const s32 k = st.kcSel < 8 ? fraction(st.kcSel) : konst(st.kcSel, i, false);
      s32 in[4];
      for (u32 j = 0; j < 4; ++j) in[j] = colorInput(st.colorIn[j], i, regs, tex, ras, k);
      out[i] = combine(in[0], in[1], in[2], in[3], st.colorOp);
    }
    {
      const s32 k = st.kaSel < 8 ? fraction(st.kaSel) : konst(st.kaSel, 3, true);
      s32 in[4];
      for (u32 j = 0; j < 4; ++j) in[j] = alphaInput(st.alphaIn[j], regs, tex, ras, k);
      out[3] = combine(in[0], in[1], in[2], in[3], st.alphaOp);
    }
    lastOut = st.colorOp[4] & 3;
    lastAlphaOut = st.alphaOp[4] & 3;
    for (u32 i = 0; i < 3; ++i) regs[lastOut][i] = out[i];
    regs[lastAlphaOut][3] = out[3];
  }
  Rgba result;
  for (u32 i = 0; i < 3; ++i) result.c[i] = clampS(regs[lastOut][i], 0, 255);
  result.c[3] = clampS(regs[lastAlphaOut][3], 0, 255);
  return result;
}

bool alphaPasses(s32 a) {
  const State& s = g_state;
  const bool p0 = compare(s.alphaCmp[0], static_cast<u32>(a), s.alphaCmp[1]);
  const bool p1 = compare(s.alphaCmp[3], static_cast<u32>(a), s.alphaCmp[4]);
  switch (s.alphaCmp[2]) {
    case GX_AOP_AND: return p0 && p1;
    case GX_AOP_OR: return p0 || p1;
    case GX_AOP_XOR: return p0 != p1;
    default: return p0 == p1;
  }
}

s32 blendFactor(u32 factor, bool source, const s32* src, const s32* dst, u32 i) {
  switch (factor) {
    case GX_BL_ZERO: return 0;
    case GX_BL_ONE: return 255;
    case GX_BL_SRCCLR: return source ? dst[i] : src[i];  // the other operand's colour
    case GX_BL_INVSRCCLR: return 255 - (source ? dst[i] : src[i]);
    case GX_BL_SRCALPHA: return src[3];
    case GX_BL_INVSRCALPHA: return 255 - src[3];
    case GX_BL_DSTALPHA: return dst[3];
    default: return 255 - dst[3];
  }
}

u32 logicOp(u32 op, u32 s, u32 d) {
  switch (op) {
    case 0: return 0;
    case 1: return s & d;
    case 2: return s & ~d;
    case 3: return s;
    case 4: return ~s & d;
    case 5: return d;
    case 6: return s ^ d;
    case 7: return s | d;
    case 8: return ~(s | d);
    case 9: return ~(s ^ d);
    case 10: return ~d;
    case 11: return s | ~d;
    case 12: return ~s;
    case 13: return ~s | d;
    case 14: return ~(s & d);
    default: return 0xFFFFFFFFu;
  }
}

// The colour as the frame buffer's pixel format stores it.
u32 quantise(u32 c) {
  switch (g_state.pixelFmt) {
    case GX_PF_RGBA6_Z24: {
      u32 out = 0;
      for (u32 shift = 0; shift < 32; shift += 8) {
        const u32 v = ((c >> shift) & 255) >> 2;
        out |= (v << 2 | v >> 4) << shift;
      }
      return out;
    }
    case GX_PF_RGB565_Z16: {
      const u32 r = (c >> 27) & 31, g = (c >> 18) & 63, b = (c >> 11) & 31;
      return (r << 3 | r >> 2) << 24 | (g << 2 | g >> 4) << 16 | (b << 3 | b >> 2) << 8 | 255;
    }
    default: return c | 255;  // no alpha in the frame buffer
  }
}
u32 quantiseDepth(u32 z) {
  if (g_state.pixelFmt != GX_PF_RGB565_Z16) return z;
  const u32 z16 = z >> 8;
  return z16 << 8 | z16 >> 8;
}
bool formatHasAlpha() { return g_state.pixelFmt == GX_PF_RGBA6_Z24; }

// What writing a pixel needs of the state, read once a triangle.
struct BlendPlan {
  u32* efb;
  u32 mode, srcFactor, dstFactor, logic;
  bool hasAlpha;
  u32 keep;  // bits the colour and alpha update masks keep
};
BlendPlan blendPlan() {
  const State& s = g_state;
  const bool hasAlpha = formatHasAlpha();
  return BlendPlan{gxhost::efbColor(), s.blend[0], s.blend[1], s.blend[2], s.blend[3], hasAlpha,
                   (s.colorUpdate ? 0u : 0xFFFFFF00u) | (s.alphaUpdate && hasAlpha ? 0u : 0xFFu)};
}

[[gnu::always_inline]] inline void writePixel(u32 at, const Rgba& color, const BlendPlan& b) {
  u32* efb = b.efb;
  const u32 old = efb[at];
  s32 dst[4] = {static_cast<s32>(old >> 24), static_cast<s32>((old >> 16) & 255), static_cast<s32>((old >> 8) & 255),
                b.hasAlpha ? static_cast<s32>(old & 255) : 255};
  const s32* src = color.c;
  s32 out[4];
  switch (b.mode) {
    case GX_BM_BLEND:
      for (u32 i = 0; i < 4; ++i) {
        const s32 sf = blendFactor(b.srcFactor, true, src, dst, i);
        const s32 df = blendFactor(b.dstFactor, false, src, dst, i);
        out[i] = std::min(255, (src[i] * sf + dst[i] * df + 127) / 255);
      }
      break;
    case GX_BM_SUBTRACT:
      for (u32 i = 0; i < 4; ++i) out[i] = std::max(0, dst[i] - src[i]);
      break;
    case GX_BM_LOGIC:
      for (u32 i = 0; i < 4; ++i) out[i] = static_cast<s32>(logicOp(b.logic, static_cast<u32>(src[i]), static_cast<u32>(dst[i])) & 255);
      break;
    default: std::copy(src, src + 4, out); break;
  }
  const u32 packed = quantise(static_cast<u32>(out[0]) << 24 | static_cast<u32>(out[1]) << 16 | static_cast<u32>(out[2]) << 8 |
                              static_cast<u32>(out[3]));
  efb[at] = (old & b.keep) | (packed & ~b.keep);
}

// Mixes the fog colour in by the pixel's depth (0..1) or eye depth.
template <typename EyeDepth>
void applyFog(Rgba& color, f64 zf, EyeDepth eyeDepth) {
  const State& s = g_state;
  f32 ze;
  if (s.fogType >= 8) ze = s.fog[2] + static_cast<f32>(zf) * (s.fog[3] - s.fog[2]);
  else ze = eyeDepth();
  const f32 range = s.fog[1] - s.fog[0];
  const f32 mix = range != 0.0f ? (ze - s.fog[0]) / range : (ze >= s.fog[1] ? 1.0f : 0.0f);
  const f32 f = mix > 0.0f ? std::min(mix, 1.0f) : 0.0f;  // no fog for a fog range that is no number
  const s32 fi = static_cast<s32>(f * 256.0f + 0.5f);
  const Rgba fog = unpack(s.fogColor);
  for (u32 i = 0; i < 3; ++i) color.c[i] = (color.c[i] * (256 - fi) + fog.c[i] * fi + 128) >> 8;
}

// ---- Triangles --------------------------------------------------------------------------
struct Bounds {
  s32 left, top, right, bottom;  // pixels, right and bottom exclusive
};
Bounds drawBounds() {
  const State& s = g_state;
  Bounds b;
  b.left = static_cast<s32>(std::min<u32>(s.scissor[0], GX_HOST_EFB_WIDTH));
  b.top = static_cast<s32>(std::min<u32>(s.scissor[1], GX_HOST_EFB_HEIGHT));
  b.right = static_cast<s32>(std::min<u64>(u64(s.scissor[0]) + s.scissor[2], GX_HOST_EFB_WIDTH));
  b.bottom = static_cast<s32>(std::min<u64>(u64(s.scissor[1]) + s.scissor[3], GX_HOST_EFB_HEIGHT));
  return b;
}

struct Usage {
  u32 colors;     // channels to interpolate
  u32 texCoords;  // coordinates to interpolate
  bool fog;
};

// The pixels this thread draws: a draw split into tiles gives each thread its own. Every pixel's
// values come from its exact edge values, so a tile draws the pixels the whole triangle would.
struct Band {
  s32 left = 0, top = 0, right = static_cast<s32>(GX_HOST_EFB_WIDTH), bottom = static_cast<s32>(GX_HOST_EFB_HEIGHT);
};
thread_local Band t_band;

// A triangle's pixel rectangle and edge functions. Edge e runs from vertex e+1 to e+2, and is
// zero on the side opposite vertex e.
struct Setup {
  const Screen* v[3];
  s64 area;
  s32 left, top, right, bottom;
  s64 stepX[3], stepY[3], row[3], bias[3];
};

// A covered pixel's centre (p * 16 + 8) lies inside the triangle, so between its least and
// greatest corners (1/16 pixel): the pixels from ceil((least - 8) / 16) to floor((greatest - 8) / 16).
s64 floorDiv16(s64 a) { return a >= 0 ? a / kSubPixel : -((-a + kSubPixel - 1) / kSubPixel); }
s64 firstCentre(s64 least) { return floorDiv16(least - kSubPixel / 2 + kSubPixel - 1); }
s64 lastCentre(s64 greatest) { return floorDiv16(greatest - kSubPixel / 2); }

// False when the triangle covers no pixel of the drawing rectangle.
bool setUp(const Screen& a0, const Screen& a1, const Screen& a2, Setup& t) {
  const Screen** v = t.v;
  v[0] = &a0, v[1] = &a1, v[2] = &a2;
  s64 area = (v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) - (v[2]->x - v[0]->x) * (v[1]->y - v[0]->y);
  if (area == 0) return false;
  if (area < 0) {
    std::swap(v[1], v[2]);
    area = -area;
  }
  const Bounds clipB = drawBounds();
  auto minOf = [](s64 p, s64 q, s64 r) { return std::min(p, std::min(q, r)); };
  auto maxOf = [](s64 p, s64 q, s64 r) { return std::max(p, std::max(q, r)); };
  const s64 k = kSubPixel;
  const s32 left = static_cast<s32>(std::max<s64>(std::max(clipB.left, t_band.left), firstCentre(minOf(v[0]->x, v[1]->x, v[2]->x))));
  const s32 right = static_cast<s32>(std::min<s64>(std::min(clipB.right, t_band.right), lastCentre(maxOf(v[0]->x, v[1]->x, v[2]->x)) + 1));
  const s32 top = static_cast<s32>(std::max<s64>(std::max(clipB.top, t_band.top), firstCentre(minOf(v[0]->y, v[1]->y, v[2]->y))));
  const s32 bottom =
      static_cast<s32>(std::min<s64>(std::min(clipB.bottom, t_band.bottom), lastCentre(maxOf(v[0]->y, v[1]->y, v[2]->y)) + 1));
  if (left >= right || top >= bottom) return false;

  s64* stepX = t.stepX;
  s64* stepY = t.stepY;
  s64* row = t.row;
  s64* bias = t.bias;
  const s64 px0 = s64(left) * k + k / 2, py0 = s64(top) * k + k / 2;
  for (u32 e = 0; e < 3; ++e) {
    const Screen& p = *v[(e + 1) % 3];
    const Screen& q = *v[(e + 2) % 3];
    const s64 dx = q.x - p.x, dy = q.y - p.y;
    stepX[e] = -dy * k;
    stepY[e] = dx * k;
    const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    bias[e] = topLeft ? 0 : 1;
    row[e] = dx * (py0 - p.y) - dy * (px0 - p.x) - bias[e];
  }
  t.area = area;
  t.left = left, t.top = top, t.right = right, t.bottom = bottom;
  return true;
}

// The reference pixel loop: every state decoded per pixel.
void fillTriangleReference(const Screen& a0, const Screen& a1, const Screen& a2, const Usage& use) {
  const State& s = g_state;
  Setup t;
  if (!setUp(a0, a1, a2, t)) return;
  const Screen* const* v = t.v;
  const s64 area = t.area;
  const s32 left = t.left, top = t.top, right = t.right, bottom = t.bottom;
  const s64* stepX = t.stepX;
  const s64* stepY = t.stepY;
  const s64* bias = t.bias;
  s64* row = t.row;
  const f64 invArea = 1.0 / static_cast<f64>(area);
  u32* depthBuf = gxhost::efbDepth();
  const bool zUpdate = s.zUpdate;
  const bool zEnable = s.zEnable;
  for (s32 y = top; y < bottom; ++y) {
    s64 e[3] = {row[0], row[1], row[2]};
    for (s32 x = left; x < right; ++x) {
      if ((e[0] | e[1] | e[2]) >= 0) {
        // Barycentric weights from the exact edge values (the fill-rule bias taken out).
        f64 l[3];
        for (u32 i = 0; i < 3; ++i) l[i] = static_cast<f64>(e[i] + bias[i]) * invArea;
        const u32 at = static_cast<u32>(y) * GX_HOST_EFB_WIDTH + static_cast<u32>(x);
        const f64 zf = l[0] * v[0]->depth + l[1] * v[1]->depth + l[2] * v[2]->depth;
        const u32 z = quantiseDepth(!(zf > 0.0) ? 0u : zf >= 1.0 ? 0xFFFFFFu : static_cast<u32>(zf * 16777215.0 + 0.5));
        bool depthDone = false;
        if (zEnable && s.zBeforeTex) {
          if (!compare(s.zFunc, z, depthBuf[at])) goto next;
          if (zUpdate) depthBuf[at] = z;
          depthDone = true;
        }
        {
          const f32 w0 = static_cast<f32>(l[0]) * v[0]->invW, w1 = static_cast<f32>(l[1]) * v[1]->invW,
                    w2 = static_cast<f32>(l[2]) * v[2]->invW;
          const f32 sum = w0 + w1 + w2;
          const f32 norm = sum > 0.0f ? 1.0f / sum : 0.0f;
          auto value = [&](u32 i) {
            return (static_cast<f32>(l[0]) * v[0]->attr[i] + static_cast<f32>(l[1]) * v[1]->attr[i] + static_cast<f32>(l[2]) * v[2]->attr[i]) * norm;
          };
          Rgba channels[2] = {{{0, 0, 0, 0}}, {{0, 0, 0, 0}}};
          for (u32 c = 0; c < use.colors; ++c)
            for (u32 i = 0; i < 4; ++i) channels[c].c[i] = static_cast<s32>(toByte(value(4 * c + i)));
          f32 coords[8][2] = {};
          for (u32 t = 0; t < use.texCoords; ++t) {
            const u32 base = kTexBase + 3 * t;
            const f32 q = value(base + 2);
            const f32 invQ = q != 0.0f ? 1.0f / q : 0.0f;
            coords[t][0] = value(base) * invQ;
            coords[t][1] = value(base + 1) * invQ;
          }
          Rgba color = runTev(channels, coords);
          if (!alphaPasses(color.c[3])) goto next;
          if (zEnable && !depthDone) {
            if (!compare(s.zFunc, z, depthBuf[at])) goto next;
            if (zUpdate) depthBuf[at] = z;
          }
          if (use.fog) applyFog(color, zf, [&] { return value(kEyeDepth); });
          writePixel(at, color, blendPlan());
        }
      }
    next:
      for (u32 i = 0; i < 3; ++i) e[i] += stepX[i];
    }
    for (u32 i = 0; i < 3; ++i) row[i] += stepY[i];
  }
}

// ---- The specialised pixel loop -------------------------------------------------------------
// The same arithmetic as the reference loop, with the state a triangle keeps decoded once:
// what each stage reads, its constants and swaps, the blend, and which interpolated values
// some stage uses (the others are never read, so they are not worked out).

constexpr s32 kZero[4] = {0, 0, 0, 0};
constexpr s32 kOne[4] = {255, 255, 255, 255};
constexpr s32 kHalf[4] = {128, 128, 128, 128};

// How a stage's texels are read: valid RGBA8 maps (the texture copies' format) without the
// format's dispatch, the rest through gxtex::sample.
// Maps that a draw's pixels sample more often than they have texels are read from their decoded
// texels instead.
enum class Sampler { kGeneric, kNearRgba8, kLinearRgba8, kDecoded };

Sampler samplerOf(const gxtex::Map* m) {
  if (!m || !m->valid || m->format != GX_TF_RGBA8) return Sampler::kGeneric;
  return m->magFilter == GX_NEAR ? Sampler::kNearRgba8 : Sampler::kLinearRgba8;
}

[[gnu::always_inline]] inline u32 sampleWith(Sampler sampler, const gxtex::Map& m, const u32* texels, const gxtex::Tlut* tluts, f32 s,
                                             f32 t) {
  switch (sampler) {
    case Sampler::kNearRgba8: return gxtex::sampleNearRgba8(m, s, t);
    case Sampler::kLinearRgba8: return gxtex::sampleLinearRgba8(m, s, t);
    case Sampler::kDecoded: return gxtex::sampleDecoded(m, texels, s, t);
    default: return gxtex::sample(m, tluts, s, t);
  }
}

// One stage, decoded once a triangle.
struct StagePlan {
  const gxtex::Map* map;  // the texture sampled, or null: texels read as zero
  Sampler sampler;
  const u32* texels;  // the map's decoded texels, for Sampler::kDecoded
  u32 coord;
  bool readsTex, readsRas;
  s32 chan;  // the rasterised colour's channel, or -1: zero
  u32 texSwap[4], rasSwap[4];
  const u32* colorOp;
  const u32* alphaOp;
  u32 colorOut, alphaOut;
  s32 kc[3], ka;
};

struct TevPlan {
  u32 stages;
  StagePlan stage[16];
  u32 colorMask;  // channels some stage reads
  u32 coordMask;  // coordinates some stage samples with
  // One stage whose colour and alpha are a texture and rasterised colour modulated, or either
  // passed through, with no bias or scale and clamped: worked out without the general combiner.
  enum class Simple { kNo, kModulate, kTexture, kRasterised } simple;
  // Two stages: such a plain one writing the previous-stage register, then one adding a texture's
  // colour to it (the bloom's composite of the scene and its glow).
  Simple addedTo;
};

bool isInputs(const u32* v, u32 a, u32 b, u32 c, u32 d) { return v[0] == a && v[1] == b && v[2] == c && v[3] == d; }
bool plainOp(const u32* op) { return op[0] == GX_TEV_ADD && op[1] == GX_TB_ZERO && op[2] == GX_CS_SCALE_1 && op[3] != 0; }

TevPlan::Simple simpleStage(const Stage& st) {
  auto is = isInputs;
  if (!plainOp(st.colorOp) || !plainOp(st.alphaOp)) return TevPlan::Simple::kNo;
  if (is(st.colorIn, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO) && is(st.alphaIn, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO))
    return TevPlan::Simple::kModulate;
  if (is(st.colorIn, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC) && is(st.alphaIn, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA))
    return TevPlan::Simple::kTexture;
  if (is(st.colorIn, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC) && is(st.alphaIn, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA))
    return TevPlan::Simple::kRasterised;
  return TevPlan::Simple::kNo;
}

void planTev(TevPlan& plan, const Usage& use) {
  const State& s = g_state;
  plan.stages = s.numStages;
  plan.colorMask = 0;
  plan.coordMask = 0;
  for (u32 n = 0; n < s.numStages; ++n) {
    const Stage& st = s.stages[n];
    StagePlan& p = plan.stage[n];
    p.readsTex = p.readsRas = false;
    for (u32 j = 0; j < 4; ++j) {
      const u32 c = st.colorIn[j], a = st.alphaIn[j];
      p.readsTex = p.readsTex || c == GX_CC_TEXC || c == GX_CC_TEXA || a == GX_CA_TEXA;
      p.readsRas = p.readsRas || c == GX_CC_RASC || c == GX_CC_RASA || a == GX_CA_RASA;
    }
    for (u32 i = 0; i < 3; ++i) p.kc[i] = st.kcSel < 8 ? fraction(st.kcSel) : konst(st.kcSel, i, false);
    p.ka = st.kaSel < 8 ? fraction(st.kaSel) : konst(st.kaSel, 3, true);
    const u32 map = st.map & 0xFF;
    p.map = map < 8 && !(st.map & 0x100) && st.coord < 8 ? &s.maps[map] : nullptr;
    p.sampler = samplerOf(p.map);
    p.texels = nullptr;
    p.coord = st.coord;
    p.chan = st.chan == GX_COLOR0A0 || st.chan == GX_COLOR1A1 ? static_cast<s32>(st.chan - GX_COLOR0A0) : -1;
    for (u32 i = 0; i < 4; ++i) {
      p.texSwap[i] = s.swapTable[st.texSwap & 3][i];
      p.rasSwap[i] = s.swapTable[st.rasSwap & 3][i];
    }
    p.colorOp = st.colorOp;
    p.alphaOp = st.alphaOp;
    p.colorOut = st.colorOp[4] & 3;
    p.alphaOut = st.alphaOp[4] & 3;
    if (p.readsTex && p.map && p.coord < use.texCoords) plan.coordMask |= 1u << p.coord;
    if (p.readsRas && p.chan >= 0 && static_cast<u32>(p.chan) < use.colors) plan.colorMask |= 1u << p.chan;
  }
  plan.simple = s.numStages == 1 ? simpleStage(s.stages[0]) : TevPlan::Simple::kNo;
  plan.addedTo = TevPlan::Simple::kNo;
  if (s.numStages == 2) {
    const Stage& first = s.stages[0];
    const Stage& second = s.stages[1];
    // Texels are 0..255 and the first stage's result is clamped: the second's lerp(texel, 0, 0)
    // is the texel, and its clamp keeps the sum at 255.
    const bool adds = plainOp(second.colorOp) && plainOp(second.alphaOp) && (second.colorOp[4] & 3) == GX_TEVPREV &&
                      (second.alphaOp[4] & 3) == GX_TEVPREV &&
                      isInputs(second.colorIn, GX_CC_TEXC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV) &&
                      isInputs(second.alphaIn, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    if (adds && (first.colorOp[4] & 3) == GX_TEVPREV && (first.alphaOp[4] & 3) == GX_TEVPREV) plan.addedTo = simpleStage(first);
  }
}

// True when the alpha compare lets every value through.
bool alphaAlwaysPasses() {
  const State& s = g_state;
  const bool first = s.alphaCmp[0] == GX_ALWAYS, second = s.alphaCmp[3] == GX_ALWAYS;
  switch (s.alphaCmp[2]) {
    case GX_AOP_AND: return first && second;
    case GX_AOP_OR: return first || second;
    default: return false;
  }
}

// True when writePixel stores the colour as it is, its alpha as 255 (no blend, no alpha in the
// frame buffer).
bool plainWrite(const BlendPlan& b) {
  return b.mode != GX_BM_BLEND && b.mode != GX_BM_SUBTRACT && b.mode != GX_BM_LOGIC && !b.hasAlpha &&
         g_state.pixelFmt != GX_PF_RGB565_Z16;
}

// A value per pixel of a span (step 1) or one for all of them (step 0).
struct Source {
  const s32* p;
  u32 step;
};

// What a row span's steps hand on: pixels never exceed the frame buffer's width.
struct Span {
  static constexpr u32 kSize = GX_HOST_EFB_WIDTH;
  u32 at[kSize], z[kSize];
  f64 zf[kSize];
  f32 f0[kSize], f1[kSize], f2[kSize], norm[kSize];
  s32 chan[2][4][kSize];
  f32 cs[kSize], ct[kSize];
  s32 tex[4][kSize];
  s32 out[16][4][kSize];  // each stage's colour and alpha
};
thread_local Span g_span;  // one a band's thread

// combine() with the operation's choices fixed and every input a value per pixel: a loop the
// compiler spreads over SIMD lanes. The output is never one of the inputs.
template <bool kSub, u32 kBias, u32 kScale, bool kClamp>
void combineLanes(const s32* __restrict pa, const s32* __restrict pb, const s32* __restrict pc, const s32* __restrict pd,
                  s32* __restrict out, u32 n) {
  for (u32 i = 0; i < n; ++i) {
    const s32 a = pa[i] & 255, b = pb[i] & 255, c = pc[i] & 255;
    const s32 c1 = c + (c >> 7);
    const s32 lerp = (a * (256 - c1) + b * c1 + 128) >> 8;
    s32 v = kSub ? pd[i] - lerp : pd[i] + lerp;
    if constexpr (kBias == GX_TB_ADDHALF) v += 128;
    if constexpr (kBias == GX_TB_SUBHALF) v -= 128;
    if constexpr (kScale == GX_CS_SCALE_2) v *= 2;
    if constexpr (kScale == GX_CS_SCALE_4) v *= 4;
    if constexpr (kScale == GX_CS_DIVIDE_2) v = v >= 0 ? v / 2 : -((-v + 1) / 2);
    out[i] = kClamp ? clampS(v, 0, 255) : clampS(v, -1024, 1023);
  }
}

using Lanes = void (*)(const s32*, const s32*, const s32*, const s32*, s32*, u32);
template <u32 kIndex>
constexpr Lanes lanesOf() {
  return combineLanes<(kIndex & 1) != 0, (kIndex >> 1) % 3, (kIndex / 6) % 4, kIndex >= 24>;
}
template <u32... kIndex>
constexpr auto lanesTable(std::integer_sequence<u32, kIndex...>) {
  return std::array<Lanes, sizeof...(kIndex)>{lanesOf<kIndex>()...};
}
// By subtraction, bias (none for an unknown one), scale (none likewise) and clamp, as combine()
// reads them.
constexpr auto kLanes = lanesTable(std::make_integer_sequence<u32, 48>{});

thread_local s32 g_constants[4][GX_HOST_EFB_WIDTH];  // inputs held for a span as values per pixel

void combineSpan(Source a, Source b, Source c, Source d, const u32* op, s32* out, u32 n) {
  const Source in[4] = {a, b, c, d};
  const s32* p[4];
  for (u32 k = 0; k < 4; ++k) {
    if (in[k].step) {
      p[k] = in[k].p;
    } else {
      std::fill(g_constants[k], g_constants[k] + n, in[k].p[0]);
      p[k] = g_constants[k];
    }
  }
  const u32 bias = op[1] == GX_TB_ADDHALF || op[1] == GX_TB_SUBHALF ? op[1] : 0;
  const u32 scale = op[2] <= GX_CS_DIVIDE_2 ? op[2] : 0;
  const u32 index = (op[0] == GX_TEV_SUB ? 1 : 0) + 2 * bias + 6 * scale + (op[3] ? 24 : 0);
  kLanes[index](p[0], p[1], p[2], p[3], out, n);
}

// The stage's texels at the span's coordinates (sp.cs, sp.ct), a channel an array.
void sampleSpan(const StagePlan& p, const gxtex::Tlut* tluts, u32 n, Span& sp) {
  const gxtex::Map& m = *p.map;
  auto store = [&](u32 i, u32 c) {
    sp.tex[0][i] = static_cast<s32>(c >> 24), sp.tex[1][i] = static_cast<s32>((c >> 16) & 255);
    sp.tex[2][i] = static_cast<s32>((c >> 8) & 255), sp.tex[3][i] = static_cast<s32>(c & 255);
  };
  switch (p.sampler) {
    case Sampler::kNearRgba8:
      for (u32 i = 0; i < n; ++i) store(i, gxtex::sampleNearRgba8(m, sp.cs[i], sp.ct[i]));
      break;
    case Sampler::kLinearRgba8:
      for (u32 i = 0; i < n; ++i) store(i, gxtex::sampleLinearRgba8(m, sp.cs[i], sp.ct[i]));
      break;
    case Sampler::kDecoded:
      for (u32 i = 0; i < n; ++i) store(i, gxtex::sampleDecoded(m, p.texels, sp.cs[i], sp.ct[i]));
      break;
    default:
      for (u32 i = 0; i < n; ++i) store(i, gxtex::sample(m, tluts, sp.cs[i], sp.ct[i]));
      break;
  }
}

// The integer k range [lo, hi] over which every edge value row + k * step of a triangle's row is
// non-negative, worked out exactly rather than tested pixel by pixel.
bool coveredRange(const Setup& t, s64 count, s64& lo, s64& hi) {
  if (count <= 32) {
    // A narrow row is walked: the edge values it reaches are the ones the divisions bound, and
    // the pixels where all three hold form one run.
    s64 e0 = t.row[0], e1 = t.row[1], e2 = t.row[2];
    const s64 s0 = t.stepX[0], s1 = t.stepX[1], s2 = t.stepX[2];
    lo = -1;
    for (s64 k = 0; k < count; ++k, e0 += s0, e1 += s1, e2 += s2) {
      if ((e0 | e1 | e2) >= 0) {
        if (lo < 0) lo = k;
        hi = k;
      } else if (lo >= 0) {
        break;
      }
    }
    return lo >= 0;
  }
  lo = 0, hi = count - 1;
  for (u32 e = 0; e < 3; ++e) {
    const s64 row = t.row[e], step = t.stepX[e];
    if (step > 0) {
      const s64 need = -row;  // k * step >= need
      if (need > 0) lo = std::max(lo, (need + step - 1) / step);
    } else if (step < 0) {
      if (row < 0) return false;
      hi = std::min(hi, row / -step);
    } else if (row < 0) {
      return false;
    }
  }
  return lo <= hi;
}

// A draw whose pixels each take the nearest texel at one fixed offset from themselves (a
// screen-aligned quad drawn texel for pixel, as the bloom's composite and its copy back are),
// written a row of texels at a time. The offset is proven to be every pixel's: in the exact
// plane of the texel coordinates each pixel centre lies at least a quarter texel inside its
// texel, while the interpolation's float sums (non-negative weights, coordinates under 2^16
// texels, equal w and q) stay within a tenth of a texel of the plane.
bool texelForPixelOffset(const Setup& t, const gxtex::Map& m, s64& kx, s64& ky) {
  const Screen& v0 = *t.v[0];
  const Screen& v1 = *t.v[1];
  const Screen& v2 = *t.v[2];
  const f32 iw = v0.invW, q = v0.attr[kTexBase + 2];
  if (!(iw >= 1e-20f && iw <= 1e20f) || v1.invW != iw || v2.invW != iw) return false;
  if (!(std::fabs(q) >= 1e-20f && std::fabs(q) <= 1e20f) || v1.attr[kTexBase + 2] != q || v2.attr[kTexBase + 2] != q) return false;
  const f64 X[3] = {static_cast<f64>(v0.x) / kSubPixel, static_cast<f64>(v1.x) / kSubPixel, static_cast<f64>(v2.x) / kSubPixel};
  const f64 Y[3] = {static_cast<f64>(v0.y) / kSubPixel, static_cast<f64>(v1.y) / kSubPixel, static_cast<f64>(v2.y) / kSubPixel};
  const f64 det = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
  if (det == 0.0) return false;
  // The texel offset along one axis: the coordinate's plane must step one texel per pixel along
  // that axis and none along the other.
  auto offset = [&](u32 attr, f64 size, bool alongX, s64& k) {
    f64 u[3];
    for (u32 i = 0; i < 3; ++i) {
      u[i] = static_cast<f64>(t.v[i]->attr[attr]) / static_cast<f64>(q) * size;
      if (!(std::fabs(u[i]) < 65536.0)) return false;
    }
    const f64 a = ((u[1] - u[0]) * (Y[2] - Y[0]) - (u[2] - u[0]) * (Y[1] - Y[0])) / det;
    const f64 b = ((X[1] - X[0]) * (u[2] - u[0]) - (X[2] - X[0]) * (u[1] - u[0])) / det;
    if (std::fabs(a - (alongX ? 1.0 : 0.0)) > 1e-6 || std::fabs(b - (alongX ? 0.0 : 1.0)) > 1e-6) return false;
    // The texel coordinate at pixel centre p + 0.5 (p the pixel along the axis) is p + 0.5 + c.
    const f64 c = u[0] - a * X[0] - b * Y[0] + 0.5 * (a + b) - 0.5;
    const f64 whole = std::floor(c + 0.5);
    if (std::fabs(c - whole) > 0.2) return false;
    k = static_cast<s64>(whole);
    return true;
  };
  if (!offset(kTexBase, m.width, true, kx) || !offset(kTexBase + 1, m.height, false, ky)) return false;
  // Every texel the rectangle could take lies inside the texture, so no wrap applies.
  return t.left + kx >= 0 && t.right + kx <= static_cast<s64>(m.width) && t.top + ky >= 0 &&
         t.bottom + ky <= static_cast<s64>(m.height);
}

bool drawTexelForPixel(Setup& t, const gxtex::Map& m, const BlendPlan& blend) {
  s64 kx = 0, ky = 0;
  if (!texelForPixelOffset(t, m, kx, ky)) return false;
  const u64 tilesAcross = (m.width + 3) >> 2;
  const u32 keep = blend.keep;
  for (s32 y = t.top; y < t.bottom; ++y) {
    s64 lo, hi;
    if (coveredRange(t, t.right - t.left, lo, hi)) {
      const u32 ty = static_cast<u32>(y + ky);
      const u8* texels = m.image + ((u64(ty >> 2) * tilesAcross) << 6) + ((ty & 3) << 3);
      u32* out = blend.efb + static_cast<u64>(y) * GX_HOST_EFB_WIDTH + t.left;
      // Alpha and red, then green and blue 32 bytes on; the frame buffer keeps no alpha.
      auto put = [&](s64 k, u32 r, u32 g, u32 b) {
        const u32 c = r << 24 | g << 16 | b << 8 | 255u;
        out[k] = keep ? (out[k] & keep) | (c & ~keep) : c;
      };
      s64 k = lo;
      for (; k <= hi && ((t.left + k + kx) & 3) != 0; ++k) {
        const u32 tx = static_cast<u32>(t.left + k + kx);
        const u8* p = texels + (u64(tx >> 2) << 6) + ((tx & 3) << 1);
        put(k, p[1], p[32], p[33]);
      }
      // Whole tile rows in SIMD lanes.
      if (k + 3 <= hi) {
        const u32 tx = static_cast<u32>(t.left + k + kx);
        k += 4 * gxhost::joinRgba8Groups(texels + (u64(tx >> 2) << 6), static_cast<u32>((hi - k + 1) / 4), out + k, 255u, keep);
      }
      // A tile row's four texels at once: their alpha-red and green-blue pairs are eight bytes each.
      for (; k + 3 <= hi; k += 4) {
        const u8* p = texels + (u64(static_cast<u32>(t.left + k + kx) >> 2) << 6);
        u8 ar[8], gb[8];
        std::memcpy(ar, p, 8);
        std::memcpy(gb, p + 32, 8);
        for (u32 i = 0; i < 4; ++i) put(k + i, ar[2 * i + 1], gb[2 * i], gb[2 * i + 1]);
      }
      for (; k <= hi; ++k) {
        const u32 tx = static_cast<u32>(t.left + k + kx);
        const u8* p = texels + (u64(tx >> 2) << 6) + ((tx & 3) << 1);
        put(k, p[1], p[32], p[33]);
      }
    }
    for (u32 i = 0; i < 3; ++i) t.row[i] += t.stepY[i];
  }
  return true;
}

// A draw without depth or fog whose every input is the same at every pixel: each texture a stage
// reads holds one texel value throughout (or none is loaded: zero), and each channel a stage reads
// has the same whole value at its three vertices (see the fused loop's flat channels). The
// combiner's result is then one colour, worked out once by the reference combiner; the covered
// pixels take it (the bloom's passes over a black glow: its downsizes, blur and up-size).
bool drawUniform(Setup& t, const TevPlan& plan, const BlendPlan& blend, bool plain, bool alwaysPasses) {
  Rgba channels[2] = {{{0, 0, 0, 0}}, {{0, 0, 0, 0}}};
  auto sane = [](f32 iw) { return iw >= 1e-20f && iw <= 1e20f; };
  for (u32 c = 0; c < 2; ++c) {
    if (!(plan.colorMask & (1u << c))) continue;
    if (!sane(t.v[0]->invW) || !sane(t.v[1]->invW) || !sane(t.v[2]->invW)) return false;
    for (u32 i = 0; i < 4; ++i) {
      const f32 v = t.v[0]->color[4 * c + i];
      if (v != t.v[1]->color[4 * c + i] || v != t.v[2]->color[4 * c + i] || !(v >= 0.0f && v <= 255.0f) || v != std::floor(v))
        return false;
      channels[c].c[i] = static_cast<s32>(v);
    }
  }
  const f32 coords[8][2] = {};
  const Rgba color = runTev(channels, coords);
  if (!alwaysPasses && !alphaPasses(color.c[3])) return true;
  const u32 packed = static_cast<u32>(color.c[0]) << 24 | static_cast<u32>(color.c[1]) << 16 | static_cast<u32>(color.c[2]) << 8 | 255u;
  const u32 keep = blend.keep;
  for (s32 y = t.top; y < t.bottom; ++y) {
    s64 lo, hi;
    if (coveredRange(t, t.right - t.left, lo, hi)) {
      const u32 row = static_cast<u32>(y) * GX_HOST_EFB_WIDTH + static_cast<u32>(t.left);
      if (plain) {
        u32* out = blend.efb + row;
        for (s64 k = lo; k <= hi; ++k) out[k] = keep ? (out[k] & keep) | (packed & ~keep) : packed;
      } else {
        for (s64 k = lo; k <= hi; ++k) writePixel(row + static_cast<u32>(k), color, blend);
      }
    }
    for (u32 i = 0; i < 3; ++i) t.row[i] += t.stepY[i];
  }
  return true;
}

// What a draw's triangles share, worked out once a draw (no triangle of a draw changes the
// state) on the thread that gathered them; the band threads only read it.
struct DrawPlan {
  Usage use;
  BlendPlan blend;
  TevPlan tev;
  u32* depthBuf;
  bool zEarly, zLate, zUpdate;
  u32 zFunc;
  bool alwaysPasses, plain;
  bool uniformTextures;  // each texture a stage reads holds one texel value throughout (or none is loaded)
  bool fused;            // one plain stage (or one plus an added texture) in the fused loop
  bool added;
  TevPlan::Simple mode;
  bool readsTex, useCoord, readsTex2, useCoord2;
  // The fused loop's shading in SIMD lanes: each texture read (the added one too) decoded and
  // wrapped by repeating a power-of-two size or clamping.
  bool lanes;
  gxfused::Texture texture, texture2;
  // The lanes read the first map's tiled bytes texel for pixel in each triangle that proves it
  // (texelForPixelOffset), with no coordinate worked out for it.
  bool lanesTexelForPixel;
  // Any other texture environment in SIMD lanes: no fog, and every texture read decoded and
  // wrapped as above.
  bool program;
  gxfused::Program prog;
  // When the draw leaves the frame buffer's colours as they are: never (kNo), whatever the
  // pixels' alpha (both update masks off), or for a source alpha of zero (blended by it over a
  // frame buffer of 8-bit colours without alpha, which (0 * s + 255 * d + 127) / 255 stores as d).
  enum class Keeps { kNo, kAlways, kAtAlphaZero } keeps;
};
DrawPlan g_plan;

// Pixels of a triangle gathered for the SIMD shading, a chunk at a time.
struct LaneChunk {
  static constexpr u32 kSize = 256;
  alignas(64) f32 f0[kSize + gxfused::kMaxLanes], f1[kSize + gxfused::kMaxLanes], f2[kSize + gxfused::kMaxLanes];
  alignas(64) u32 out[kSize + gxfused::kMaxLanes];
  alignas(64) f64 e0[kSize + gxfused::kMaxLanes], e1[kSize + gxfused::kMaxLanes], e2[kSize + gxfused::kMaxLanes];
  alignas(64) u32 z[kSize + gxfused::kMaxLanes];
  alignas(64) u32 at[kSize + gxfused::kMaxLanes];
};
thread_local LaneChunk t_lanes;
gxtex::Decoded g_decoded[8];  // by map

bool identitySwap(const u32* swap) { return swap[0] == 0 && swap[1] == 1 && swap[2] == 2 && swap[3] == 3; }

// The lanes' wrap of a map's axis: mirroring, and repeating a size not a power of two, are not theirs.
bool lanesWrap(u32 mode, u32 size, gxfused::Wrap& out) {
  if (mode == GX_MIRROR) return false;
  if (mode == GX_REPEAT) {
    out = gxfused::Wrap::kRepeat;
    return (size & (size - 1)) == 0;
  }
  out = gxfused::Wrap::kClamp;
  return true;
}

// A stage's map for the lanes: its decoded texels, or a valid RGBA8 map's tiled bytes (read as
// aligned words) on a little-endian host; false when it has neither or wraps otherwise.
bool lanesTexture(const StagePlan& p, gxfused::Texture& out) {
  const bool decoded = p.sampler == Sampler::kDecoded && p.texels;
  const bool tiled = (p.sampler == Sampler::kNearRgba8 || p.sampler == Sampler::kLinearRgba8) &&
                     std::endian::native == std::endian::little && reinterpret_cast<std::uintptr_t>(p.map->image) % 4 == 0;
  if (!decoded && !tiled) return false;
  const gxtex::Map& m = *p.map;
  out.texels = decoded ? p.texels : nullptr;
  out.tiled = decoded ? nullptr : m.image;
  out.width = m.width, out.height = m.height;
  out.linear = m.magFilter != GX_NEAR;
  return lanesWrap(m.wrapS, m.width, out.wrapS) && lanesWrap(m.wrapT, m.height, out.wrapT);
}

// The file slot a combiner input reads: colour inputs for component k (0..2), or alpha inputs.
u8 colorSlot(u32 arg, u32 k) {
  namespace f = gxfused::file;
  switch (arg) {
    case GX_CC_CPREV: return static_cast<u8>(f::kPrev + k);
    case GX_CC_APREV: return f::kPrev + 3;
    case GX_CC_C0: return static_cast<u8>(f::kReg0 + k);
    case GX_CC_A0: return f::kReg0 + 3;
    case GX_CC_C1: return static_cast<u8>(f::kReg1 + k);
    case GX_CC_A1: return f::kReg1 + 3;
    case GX_CC_C2: return static_cast<u8>(f::kReg2 + k);
    case GX_CC_A2: return f::kReg2 + 3;
    case GX_CC_TEXC: return static_cast<u8>(f::kTex + k);
    case GX_CC_TEXA: return f::kTex + 3;
    case GX_CC_RASC: return static_cast<u8>(f::kRas + k);
    case GX_CC_RASA: return f::kRas + 3;
    case GX_CC_ONE: return f::kOne;
    case GX_CC_HALF: return f::kHalf;
    case GX_CC_KONST: return static_cast<u8>(f::kKonst + k);
    default: return f::kZero;
  }
}
u8 alphaSlot(u32 arg) {
  namespace f = gxfused::file;
  switch (arg) {
    case GX_CA_APREV: return f::kPrev + 3;
    case GX_CA_A0: return f::kReg0 + 3;
    case GX_CA_A1: return f::kReg1 + 3;
    case GX_CA_A2: return f::kReg2 + 3;
    case GX_CA_TEXA: return f::kTex + 3;
    case GX_CA_RASA: return f::kRas + 3;
    case GX_CA_KONST: return f::kKonst + 3;
    default: return f::kZero;
  }
}

// An operation as combine() reads it.
gxfused::Op opOf(const u32* op) {
  return gxfused::Op{op[0] == GX_TEV_SUB, op[1] == GX_TB_ADDHALF ? 128 : op[1] == GX_TB_SUBHALF ? -128 : 0,
                     op[2] <= GX_CS_DIVIDE_2 ? op[2] : 0u, op[3] != 0, op[4] & 3};
}

// The draw's texture environment for the lanes; false when some part of it is not theirs.
bool planProgram(DrawPlan& d) {
  const State& s = g_state;
  const TevPlan& plan = d.tev;
  gxfused::Program& g = d.prog;
  if (d.use.fog) return false;
  g.stages = plan.stages;
  g.chanMask = plan.colorMask;
  g.coordMask = 0;
  std::copy(&s.regs[0][0], &s.regs[0][0] + 16, &g.regs[0][0]);
  for (u32 n = 0; n < plan.stages; ++n) {
    const StagePlan& p = plan.stage[n];
    const Stage& st = s.stages[n];
    gxfused::ProgramStage& q = g.stage[n];
    q.texture = -1, q.coord = -1;
    // An invalid map's texels read as zero.
    if (p.readsTex && p.map && p.map->valid) {
      if (!lanesTexture(p, g.textures[n])) return false;
      q.texture = static_cast<s32>(n);
      if (p.coord < d.use.texCoords) q.coord = static_cast<s32>(p.coord), g.coordMask |= 1u << p.coord;
    }
    q.chan = p.readsRas && p.chan >= 0 && static_cast<u32>(p.chan) < d.use.colors ? p.chan : -1;
    std::copy(p.texSwap, p.texSwap + 4, q.texSwap);
    std::copy(p.rasSwap, p.rasSwap + 4, q.rasSwap);
    for (u32 i = 0; i < 3; ++i) q.konst[i] = p.kc[i];
    q.konst[3] = p.ka;
    for (u32 k = 0; k < 3; ++k)
      for (u32 j = 0; j < 4; ++j) q.colorIn[k][j] = colorSlot(st.colorIn[j], k);
    for (u32 j = 0; j < 4; ++j) q.alphaIn[j] = alphaSlot(st.alphaIn[j]);
    q.colorOp = opOf(st.colorOp), q.alphaOp = opOf(st.alphaOp);
  }
  g.lastOut = plan.stage[plan.stages - 1].colorOut, g.lastAlphaOut = plan.stage[plan.stages - 1].alphaOut;
  return gxfused::compile(g);
}

// Whether the draw's state lets a triangle be drawn texel for pixel (drawTexelForPixel): one
// plain stage passing a nearest RGBA8 map's texels (or modulating them by white vertices, see
// texelForPixelTriangle), nothing added, tested or blended.
bool texelForPixelDraw(const DrawPlan& d) {
  const StagePlan& first = d.tev.stage[0];
  return d.fused &&
         (d.mode == TevPlan::Simple::kTexture || (d.mode == TevPlan::Simple::kModulate && (d.tev.colorMask & 1))) &&
         d.useCoord && samplerOf(first.map) == Sampler::kNearRgba8 && !d.readsTex2 && d.alwaysPasses && d.plain &&
         !g_state.zEnable;
}

// With texelForPixelDraw(d): whether this triangle is drawn texel for pixel.
bool texelForPixelTriangle(Setup& t, const DrawPlan& d) {
  if (d.mode == TevPlan::Simple::kModulate)
    for (u32 i = 0; i < 4; ++i)
      if (t.v[0]->color[i] != 255.0f || t.v[1]->color[i] != 255.0f || t.v[2]->color[i] != 255.0f) return false;
  s64 kx = 0, ky = 0;
  return texelForPixelOffset(t, *d.tev.stage[0].map, kx, ky);
}

// The lanes' proof needs no white vertices: they modulate the texel as before.
bool texelForPixelInLanes(Setup& t, const DrawPlan& d) {
  s64 kx = 0, ky = 0;
  return texelForPixelOffset(t, *d.tev.stage[0].map, kx, ky);
}

bool everyTriangle(bool (*proves)(Setup&, const DrawPlan&), const DrawPlan& d);

// Whether the lanes read the draw's first map texel for pixel: the bloom's composite (a glow
// added), its first map a nearest RGBA8 one on coordinate 0 whose tiled bytes are read as aligned
// words on a little-endian host. (A one-stage draw keeps its decoded texels: the drawing threads
// reading the copy's own bytes slow a copy back written into them straight after.)
bool lanesTexelForPixelDraw(const DrawPlan& d) {
  const gxtex::Map* m = d.tev.stage[0].map;
  return d.fused && d.readsTex2 && d.useCoord && (d.mode == TevPlan::Simple::kTexture || d.mode == TevPlan::Simple::kModulate) &&
         samplerOf(m) == Sampler::kNearRgba8 && std::endian::native == std::endian::little &&
         reinterpret_cast<std::uintptr_t>(m->image) % 4 == 0;
}

// pixels: about how many pixels the draw's triangles cover.
void planDraw(DrawPlan& d, const Usage& use, s64 pixels) {
  const State& s = g_state;
  d.use = use;
  d.depthBuf = gxhost::efbDepth();
  d.zEarly = s.zEnable && s.zBeforeTex, d.zLate = s.zEnable && !s.zBeforeTex;
  d.zUpdate = s.zUpdate;
  d.zFunc = s.zFunc;
  d.blend = blendPlan();
  TevPlan& plan = d.tev;
  planTev(plan, use);
  const StagePlan& first = plan.stage[0];
  const StagePlan& second = plan.stage[1];
  d.added = plan.simple == TevPlan::Simple::kNo && plan.addedTo != TevPlan::Simple::kNo;
  d.mode = d.added ? plan.addedTo : plan.simple;
  d.readsTex = first.readsTex && first.map, d.useCoord = d.readsTex && first.coord < use.texCoords;
  d.readsTex2 = d.added && second.map && !gxtex::rgba8ColourIsZero(*second.map), d.useCoord2 = d.readsTex2 && second.coord < use.texCoords;
  d.alwaysPasses = alphaAlwaysPasses(), d.plain = plainWrite(d.blend);
  d.uniformTextures = false;
  if (!s.zEnable && !use.fog) {
    d.uniformTextures = true;
    for (u32 n = 0; n < plan.stages; ++n) {
      const StagePlan& p = plan.stage[n];
      if (p.readsTex && p.map && p.map->valid && !gxtex::rgba8Uniform(*p.map)) d.uniformTextures = false;
    }
  }
  d.fused = d.mode != TevPlan::Simple::kNo && !use.fog && identitySwap(first.texSwap) && identitySwap(first.rasSwap) &&
            (!d.added || identitySwap(second.texSwap)) && (plan.colorMask & ~1u) == 0 && (!d.useCoord || first.coord == 0);
  // A draw whose every triangle is drawn texel for pixel reads its map's tiled bytes directly:
  // decoding them would be wasted (the bloom's copy back, a new copy each frame).
  const bool copiedTexelForPixel = texelForPixelDraw(d) && everyTriangle(texelForPixelTriangle, d);
  // So does one whose every triangle the lanes read texel for pixel (the bloom's composite, the
  // glow added to a new copy of the frame), unless the lanes turn out not to take the draw.
  d.lanesTexelForPixel = !copiedTexelForPixel && lanesTexelForPixelDraw(d);
  const bool laneCopied = d.lanesTexelForPixel && everyTriangle(texelForPixelInLanes, d);
  auto decode = [&](u32 n) {
    StagePlan& p = plan.stage[n];
    if (!p.readsTex || !p.map || !gxtex::decodable(*p.map) || u64(p.map->width) * p.map->height > static_cast<u64>(pixels)) return;
    const u32 map = s.stages[n].map & 0xFF;
    p.texels = g_decoded[map].texels(*p.map);
    if (p.texels) p.sampler = Sampler::kDecoded;
  };
  for (u32 n = 0; n < plan.stages; ++n)
    if (n != 0 || !(copiedTexelForPixel || laneCopied)) decode(n);
  d.lanes = d.fused;
  d.texture = d.texture2 = gxfused::Texture{};
  if (d.lanes && d.readsTex2) d.lanes = lanesTexture(second, d.texture2);
  if (d.lanes && d.readsTex) d.lanes = lanesTexture(first, d.texture);
  if (laneCopied && !d.lanes) {
    decode(0);
    d.lanes = d.fused && (!d.readsTex2 || lanesTexture(second, d.texture2)) && lanesTexture(first, d.texture);
  }
  d.program = !d.lanes && planProgram(d);
  const BlendPlan& b = d.blend;
  d.keeps = b.keep == ~0u ? DrawPlan::Keeps::kAlways
            : b.mode == GX_BM_BLEND && b.srcFactor == GX_BL_SRCALPHA && b.dstFactor == GX_BL_INVSRCALPHA && s.pixelFmt == GX_PF_RGB8_Z24
                ? DrawPlan::Keeps::kAtAlphaZero
                : DrawPlan::Keeps::kNo;
}

// A colour component (4 * channel + component) whose three vertices hold the same whole value
// gives that value at every pixel: all the interpolation's terms are positive, so its result is
// within 1e-4 of it, and the byte conversion's rounding lands on it. (With 1/w kept well inside
// the float range no term loses precision below the smallest normal float.)
bool flatComponent(const Screen& v0, const Screen& v1, const Screen& v2, u32 at, s32& ras) {
  auto sane = [](f32 iw) { return iw >= 1e-20f && iw <= 1e20f; };
  const f32 c = v0.color[at];
  if (!sane(v0.invW) || !sane(v1.invW) || !sane(v2.invW) || c != v1.color[at] || c != v2.color[at] || !(c >= 0.0f && c <= 255.0f) ||
      c != std::floor(c))
    return false;
  ras = static_cast<s32>(c);
  return true;
}

// A channel whose four components are each so.
bool flatChannel(const Screen& v0, const Screen& v1, const Screen& v2, u32 channel, s32* ras) {
  for (u32 i = 0; i < 4; ++i)
    if (!flatComponent(v0, v1, v2, 4 * channel + i, ras[i])) return false;
  return true;
}

// The stage program's alpha at every pixel of a triangle, or -1 when it may differ between them:
// no stage's alpha reads a loaded map, and each rasterised component it reads holds one whole
// value at the three corners (flatComponent). runTev's arithmetic.
s32 constantAlpha(const Setup& t, const DrawPlan& d) {
  const State& s = g_state;
  const TevPlan& plan = d.tev;
  const Screen* const* v = t.v;
  s32 regs[4][4];
  std::copy(&s.regs[0][0], &s.regs[0][0] + 16, &regs[0][0]);
  u32 lastAlphaOut = GX_TEVPREV;
  for (u32 n = 0; n < plan.stages; ++n) {
    const Stage& st = s.stages[n];
    const StagePlan& p = plan.stage[n];
    Rgba ras{{0, 0, 0, 0}};
    for (u32 j = 0; j < 4; ++j) {
      if (st.alphaIn[j] == GX_CA_TEXA && p.map) return -1;
      if (st.alphaIn[j] == GX_CA_RASA && p.chan >= 0 && static_cast<u32>(p.chan) < d.use.colors) {
        if (!flatComponent(*v[0], *v[1], *v[2], 4 * static_cast<u32>(p.chan) + p.rasSwap[3], ras.c[3])) return -1;
      }
    }
    const Rgba tex{{0, 0, 0, 0}};
    s32 in[4];
    for (u32 j = 0; j < 4; ++j) in[j] = alphaInput(st.alphaIn[j], regs, tex, ras, p.ka);
    lastAlphaOut = p.alphaOut;
    regs[lastAlphaOut][3] = combine(in[0], in[1], in[2], in[3], st.alphaOp);
  }
  return clampS(regs[lastAlphaOut][3], 0, 255);
}

// A triangle's corner values that the program reads.
void cornersOf(const Setup& t, const gxfused::Program& g, gxfused::Corners& c) {
  const Screen* const* v = t.v;
  for (u32 i = 0; i < 3; ++i) c.invW[i] = v[i]->invW;
  for (u32 ch = 0; ch < 2; ++ch) {
    c.flat[ch] = false;
    if (!(g.chanMask & (1u << ch))) continue;
    c.flat[ch] = flatChannel(*v[0], *v[1], *v[2], ch, c.flatRas[ch]);
    for (u32 k = 0; k < 4; ++k)
      for (u32 i = 0; i < 3; ++i) c.color[ch][k][i] = v[i]->attr[4 * ch + k];
  }
  for (u32 co = 0; co < 8; ++co)
    if (g.coordMask & (1u << co))
      for (u32 j = 0; j < 3; ++j)
        for (u32 i = 0; i < 3; ++i) c.coord[co][j][i] = v[i]->attr[kTexBase + 3 * co + j];
}

// The covered pixels that pass an early depth test gathered a chunk at a time, shaded in SIMD
// lanes by shadeChunk(f0, f1, f2, at, n, out), then tested and written in the order gathered. A
// chunk's pixels are all different ones, so each test can be made for the whole chunk before
// the next: the buffers end as the pixel-by-pixel order leaves them. depthOnly: the draw
// leaves every colour as it is, so only its depth tests and updates are made.
template <typename Shade>
void drawInLanes(Setup& t, const DrawPlan& d, Shade&& shadeChunk, bool depthOnly = false) {
  const BlendPlan& blend = d.blend;
  u32* efb = blend.efb;
  u32* depthBuf = d.depthBuf;
  const bool zEarly = d.zEarly, zLate = d.zLate, zUpdate = d.zUpdate;
  const u32 zFunc = d.zFunc;
  const bool alwaysPasses = d.alwaysPasses, plain = d.plain;
  // The commonest blend, by the source's alpha, with no alpha compare and a frame buffer without
  // alpha: in lanes.
  const bool blendInLanes = blend.mode == GX_BM_BLEND && blend.srcFactor == GX_BL_SRCALPHA && blend.dstFactor == GX_BL_INVSRCALPHA &&
                            alwaysPasses && !blend.hasAlpha && g_state.pixelFmt == GX_PF_RGB8_Z24;
  const bool z16 = g_state.pixelFmt == GX_PF_RGB565_Z16;
  const s64 b0 = t.bias[0], b1 = t.bias[1], b2 = t.bias[2];
  const s64 sx0 = t.stepX[0], sx1 = t.stepX[1], sx2 = t.stepX[2];
  LaneChunk& c = t_lanes;
  u32 n = 0;
  const u32 keep = blend.keep;
  const bool depth = zEarly || zLate;
  const f64 weights[4] = {1.0 / static_cast<f64>(t.area), t.v[0]->depth, t.v[1]->depth, t.v[2]->depth};
  // The depths of the chunk's first m pixels as the buffer holds them.
  auto quantise = [&](u32 m) {
    if (z16)
      for (u32 i = 0; i < m; ++i) c.z[i] = quantiseDepth(c.z[i]);
  };
  // The chunk's first `weighed` pixels have their weights and depths (a row run's are worked out
  // as it is added); the rest only their edge values.
  u32 weighed = 0;
  auto weighRest = [&] {
    if (weighed < n)
      gxfused::weigh(c.e0 + weighed, c.e1 + weighed, c.e2 + weighed, n - weighed, weights, depth, c.z + weighed, c.f0 + weighed,
                     c.f1 + weighed, c.f2 + weighed);
    weighed = n;
  };
  // The chunk's weights and depths in lanes; then its early depth test, keeping the pixels
  // that pass in order; their shading in lanes; their late tests and writes.
  auto flush = [&] {
    weighRest();
    weighed = 0;
    if (depthOnly) {
      quantise(n);
      gxfused::depthTest(zFunc, true, n, depthBuf, c.at, c.z, nullptr, nullptr, nullptr, nullptr);
      n = 0;
      return;
    }
    u32 kept = n;
    if (zEarly) {
      quantise(n);
      kept = gxfused::depthTest(zFunc, zUpdate, n, depthBuf, c.at, c.z, c.f0, c.f1, c.f2, nullptr);
    }
    shadeChunk(c.f0, c.f1, c.f2, c.at, kept, c.out);
    // The alpha compare, then the late depth test, of the pixels left.
    if (!alwaysPasses) {
      u32 passed = 0;
      for (u32 i = 0; i < kept; ++i) {
        if (!alphaPasses(static_cast<s32>(c.out[i] & 255))) continue;
        c.out[passed] = c.out[i], c.at[passed] = c.at[i], c.z[passed] = c.z[i];
        ++passed;
      }
      kept = passed;
    }
    if (zLate) {
      quantise(kept);
      kept = gxfused::depthTest(zFunc, zUpdate, kept, depthBuf, c.at, c.z, nullptr, nullptr, nullptr, c.out);
    }
    if (blendInLanes) gxfused::blendOver(c.out, c.at, kept, efb, keep);
    else if (plain) gxfused::put(c.out, c.at, kept, efb, keep);
    else
      for (u32 i = 0; i < kept; ++i) writePixel(c.at[i], unpack(c.out[i]), blend);
    n = 0;
  };
  // A narrow triangle's rows are walked whole, each pixel's edge values tested; a wide one's
  // covered run is found first.
  const bool narrow = t.right - t.left <= 32;
  // A wide row's covered run is handed on in SIMD lanes when its edge values (whole numbers)
  // stay well inside a double's exact integers: each is then the conversion of its exact value.
  constexpr s64 kExact = s64(1) << 50;
  auto exact = [&](s64 first, s64 last) { return first > -kExact && first < kExact && last > -kExact && last < kExact; };
  for (s32 y = t.top; y < t.bottom; ++y) {
    s64 lo = 0, hi = t.right - t.left - 1;
    if (!narrow && !coveredRange(t, t.right - t.left, lo, hi)) lo = 0, hi = -1;
    s64 e0 = t.row[0] + lo * sx0, e1 = t.row[1] + lo * sx1, e2 = t.row[2] + lo * sx2;
    const s32 end = t.left + static_cast<s32>(hi) + 1;
    s32 x = t.left + static_cast<s32>(lo);
    if (!narrow && x < end && exact(e0 + b0, e0 + b0 + (hi - lo) * sx0) && exact(e1 + b1, e1 + b1 + (hi - lo) * sx1) &&
        exact(e2 + b2, e2 + b2 + (hi - lo) * sx2)) {
      const f64 step[3] = {static_cast<f64>(sx0), static_cast<f64>(sx1), static_cast<f64>(sx2)};
      if (depthOnly && !z16) {
        // Each pixel's test reads and writes its own depth alone, so the run is tested where it lies.
        const f64 start[3] = {static_cast<f64>(e0 + b0), static_cast<f64>(e1 + b1), static_cast<f64>(e2 + b2)};
        gxfused::depthRun(zFunc, start, step, static_cast<u32>(end - x), weights, depthBuf + static_cast<u32>(y) * GX_HOST_EFB_WIDTH + x);
        x = end;
      }
      while (x < end) {
        const u32 count = std::min<u32>(static_cast<u32>(end - x), LaneChunk::kSize - n);
        const f64 start[3] = {static_cast<f64>(e0 + b0), static_cast<f64>(e1 + b1), static_cast<f64>(e2 + b2)};
        weighRest();
        gxfused::rampWeigh(start, step, count, static_cast<u32>(y) * GX_HOST_EFB_WIDTH + static_cast<u32>(x), weights, depth, c.z + n,
                           c.f0 + n, c.f1 + n, c.f2 + n, c.at + n);
        n += count, weighed = n, x += static_cast<s32>(count);
        e0 += s64(count) * sx0, e1 += s64(count) * sx1, e2 += s64(count) * sx2;
        if (n == LaneChunk::kSize) flush();
      }
    }
    for (; x < end; ++x, e0 += sx0, e1 += sx1, e2 += sx2) {
      if (narrow && (e0 | e1 | e2) < 0) continue;
      c.e0[n] = static_cast<f64>(e0 + b0), c.e1[n] = static_cast<f64>(e1 + b1), c.e2[n] = static_cast<f64>(e2 + b2);
      c.at[n] = static_cast<u32>(y) * GX_HOST_EFB_WIDTH + static_cast<u32>(x);
      if (++n == LaneChunk::kSize) flush();
    }
    for (u32 i = 0; i < 3; ++i) t.row[i] += t.stepY[i];
  }
  if (n) flush();
}

// A triangle that leaves every colour as it is: only its depth tests and updates, in SIMD lanes
// as drawInLanes makes them. alphaPasses: the alpha compare's verdict on its one alpha.
void drawDepthOnly(Setup& t, const DrawPlan& d, bool alphaPasses) {
  // A test without an update changes nothing; a late one is reached only by passing pixels.
  if (!d.zUpdate || !(d.zEarly || (d.zLate && alphaPasses))) return;
  drawInLanes(t, d, [](const f32*, const f32*, const f32*, const u32*, u32, u32*) {}, true);
}

// The draw's texture environment run in lanes over a triangle's pixels.
void drawProgram(Setup& t, const DrawPlan& d) {
  gxfused::Corners corners;
  cornersOf(t, d.prog, corners);
  drawInLanes(t, d, [&](const f32* f0, const f32* f1, const f32* f2, const u32*, u32 n, u32* out) {
    gxfused::run(d.prog, corners, f0, f1, f2, n, out);
  });
}

void fillTriangleSpecialised(const Screen& a0, const Screen& a1, const Screen& a2, const DrawPlan& d) {
  const State& s = g_state;
  Setup t;
  if (!setUp(a0, a1, a2, t)) return;
  const Usage& use = d.use;
  const Screen& v0 = *t.v[0];
  const Screen& v1 = *t.v[1];
  const Screen& v2 = *t.v[2];
  const f64 invArea = 1.0 / static_cast<f64>(t.area);
  u32* depthBuf = d.depthBuf;
  const bool zEarly = d.zEarly, zLate = d.zLate;
  const bool zUpdate = d.zUpdate;
  const u32 zFunc = d.zFunc;
  const BlendPlan& blend = d.blend;
  const TevPlan& plan = d.tev;
  const s64 b0 = t.bias[0], b1 = t.bias[1], b2 = t.bias[2];
  const s64 sx0 = t.stepX[0], sx1 = t.stepX[1], sx2 = t.stepX[2];
  const f64 d0 = v0.depth, d1 = v1.depth, d2 = v2.depth;
  const f32 iw0 = v0.invW, iw1 = v1.invW, iw2 = v2.invW;
  const StagePlan& first = plan.stage[0];
  const StagePlan& second = plan.stage[1];
  const TevPlan::Simple mode = d.mode;
  const bool readsTex = d.readsTex, useCoord = d.useCoord;
  const bool readsTex2 = d.readsTex2, useCoord2 = d.useCoord2;
  const bool alwaysPasses = d.alwaysPasses, plain = d.plain;
  if (d.keeps != DrawPlan::Keeps::kNo) {
    // Its alpha decides nothing when no compare can fail and no colour is written.
    const s32 alpha = d.keeps == DrawPlan::Keeps::kAlways && alwaysPasses ? 0 : constantAlpha(t, d);
    if (alpha == 0 || (alpha > 0 && d.keeps == DrawPlan::Keeps::kAlways)) {
      drawDepthOnly(t, d, alwaysPasses || alphaPasses(alpha));
      return;
    }
  }
  if (d.uniformTextures && drawUniform(t, plan, blend, plain, alwaysPasses)) return;
  if (d.fused) {
    // The commonest draws (one plain stage, or one plus an added texture; channel 0, no fog)
    // with every value the pixel needs in locals: the same sums in the same order as below.
    const bool useColor = plan.colorMask & 1;
    // A texture passed through (or modulated by white) with nothing added, tested, blended or
    // depth-tested: its texels copied.
    if (texelForPixelDraw(d) && texelForPixelTriangle(t, d) && drawTexelForPixel(t, *first.map, blend)) return;
    const Sampler sampler = first.sampler, sampler2 = second.sampler;
    const gxtex::Map* map = first.map;
    const gxtex::Map* map2 = second.map;
    f32 ca[4][3], ta[3][3], ta2[3][3];
    for (u32 i = 0; i < 4; ++i) ca[i][0] = v0.attr[i], ca[i][1] = v1.attr[i], ca[i][2] = v2.attr[i];
    for (u32 i = 0; i < 3; ++i) ta[i][0] = v0.attr[kTexBase + i], ta[i][1] = v1.attr[kTexBase + i], ta[i][2] = v2.attr[kTexBase + i];
    const u32 base2 = kTexBase + 3 * (useCoord2 ? second.coord : 0);
    for (u32 i = 0; i < 3; ++i) ta2[i][0] = v0.attr[base2 + i], ta2[i][1] = v1.attr[base2 + i], ta2[i][2] = v2.attr[base2 + i];
    // s/q and t/q of a coordinate's three interpolated values.
    auto coordOf = [](const f32 (*a)[3], f32 f0, f32 f1, f32 f2, f32 norm, f32& cs, f32& ct) {
      const f32 q = (f0 * a[2][0] + f1 * a[2][1] + f2 * a[2][2]) * norm;
      const f32 invQ = q != 0.0f ? 1.0f / q : 0.0f;
      cs = (f0 * a[0][0] + f1 * a[0][1] + f2 * a[0][2]) * norm * invQ;
      ct = (f0 * a[1][0] + f1 * a[1][1] + f2 * a[1][2]) * norm * invQ;
    };
    u32* efb = blend.efb;
    s32 flatRas[4] = {0, 0, 0, 0};
    const bool flat = useColor && flatChannel(v0, v1, v2, 0, flatRas);
    if (d.lanes) {
      gxfused::Shading sh;
      sh.mode = mode == TevPlan::Simple::kModulate ? gxfused::Mode::kModulate
                : mode == TevPlan::Simple::kTexture ? gxfused::Mode::kTexture
                                                    : gxfused::Mode::kRasterised;
      sh.invW[0] = iw0, sh.invW[1] = iw1, sh.invW[2] = iw2;
      sh.useColor = useColor, sh.flat = flat;
      std::copy(flatRas, flatRas + 4, sh.flatRas);
      std::copy(&ca[0][0], &ca[0][0] + 12, &sh.color[0][0]);
      sh.readsTex = readsTex, sh.useCoord = useCoord;
      std::copy(&ta[0][0], &ta[0][0] + 9, &sh.coord[0][0]);
      sh.tex = d.texture;
      s64 kx = 0, ky = 0;
      sh.texelForPixel = d.lanesTexelForPixel && texelForPixelOffset(t, *map, kx, ky);
      if (sh.texelForPixel) {
        sh.tex = gxfused::Texture{nullptr, map->image, map->width, map->height, gxfused::Wrap::kClamp, gxfused::Wrap::kClamp, false};
        static_assert(u64(GX_HOST_EFB_WIDTH) * GX_HOST_EFB_HEIGHT < (u64(1) << 22), "the lanes find a pixel's row by a float division");
        sh.pitch = GX_HOST_EFB_WIDTH, sh.kx = static_cast<s32>(kx), sh.ky = static_cast<s32>(ky);
      }
      sh.added = readsTex2, sh.useCoord2 = useCoord2;
      std::copy(&ta2[0][0], &ta2[0][0] + 9, &sh.coord2[0][0]);
      sh.tex2 = d.texture2;
      drawInLanes(t, d, [&](const f32* f0, const f32* f1, const f32* f2, const u32* at, u32 n, u32* out) {
        gxfused::shade(sh, f0, f1, f2, at, n, out);
      });
      return;
    }
    if (d.program) return drawProgram(t, d);
    for (s32 y = t.top; y < t.bottom; ++y) {
      // Only the row's covered pixels, found exactly: the edge values there are the ones the
      // pixel-by-pixel walk would reach.
      s64 lo = 0, hi = -1;
      if (!coveredRange(t, t.right - t.left, lo, hi)) lo = 0, hi = -1;
      s64 e0 = t.row[0] + lo * sx0, e1 = t.row[1] + lo * sx1, e2 = t.row[2] + lo * sx2;
      const s32 end = t.left + static_cast<s32>(hi) + 1;
      for (s32 x = t.left + static_cast<s32>(lo); x < end; ++x, e0 += sx0, e1 += sx1, e2 += sx2) {
        const f64 l0 = static_cast<f64>(e0 + b0) * invArea, l1 = static_cast<f64>(e1 + b1) * invArea,
                  l2 = static_cast<f64>(e2 + b2) * invArea;
        const u32 at = static_cast<u32>(y) * GX_HOST_EFB_WIDTH + static_cast<u32>(x);
        u32 z = 0;
        if (zEarly || zLate) {
          const f64 zf = l0 * d0 + l1 * d1 + l2 * d2;
          z = quantiseDepth(!(zf > 0.0) ? 0u : zf >= 1.0 ? 0xFFFFFFu : static_cast<u32>(zf * 16777215.0 + 0.5));
        }
        if (zEarly) {
          if (!compare(zFunc, z, depthBuf[at])) continue;
          if (zUpdate) depthBuf[at] = z;
        }
        const f32 f0 = static_cast<f32>(l0), f1 = static_cast<f32>(l1), f2 = static_cast<f32>(l2);
        const f32 w0 = f0 * iw0, w1 = f1 * iw1, w2 = f2 * iw2;
        const f32 sum = w0 + w1 + w2;
        const f32 norm = sum > 0.0f ? 1.0f / sum : 0.0f;
        s32 ras[4] = {0, 0, 0, 0}, tex[4] = {0, 0, 0, 0};
        if (flat)
          for (u32 i = 0; i < 4; ++i) ras[i] = flatRas[i];
        else if (useColor)
          for (u32 i = 0; i < 4; ++i) ras[i] = static_cast<s32>(toByte((f0 * ca[i][0] + f1 * ca[i][1] + f2 * ca[i][2]) * norm));
        if (readsTex) {
          f32 cs = 0.0f, ct = 0.0f;
          if (useCoord) coordOf(ta, f0, f1, f2, norm, cs, ct);
          const u32 c = sampleWith(sampler, *map, first.texels, s.tluts, cs, ct);
          tex[0] = static_cast<s32>(c >> 24), tex[1] = static_cast<s32>((c >> 16) & 255), tex[2] = static_cast<s32>((c >> 8) & 255),
          tex[3] = static_cast<s32>(c & 255);
        }
        Rgba color;
        switch (mode) {
          case TevPlan::Simple::kModulate:
            for (u32 i = 0; i < 4; ++i) color.c[i] = (tex[i] * (ras[i] + (ras[i] >> 7)) + 128) >> 8;
            break;
          case TevPlan::Simple::kTexture:
            for (u32 i = 0; i < 4; ++i) color.c[i] = tex[i];
            break;
          default:
            for (u32 i = 0; i < 4; ++i) color.c[i] = ras[i];
            break;
        }
        if (readsTex2) {
          f32 cs = 0.0f, ct = 0.0f;
          if (useCoord2) coordOf(ta2, f0, f1, f2, norm, cs, ct);
          const u32 c = sampleWith(sampler2, *map2, second.texels, s.tluts, cs, ct);
          for (u32 i = 0; i < 3; ++i) color.c[i] = std::min<s32>(color.c[i] + static_cast<s32>((c >> (24 - 8 * i)) & 255), 255);
        }
        if (!alwaysPasses && !alphaPasses(color.c[3])) continue;
        if (zLate) {
          if (!compare(zFunc, z, depthBuf[at])) continue;
          if (zUpdate) depthBuf[at] = z;
        }
        if (plain) {
          const u32 packed = static_cast<u32>(color.c[0]) << 24 | static_cast<u32>(color.c[1]) << 16 |
                             static_cast<u32>(color.c[2]) << 8 | 255u;
          efb[at] = blend.keep ? (efb[at] & blend.keep) | (packed & ~blend.keep) : packed;
        } else {
          writePixel(at, color, blend);
        }
      }
      for (u32 i = 0; i < 3; ++i) t.row[i] += t.stepY[i];
    }
    return;
  }
  if (d.program) return drawProgram(t, d);
  // The rest a row span at a time: the covered pixels that pass an early depth test gathered,
  // then each step (channels, each stage's texels and combiner, the pixel's tests and write) over
  // all of them with the state's choices made once a span; the same arithmetic per pixel.
  Span& sp = g_span;
  for (s32 y = t.top; y < t.bottom; ++y) {
    s64 lo = 0, hi = -1;
    if (!coveredRange(t, t.right - t.left, lo, hi)) lo = 0, hi = -1;
    s64 e0 = t.row[0] + lo * sx0, e1 = t.row[1] + lo * sx1, e2 = t.row[2] + lo * sx2;
    const s32 end = t.left + static_cast<s32>(hi) + 1;
    u32 n = 0;
    for (s32 x = t.left + static_cast<s32>(lo); x < end; ++x, e0 += sx0, e1 += sx1, e2 += sx2) {
      const f64 l0 = static_cast<f64>(e0 + b0) * invArea, l1 = static_cast<f64>(e1 + b1) * invArea,
                l2 = static_cast<f64>(e2 + b2) * invArea;
      const u32 at = static_cast<u32>(y) * GX_HOST_EFB_WIDTH + static_cast<u32>(x);
      const f64 zf = l0 * d0 + l1 * d1 + l2 * d2;
      const u32 z = quantiseDepth(!(zf > 0.0) ? 0u : zf >= 1.0 ? 0xFFFFFFu : static_cast<u32>(zf * 16777215.0 + 0.5));
      if (zEarly) {
        if (!compare(zFunc, z, depthBuf[at])) continue;
        if (zUpdate) depthBuf[at] = z;
      }
      const f32 f0 = static_cast<f32>(l0), f1 = static_cast<f32>(l1), f2 = static_cast<f32>(l2);
      const f32 w0 = f0 * iw0, w1 = f1 * iw1, w2 = f2 * iw2;
      const f32 sum = w0 + w1 + w2;
      sp.at[n] = at, sp.z[n] = z, sp.zf[n] = zf;
      sp.f0[n] = f0, sp.f1[n] = f1, sp.f2[n] = f2;
      sp.norm[n] = sum > 0.0f ? 1.0f / sum : 0.0f;
      ++n;
    }
    for (u32 i = 0; i < 3; ++i) t.row[i] += t.stepY[i];
    if (n == 0) continue;
    // The attribute's value at each pixel, as the reference interpolates it.
    auto interpolate = [&](u32 attr, auto&& use) {
      const f32 a0 = v0.attr[attr], a1 = v1.attr[attr], a2 = v2.attr[attr];
      for (u32 i = 0; i < n; ++i) use(i, (sp.f0[i] * a0 + sp.f1[i] * a1 + sp.f2[i] * a2) * sp.norm[i]);
    };
    for (u32 c = 0; c < 2; ++c)
      if (plan.colorMask & (1u << c))
        for (u32 k = 0; k < 4; ++k) {
          s32* out = sp.chan[c][k];
          interpolate(4 * c + k, [&](u32 i, f32 v) { out[i] = static_cast<s32>(toByte(v)); });
        }
    Source reg[4][4];
    for (u32 r = 0; r < 4; ++r)
      for (u32 k = 0; k < 4; ++k) reg[r][k] = Source{&s.regs[r][k], 0};
    u32 lastOut = GX_TEVPREV, lastAlphaOut = GX_TEVPREV;
    for (u32 st = 0; st < plan.stages; ++st) {
      const StagePlan& p = plan.stage[st];
      const Stage& stage = s.stages[st];
      Source tex[4], ras[4];
      for (u32 k = 0; k < 4; ++k) tex[k] = ras[k] = Source{&kZero[0], 0};
      if (p.readsTex && p.map) {
        if (p.coord < use.texCoords) {
          const u32 base = kTexBase + 3 * p.coord;
          interpolate(base + 2, [&](u32 i, f32 q) { sp.ct[i] = q != 0.0f ? 1.0f / q : 0.0f; });  // 1/q for now
          interpolate(base, [&](u32 i, f32 v) { sp.cs[i] = v * sp.ct[i]; });
          interpolate(base + 1, [&](u32 i, f32 v) { sp.ct[i] = v * sp.ct[i]; });
        } else {
          std::fill(sp.cs, sp.cs + n, 0.0f);
          std::fill(sp.ct, sp.ct + n, 0.0f);
        }
        sampleSpan(p, s.tluts, n, sp);
        for (u32 k = 0; k < 4; ++k) tex[k] = Source{sp.tex[p.texSwap[k]], 1};
      }
      if (p.readsRas && p.chan >= 0 && static_cast<u32>(p.chan) < use.colors)
        for (u32 k = 0; k < 4; ++k) ras[k] = Source{sp.chan[p.chan][p.rasSwap[k]], 1};
      auto colorIn = [&](u32 arg, u32 i) -> Source {
        switch (arg) {
          case GX_CC_CPREV: return reg[0][i];
          case GX_CC_APREV: return reg[0][3];
          case GX_CC_C0: return reg[1][i];
          case GX_CC_A0: return reg[1][3];
          case GX_CC_C1: return reg[2][i];
          case GX_CC_A1: return reg[2][3];
          case GX_CC_C2: return reg[3][i];
          case GX_CC_A2: return reg[3][3];
          case GX_CC_TEXC: return tex[i];
          case GX_CC_TEXA: return tex[3];
          case GX_CC_RASC: return ras[i];
          case GX_CC_RASA: return ras[3];
          case GX_CC_ONE: return Source{&kOne[0], 0};
          case GX_CC_HALF: return Source{&kHalf[0], 0};
          case GX_CC_KONST: return Source{&p.kc[i], 0};
          default: return Source{&kZero[0], 0};
        }
      };
      auto alphaIn = [&](u32 arg) -> Source {
        switch (arg) {
          case GX_CA_APREV: return reg[0][3];
          case GX_CA_A0: return reg[1][3];
          case GX_CA_A1: return reg[2][3];
          case GX_CA_A2: return reg[3][3];
          case GX_CA_TEXA: return tex[3];
          case GX_CA_RASA: return ras[3];
          case GX_CA_KONST: return Source{&p.ka, 0};
          default: return Source{&kZero[0], 0};
        }
      };
      s32(*out)[Span::kSize] = sp.out[st];
      for (u32 i = 0; i < 3; ++i)
        combineSpan(colorIn(stage.colorIn[0], i), colorIn(stage.colorIn[1], i), colorIn(stage.colorIn[2], i),
                    colorIn(stage.colorIn[3], i), p.colorOp, out[i], n);
      combineSpan(alphaIn(stage.alphaIn[0]), alphaIn(stage.alphaIn[1]), alphaIn(stage.alphaIn[2]), alphaIn(stage.alphaIn[3]),
                  p.alphaOp, out[3], n);
      lastOut = p.colorOut;
      lastAlphaOut = p.alphaOut;
      for (u32 i = 0; i < 3; ++i) reg[lastOut][i] = Source{out[i], 1};
      reg[lastAlphaOut][3] = Source{out[3], 1};
    }
    const Source result[4] = {reg[lastOut][0], reg[lastOut][1], reg[lastOut][2], reg[lastAlphaOut][3]};
    for (u32 i = 0; i < n; ++i) {
      Rgba color;
      for (u32 k = 0; k < 4; ++k) color.c[k] = clampS(result[k].p[i * result[k].step], 0, 255);
      if (!alwaysPasses && !alphaPasses(color.c[3])) continue;
      const u32 at = sp.at[i], z = sp.z[i];
      if (zLate) {
        if (!compare(zFunc, z, depthBuf[at])) continue;
        if (zUpdate) depthBuf[at] = z;
      }
      if (use.fog)
        applyFog(color, sp.zf[i], [&] {
          return (sp.f0[i] * v0.attr[kEyeDepth] + sp.f1[i] * v1.attr[kEyeDepth] + sp.f2[i] * v2.attr[kEyeDepth]) * sp.norm[i];
        });
      writePixel(at, color, blend);
    }
  }
}

bool g_referencePath = false;

void fillTriangleNow(const Screen& a0, const Screen& a1, const Screen& a2, const Usage& use) {
  if (g_referencePath) fillTriangleReference(a0, a1, a2, use);
  else fillTriangleSpecialised(a0, a1, a2, g_plan);
}

// A draw's triangles, gathered so that its pixels can be drawn in tiles on several threads, each
// tile's triangles in the order they were given.
struct Gathered {
  u32 v[3];  // in g_screens
  Usage use;
  s32 left, top, right, bottom;  // the pixels it may touch
};
std::vector<Gathered> g_gathered;
std::vector<Screen> g_screens;  // the gathered triangles' corners, each shared corner once
u32 g_batches = 0;  // DrawBatch objects alive
// The most triangles held back at once: enough for the threads, few enough for their corners to
// stay in the caches.
constexpr size_t kBatchLimit = 8192;
// Tiles go to the threads in turn, so that each thread gets some of every part of the screen.
constexpr s32 kTileWidth = 128, kTileHeight = 32;
constexpr s32 kTilesAcross = (GX_HOST_EFB_WIDTH + kTileWidth - 1) / kTileWidth;
// A draw whose triangles' rectangles hold fewer pixels, counting a triangle's set-up as 64, is not
// worth waking the threads for.
constexpr s64 kParallelWork = 65536, kSetUpWork = 64;

u32 keepScreen(const Screen& v) {
  g_screens.push_back(v);
  return static_cast<u32>(g_screens.size() - 1);
}

void fillTriangle(u32 i0, u32 i1, u32 i2, const Usage& use) {
  const Screen& a0 = g_screens[i0];
  const Screen& a1 = g_screens[i1];
  const Screen& a2 = g_screens[i2];
  auto held = [](s64 v, u32 limit) { return static_cast<s32>(std::clamp<s64>(v, 0, limit)); };
  // The pixels whose centres lie between its least and greatest corners, as setUp bounds them.
  g_gathered.push_back(Gathered{{i0, i1, i2}, use, held(firstCentre(std::min({a0.x, a1.x, a2.x})), GX_HOST_EFB_WIDTH),
                                held(firstCentre(std::min({a0.y, a1.y, a2.y})), GX_HOST_EFB_HEIGHT),
                                held(lastCentre(std::max({a0.x, a1.x, a2.x})) + 1, GX_HOST_EFB_WIDTH),
                                held(lastCentre(std::max({a0.y, a1.y, a2.y})) + 1, GX_HOST_EFB_HEIGHT)});
}

// Draws the gathered triangles: on this thread when they are few or small, else in tiles on the
// workers.
void drawGathered() {
  if (g_gathered.empty()) return;
  s64 pixels = 0;
  for (const Gathered& g : g_gathered) pixels += s64(g.right - g.left) * (g.bottom - g.top) + kSetUpWork;
  const u32 threads = pixels >= kParallelWork ? gxhost::drawThreads() : 1;
  if (!g_gathered.empty() && !g_referencePath) planDraw(g_plan, g_gathered[0].use, pixels);
  if (threads <= 1) {
    for (const Gathered& g : g_gathered) fillTriangleNow(g_screens[g.v[0]], g_screens[g.v[1]], g_screens[g.v[2]], g.use);
  } else {
    // Pending clears and kept pictures are settled here, before the workers read the buffers.
    gxhost::efbColor();
    gxhost::efbDepth();
    // Each thread takes the triangles in order and draws each into those of its tiles it touches,
    // so every tile sees its triangles in submission order.
    gxhost::runBands([threads](u32 band) {
      for (const Gathered& g : g_gathered) {
        if (g.left >= g.right || g.top >= g.bottom) continue;
        for (s32 ty = g.top / kTileHeight; ty <= (g.bottom - 1) / kTileHeight; ++ty)
          for (s32 tx = g.left / kTileWidth; tx <= (g.right - 1) / kTileWidth; ++tx) {
            if (static_cast<u32>(ty * kTilesAcross + tx) % threads != band) continue;
            const s32 left = tx * kTileWidth, top = ty * kTileHeight;
            t_band = Band{left, top, std::min<s32>(left + kTileWidth, GX_HOST_EFB_WIDTH),
                          std::min<s32>(top + kTileHeight, GX_HOST_EFB_HEIGHT)};
            fillTriangleNow(g_screens[g.v[0]], g_screens[g.v[1]], g_screens[g.v[2]], g.use);
          }
      }
      t_band = Band{};
    });
  }
  g_gathered.clear();
  g_screens.clear();
}

// Whether proves(t, d) holds for every gathered triangle that covers a pixel.
bool everyTriangle(bool (*proves)(Setup&, const DrawPlan&), const DrawPlan& d) {
  for (const Gathered& g : g_gathered) {
    Setup t;
    if (setUp(g_screens[g.v[0]], g_screens[g.v[1]], g_screens[g.v[2]], t) && !proves(t, d)) return false;
  }
  return true;
}

Usage usage() {
  const State& s = g_state;
  Usage u{std::min<u32>(s.numChans, 2), std::min<u32>(s.numTexGens, 8), (s.fogType & 7) != 0};
  return u;
}

bool culled(const Screen& a, const Screen& b, const Screen& c) {
  const s64 area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  // Front faces are clockwise on the screen (a positive area with y down).
  switch (g_state.cull) {
    case GX_CULL_FRONT: return area > 0;
    case GX_CULL_BACK: return area < 0;
    case GX_CULL_ALL: return true;
    default: return false;
  }
}

// A draw's vertices once each: an input vertex the same bytes as an earlier one of the draw is
// that vertex (the transform reads nothing else), and one that every clip plane keeps is
// projected once for all the triangles it is in.
struct DrawVertex {
  const Vert* vert;
  s32 accepted;  // -1 not worked out yet, 0 some plane cuts or projection fails, 1 screen holds it
  u32 screen;    // in g_screens
};
std::vector<DrawVertex> g_vertices;
std::vector<u32> g_sameAs;  // by input vertex: the first of the draw with its bytes
std::vector<u32> g_vertexTable;  // open addressing: index + 1 of an earlier vertex, 0 empty

bool trivial(DrawVertex& v) {
  if (v.accepted < 0) {
    bool in = true;
    for (u32 plane = 0; plane < kPlanes && in; ++plane) in = planeDistance(*v.vert, plane) >= 0.0f;
    Screen screen;
    v.accepted = in && project(*v.vert, screen) ? 1 : 0;
    if (v.accepted) v.screen = keepScreen(screen);
  }
  return v.accepted == 1;
}

void drawTriangle(const Vert& a, const Vert& b, const Vert& c, bool cull);

// The same triangle through the draw's vertices: one that no plane clips is taken as projected.
void drawTriangle(u32 ia, u32 ib, u32 ic, bool cull) {
  DrawVertex& a = g_vertices[g_sameAs[ia]];
  DrawVertex& b = g_vertices[g_sameAs[ib]];
  DrawVertex& c = g_vertices[g_sameAs[ic]];
  if (!trivial(a) || !trivial(b) || !trivial(c)) return drawTriangle(*a.vert, *b.vert, *c.vert, cull);
  if (cull && culled(g_screens[a.screen], g_screens[b.screen], g_screens[c.screen])) return;
  fillTriangle(a.screen, b.screen, c.screen, usage());
}

void drawTriangle(const Vert& a, const Vert& b, const Vert& c, bool cull) {
  Vert poly[3 + 2 * kPlanes], scratch[3 + 2 * kPlanes];
  poly[0] = a, poly[1] = b, poly[2] = c;
  const u32 n = clipPolygon(poly, 3, scratch);
  if (n < 3) return;
  Screen screen[3 + 2 * kPlanes];
  for (u32 i = 0; i < n; ++i)
    if (!project(poly[i], screen[i])) return;
  const Usage use = usage();
  for (u32 i = 1; i + 1 < n; ++i) {
    if (cull && culled(screen[0], screen[i], screen[i + 1])) continue;
    fillTriangle(keepScreen(screen[0]), keepScreen(screen[i]), keepScreen(screen[i + 1]), use);
  }
}

// Lines and points are drawn as quads on the screen, never culled: corners 0 and 3 are
// offsets (in pixels) from the first end, 1 and 2 from the second.
void drawQuadOnScreen(const Vert& a, const Vert& b, const f32 (*off)[2]) {
  Vert poly[2] = {a, b};
  // Near and far clipping of the end points along the line.
  for (u32 plane = 0; plane < 2; ++plane) {
    const f32 da = planeDistance(poly[0], plane), db = planeDistance(poly[1], plane);
    if (da < 0.0f && db < 0.0f) return;
    if (da < 0.0f) poly[0] = lerpVert(poly[0], poly[1], da / (da - db));
    else if (db < 0.0f) poly[1] = lerpVert(poly[0], poly[1], da / (da - db));
  }
  Screen s[2];
  if (!project(poly[0], s[0]) || !project(poly[1], s[1])) return;
  Screen q[4] = {s[0], s[1], s[1], s[0]};
  const f32 sub = static_cast<f32>(kSubPixel);
  for (u32 i = 0; i < 4; ++i) {
    q[i].x += static_cast<s64>(std::floor(off[i][0] * sub + 0.5f));
    q[i].y += static_cast<s64>(std::floor(off[i][1] * sub + 0.5f));
  }
  const Usage use = usage();
  const u32 k[4] = {keepScreen(q[0]), keepScreen(q[1]), keepScreen(q[2]), keepScreen(q[3])};
  fillTriangle(k[0], k[1], k[2], use);
  fillTriangle(k[0], k[2], k[3], use);
}

void screenXY(const Vert& v, f32* x, f32* y) {
  const f32* vp = g_state.viewport;
  const f32 w = v.clip[3] != 0.0f ? v.clip[3] : 1.0f;
  *x = vp[0] + vp[2] * 0.5f * (1.0f + v.clip[0] / w);
  *y = vp[1] + vp[3] * 0.5f * (1.0f - v.clip[1] / w);
}

void drawLine(const Vert& a, const Vert& b) {
  f32 ax, ay, bx, by;
  screenXY(a, &ax, &ay);
  screenXY(b, &bx, &by);
  const f32 h = static_cast<f32>(g_state.lineWidth) / 12.0f;
  // Lines widen across their minor axis.
  const bool xMajor = std::fabs(bx - ax) >= std::fabs(by - ay);
  const f32 dx = xMajor ? 0.0f : h, dy = xMajor ? h : 0.0f;
  const f32 off[4][2] = {{dx, dy}, {dx, dy}, {-dx, -dy}, {-dx, -dy}};
  drawQuadOnScreen(a, b, off);
}

void drawPoint(const Vert& a) {
  const f32 h = static_cast<f32>(g_state.lineWidth) / 12.0f;
  const f32 off[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
  drawQuadOnScreen(a, a, off);
}

f32 fl(const u32* w, u32 i) { return floatOf(w[i]); }
u32 clampIndex(u32 v, u32 n) { return v < n ? v : n - 1; }

}  // namespace
}  // namespace gxraster

namespace gxhost {
using namespace gxraster;

void rasterReset() {
  resetState();
  g_gathered.clear();
  g_screens.clear();
  for (gxtex::Decoded& d : g_decoded) d.forget();
}

}  // namespace gxhost

void GXHostSetReferenceRaster(BOOL on) { gxraster::g_referencePath = on != 0; }

namespace gxhost {

DrawBatch::DrawBatch() { ++g_batches; }

DrawBatch::~DrawBatch() {
  if (--g_batches == 0) drawGathered();
}

void rasterState(GXHostCall call, const u32* w, u32 count) {
  // What the held draws read is the state they were given with.
  if (!g_gathered.empty()) drawGathered();
  State& s = g_state;
  u32 a[GX_HOST_MAX_ARGS] = {};
  std::copy(w, w + std::min<u32>(count, GX_HOST_MAX_ARGS), a);
  using C = GXHostCall;
  switch (call) {
    case C::GXLoadPosMtxImm: {
      const u32 id = a[12];
      if (id > 64 - 3) return refuse("position matrix %u does not exist", id);
      for (u32 r = 0; r < 3; ++r)
        for (u32 c = 0; c < 4; ++c) s.posMem[id + r][c] = fl(a, r * 4 + c);
      break;
    }
    case C::GXLoadNrmMtxImm: {
      const u32 id = a[9];
      if (id > 32 - 3) return refuse("normal matrix %u does not exist", id);
      for (u32 r = 0; r < 3; ++r)
        for (u32 c = 0; c < 3; ++c) s.nrmMem[id + r][c] = fl(a, r * 3 + c);
      break;
    }
    case C::GXLoadTexMtxImm: {
      const u32 id = a[12];
      const u32 rows = a[13] == GX_MTX2x4 ? 2 : 3;
      f32(*mem)[4] = id >= GX_PTTEXMTX0 ? &s.postMem[0] : &s.posMem[0];
      const u32 row = id >= GX_PTTEXMTX0 ? id - GX_PTTEXMTX0 : id;
      if (row > 64 - rows) return refuse("texture matrix %u does not exist", id);
      for (u32 r = 0; r < rows; ++r)
        for (u32 c = 0; c < 4; ++c) mem[row + r][c] = fl(a, r * 4 + c);
      if (rows == 2 && row + 3 <= 64)
        for (u32 c = 0; c < 4; ++c) mem[row + 2][c] = c == 3 ? 1.0f : 0.0f;
      break;
    }
    case C::GXSetCurrentMtx: s.currentMtx = a[0]; break;
    case C::GXSetProjection:
      for (u32 r = 0; r < 4; ++r)
        for (u32 c = 0; c < 4; ++c) s.proj[r][c] = fl(a, r * 4 + c);
      break;
    case C::GXSetViewport:
    case C::GXSetViewportJitter:
      for (u32 i = 0; i < 6; ++i) s.viewport[i] = fl(a, i);
      if (call == C::GXSetViewportJitter && a[6] == 0) s.viewport[1] -= 0.5f;
      break;
    case C::GXSetScissor: std::copy(a, a + 4, s.scissor); break;
    case C::GXSetCullMode: s.cull = a[0] & 3; break;
    case C::GXSetNumChans: s.numChans = std::min<u32>(a[0], 2); break;
    case C::GXSetChanCtrl: {
      const Channel ch{a[1] != 0, a[2], a[3], a[4], a[5], a[6]};
      if (a[0] == GX_COLOR0A0 || a[0] == GX_COLOR1A1) {
        s.chan[a[0] - GX_COLOR0A0] = ch;
        s.chan[a[0] - GX_COLOR0A0 + 2] = ch;
      } else if (a[0] < 4) {
        s.chan[a[0]] = ch;
      }
      break;
    }
    case C::GXSetChanAmbColor:
    case C::GXSetChanMatColor: {
      u32* regs = call == C::GXSetChanAmbColor ? s.ambColor : s.matColor;
      const u32 ch = a[0];
      if (ch == GX_COLOR0 || ch == GX_COLOR1) regs[ch] = (regs[ch] & 0xFF) | (a[1] & 0xFFFFFF00u);
      else if (ch == GX_ALPHA0 || ch == GX_ALPHA1) regs[ch - 2] = (regs[ch - 2] & 0xFFFFFF00u) | (a[1] & 0xFF);
      else if (ch == GX_COLOR0A0 || ch == GX_COLOR1A1) regs[ch - 4] = a[1];
      break;
    }
    case C::GXLoadLightObjImm: {
      const u32 id = a[15];
      u32 n = 0;
      while (n < 8 && id != (1u << n)) ++n;
      if (n == 8) return refuse("light %u is not one light", id);
      Light& l = s.lights[n];
      for (u32 i = 0; i < 4; ++i) l.color[i] = channelOf(a[0], i) / 255.0f;
      for (u32 i = 0; i < 3; ++i) {
        l.pos[i] = fl(a, 1 + i);
        l.dir[i] = fl(a, 4 + i);
        l.a[i] = fl(a, 7 + i);
        l.k[i] = fl(a, 10 + i);
      }
      break;
    }
    case C::GXLoadTexObj: {
      const u32 map = a[18];
      if (map >= 8) return refuse("texture map %u does not exist", map);
      gxtex::Map m;
      m.image = pointerOf(a[0], a[1]);
      m.width = a[2], m.height = a[3], m.format = a[4], m.wrapS = a[5], m.wrapT = a[6];
      m.tlut = a[9], m.minFilter = a[10], m.magFilter = a[11];
      const char* problem = gxtex::check(m);
      m.valid = problem == nullptr;
      s.maps[map] = m;
      if (problem) refuse("texture %ux%u of format %u at map %u refused: %s", a[2], a[3], a[4], map, problem);
      break;
    }
    case C::GXLoadTlut: {
      const u32 name = a[4];
      if (name >= gxtex::kTlutCount) return refuse("look-up table %u does not exist", name);
      if (a[2] > GX_TL_RGB5A3 || a[3] > 16384) {
        s.tluts[name] = gxtex::Tlut{};
        return refuse("look-up table %u of format %u with %u entries refused", name, a[2], a[3]);
      }
      s.tluts[name] = gxtex::Tlut{pointerOf(a[0], a[1]), a[2], a[3]};
      break;
    }
    case C::GXSetNumTexGens: s.numTexGens = std::min<u32>(a[0], 8); break;
    case C::GXSetTexCoordGen2:
      if (a[0] >= 8) return refuse("texture coordinate %u does not exist", a[0]);
      s.texGen[a[0]] = TexGen{a[1], a[2], a[3], a[4] != 0, a[5]};
      break;
    case C::GXSetNumTevStages: s.numStages = clampIndex(a[0], 17) == 0 ? 1 : std::min<u32>(a[0], 16); break;
    default: break;
  }
  // Per-stage texture environment calls.
  if (call >= C::GXSetTevOrder && call <= C::GXSetTevSwapMode && call != C::GXSetTevColor && call != C::GXSetTevColorS10 &&
      call != C::GXSetTevKColor) {
    if (a[0] >= 16) return refuse("texture environment stage %u does not exist", a[0]);
    Stage& st = s.stages[a[0]];
    switch (call) {
      case C::GXSetTevOrder: st.coord = a[1], st.map = a[2], st.chan = a[3]; break;
      case C::GXSetTevColorIn: std::copy(a + 1, a + 5, st.colorIn); break;
      case C::GXSetTevAlphaIn: std::copy(a + 1, a + 5, st.alphaIn); break;
      case C::GXSetTevColorOp: std::copy(a + 1, a + 6, st.colorOp); break;
      case C::GXSetTevAlphaOp: std::copy(a + 1, a + 6, st.alphaOp); break;
      case C::GXSetTevKColorSel: st.kcSel = a[1]; break;
      case C::GXSetTevKAlphaSel: st.kaSel = a[1]; break;
      case C::GXSetTevSwapMode: st.rasSwap = a[1] & 3, st.texSwap = a[2] & 3; break;
      default: break;
    }
    return;
  }
  switch (call) {
    case C::GXSetTevColor:
      if (a[0] < 4)
        for (u32 i = 0; i < 4; ++i) s.regs[a[0]][i] = static_cast<s32>(channelOf(a[1], i));
      break;
    case C::GXSetTevColorS10:
      if (a[0] < 4)
        for (u32 i = 0; i < 4; ++i) s.regs[a[0]][i] = clampS(static_cast<s32>(a[1 + i]), -1024, 1023);
      break;
    case C::GXSetTevKColor:
      if (a[0] < 4) s.kcolor[a[0]] = a[1];
      break;
    case C::GXSetTevSwapModeTable:
      if (a[0] < 4)
        for (u32 i = 0; i < 4; ++i) s.swapTable[a[0]][i] = a[1 + i] & 3;
      break;
    case C::GXSetBlendMode: std::copy(a, a + 4, s.blend); break;
    case C::GXSetAlphaCompare: std::copy(a, a + 5, s.alphaCmp); break;
    case C::GXSetZMode:
      s.zEnable = a[0] != 0;
      s.zFunc = a[1] & 7;
      s.zUpdate = a[2] != 0;
      break;
    case C::GXSetColorUpdate: s.colorUpdate = a[0] != 0; break;
    case C::GXSetAlphaUpdate: s.alphaUpdate = a[0] != 0; break;
    case C::GXSetZCompLoc: s.zBeforeTex = a[0] != 0; break;
    case C::GXSetFog:
      s.fogType = a[0];
      for (u32 i = 0; i < 4; ++i) s.fog[i] = fl(a, 1 + i);
      s.fogColor = a[5];
      break;
    case C::GXSetPixelFmt: s.pixelFmt = a[0] <= GX_PF_RGB565_Z16 ? a[0] : GX_PF_RGB8_Z24; break;
    case C::GXSetLineWidth: s.lineWidth = std::min<u32>(a[0], 255); break;  // a byte on the GPU
    default: break;
  }
}

bool efbHasAlpha() { return formatHasAlpha(); }

u32 sampledImages(const u8* images[8]) {
  const State& s = g_state;
  u32 n = 0;
  for (u32 i = 0; i < s.numStages && n < 8; ++i) {
    const Stage& st = s.stages[i];
    const u32 map = st.map & 0xFF;
    if (map < 8 && !(st.map & 0x100) && st.coord < 8 && s.maps[map].valid) images[n++] = s.maps[map].image;
  }
  return n;
}

namespace {
// A vertex's bucket: four multiplicative hashes of interleaved 64-bit words, so that one vertex's
// multiplies overlap rather than wait on each other, folded so that every bit reaches the low ones.
u32 vertexHash(const GXHostVertex& v) {
  constexpr u32 kWords = sizeof(GXHostVertex) / 8;
  u64 words[kWords + 1] = {};
  std::memcpy(words, &v, sizeof(GXHostVertex));
  u64 h[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0x27D4EB2F165667C5ull};
  u32 i = 0;
  for (; i + 4 <= kWords + 1; i += 4)
    for (u32 k = 0; k < 4; ++k) h[k] = (h[k] ^ words[i + k]) * 0x100000001B3ull;
  for (; i < kWords + 1; ++i) h[0] = (h[0] ^ words[i]) * 0x100000001B3ull;
  u64 x = h[0] ^ (h[1] << 1 | h[1] >> 63) ^ (h[2] << 2 | h[2] >> 62) ^ (h[3] << 3 | h[3] >> 61);
  x ^= x >> 32, x *= 0xD6E8FEB86659FD93ull, x ^= x >> 32;
  return static_cast<u32>(x);
}
}  // namespace

void rasterDraw(u8 primitive, const GXHostVertex* in, u32 count, bool matrixIndexed, std::vector<u8>& scratch, bool mayWait,
                const u32* sameAs) {
  if (count == 0) return;
  scratch.resize(sizeof(Vert) * count);
  Vert* transformed = reinterpret_cast<Vert*>(scratch.data());
  g_vertices.resize(count);
  g_sameAs.resize(count);
  u32 tableSize = 64;
  while (tableSize < 2 * count) tableSize *= 2;
  if (!sameAs) g_vertexTable.assign(tableSize, 0);
  for (u32 i = 0; i < count; ++i) {
    if (sameAs) {
      DrawVertex& dv = g_vertices[i];
      dv.accepted = -1;
      g_sameAs[i] = sameAs[i];
      if (sameAs[i] != i) {
        dv.vert = &transformed[sameAs[i]];
        continue;
      }
      transform(in[i], matrixIndexed, transformed[i]);
      dv.vert = &transformed[i];
      continue;
    }
    u32 slot = vertexHash(in[i]) & (tableSize - 1);
    DrawVertex& dv = g_vertices[i];
    dv.accepted = -1;
    dv.vert = nullptr;
    g_sameAs[i] = i;
    for (; g_vertexTable[slot]; slot = (slot + 1) & (tableSize - 1)) {
      const u32 earlier = g_vertexTable[slot] - 1;
      if (std::memcmp(&in[earlier], &in[i], sizeof(GXHostVertex)) == 0) {
        dv.vert = &transformed[earlier];
        g_sameAs[i] = earlier;
        break;
      }
    }
    if (dv.vert) continue;
    g_vertexTable[slot] = i + 1;
    transform(in[i], matrixIndexed, transformed[i]);
    dv.vert = &transformed[i];
  }
  auto v = [](u32 i) -> const Vert& { return *g_vertices[i].vert; };
  switch (primitive) {
    case GX_TRIANGLES:
      for (u32 i = 0; i + 2 < count; i += 3) drawTriangle(i, i + 1, i + 2, true);
      break;
    case GX_TRIANGLESTRIP:
      for (u32 i = 0; i + 2 < count; ++i) {
        if (i & 1) drawTriangle(i + 1, i, i + 2, true);
        else drawTriangle(i, i + 1, i + 2, true);
      }
      break;
    case GX_TRIANGLEFAN:
      for (u32 i = 1; i + 1 < count; ++i) drawTriangle(0, i, i + 1, true);
      break;
    case GX_QUADS:
      for (u32 i = 0; i + 3 < count; i += 4) {
        drawTriangle(i, i + 1, i + 2, true);
        drawTriangle(i, i + 2, i + 3, true);
      }
      break;
    case GX_LINES:
      for (u32 i = 0; i + 1 < count; i += 2) drawLine(v(i), v(i + 1));
      break;
    case GX_LINESTRIP:
      for (u32 i = 0; i + 1 < count; ++i) drawLine(v(i), v(i + 1));
      break;
    case GX_POINTS:
      for (u32 i = 0; i < count; ++i) drawPoint(v(i));
      break;
    default: break;
  }
  // On one thread nothing is gained by waiting.
  if (!mayWait || g_batches == 0 || g_gathered.size() >= kBatchLimit || gxhost::drawThreads() <= 1) drawGathered();
}

}  // namespace gxhost
