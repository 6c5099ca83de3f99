// The fused pixel loop's shading for the widest instruction set the CPU has (chosen at run
// time). Every float operation is the scalar loop's own, in its order (the host layer is built
// without contraction into fused multiply-adds), so each lane gets that loop's bits.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/gx/gxFused.cpp"
#include <algorithm>
#include <cstring>
#include <type_traits>

#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "platform/gx/gxFused.h"
#include "platform/gx/gx.h"

HWY_BEFORE_NAMESPACE();
namespace gxfused {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DF = hn::ScalableTag<f32>;
using DI = hn::RebindToSigned<DF>;
using DU = hn::RebindToUnsigned<DF>;
using F = hn::Vec<DF>;
using I = hn::Vec<DI>;

// (p0 * a[0] + p1 * a[1]) + p2 * a[2], as the scalar sums go.
HWY_INLINE F Interpolate(const F& p0, const F& p1, const F& p2, const f32* a) {
  const DF df;
  return hn::Add(hn::Add(hn::Mul(p0, hn::Set(df, a[0])), hn::Mul(p1, hn::Set(df, a[1]))), hn::Mul(p2, hn::Set(df, a[2])));
}

// FloatToInt<u8>(v + 0.5f): no number and anything at or under zero give 0, 255 and over 255.
HWY_INLINE I ToByte(const F& v) {
  const DF df;
  const DI di;
  const F t = hn::Add(v, hn::Set(df, 0.5f));
  const F held = hn::Min(hn::IfThenElseZero(t > hn::Zero(df), t), hn::Set(df, 255.0f));
  return hn::ConvertTo(di, held);
}

// gxtex::fixed8: floor(v * 256) held to +/-1e9, no number giving the lower bound.
HWY_INLINE I Fixed8(const F& v) {
  const DF df;
  const DI di;
  const F scaled = hn::Mul(v, hn::Set(df, 256.0f));
  const F low = hn::Set(df, -1.0e9f), high = hn::Set(df, 1.0e9f);
  const F held = hn::IfThenElse(scaled > low, hn::IfThenElse(scaled > high, high, scaled), low);
  const I i = hn::ConvertTo(di, held);
  return hn::Add(i, hn::VecFromMask(di, hn::RebindMask(di, hn::ConvertTo(df, i) > held)));
}

HWY_INLINE I WrapLanes(const I& v, u32 size, Wrap mode) {
  const DI di;
  if (mode == Wrap::kRepeat) return hn::And(v, hn::Set(di, static_cast<s32>(size - 1)));
  return hn::Min(hn::Max(v, hn::Zero(di)), hn::Set(di, static_cast<s32>(size - 1)));
}

// The texels (red << 24 | ... | alpha) at (x, y) of an RGBA8 map's tiled bytes. A tile is 64
// bytes: sixteen alpha-red pairs, then sixteen green-blue pairs. Each pair is read from the
// aligned word that holds it, so no read passes the image's last tile.
HWY_INLINE I TiledLanes(const u8* tiled, u32 width, const I& x, const I& y) {
  const DI di;
  const DU du;
  const I tilesAcross = hn::Set(di, static_cast<s32>((width + 3) >> 2));
  const I low16 = hn::Set(di, 0xFFFF), low8 = hn::Set(di, 255);
  const I tile = hn::Add(hn::Mul(hn::ShiftRight<2>(y), tilesAcross), hn::ShiftRight<2>(x));
  const I n = hn::Add(hn::ShiftLeft<2>(hn::And(y, hn::Set(di, 3))), hn::And(x, hn::Set(di, 3)));
  const I word = hn::Add(hn::ShiftLeft<4>(tile), hn::ShiftRight<1>(n));
  const I shift = hn::ShiftLeft<4>(hn::And(n, hn::Set(di, 1)));
  const s32* base = reinterpret_cast<const s32*>(tiled);
  auto pair = [&](const I& w) { return hn::And(hn::BitCast(di, hn::Shr(hn::BitCast(du, w), hn::BitCast(du, shift))), low16); };
  const I ar = pair(hn::GatherIndex(di, base, word)), gb = pair(hn::GatherIndex(di, base, hn::Add(word, hn::Set(di, 8))));
  // Alpha, red; green, blue: their bytes in that order in memory.
  return hn::Or(hn::Or(hn::ShiftLeft<24>(hn::ShiftRight<8>(ar)), hn::ShiftLeft<16>(hn::And(gb, low8))),
                hn::Or(hn::ShiftLeft<8>(hn::ShiftRight<8>(gb)), hn::And(ar, low8)));
}

// The texels at index and index + 1 of a decoded map, each pair read as one 8-byte word (a
// decoded map holds one texel past its last, so no read passes its end).
HWY_INLINE void DecodedPairs(const u32* texels, const I& index, I& first, I& second) {
  const DI di;
#if HWY_TARGET == HWY_SCALAR
  const s32* base = reinterpret_cast<const s32*>(texels);
  first = hn::GatherIndex(di, base, index);
  second = hn::GatherIndex(di, base, hn::Add(index, hn::Set(di, 1)));
#else
  const hn::Repartition<s64, DI> d64;
  const hn::Half<DI> dh;
  const s64* base = reinterpret_cast<const s64*>(texels);
  const I bytes = hn::ShiftLeft<2>(index);
  const auto low = hn::BitCast(di, hn::GatherOffset(d64, base, hn::PromoteTo(d64, hn::LowerHalf(dh, bytes))));
  const auto high = hn::BitCast(di, hn::GatherOffset(d64, base, hn::PromoteTo(d64, hn::UpperHalf(dh, bytes))));
  first = hn::ConcatEven(di, high, low);
  second = hn::ConcatOdd(di, high, low);
#endif
}

// The bilinear blend of four packed texels by fractions fx, fy (0..255), each channel as
// gxtex::sampleDecoded weighs it: ((c00 (256 - fx) + c10 fx) (256 - fy) + (c01 (256 - fx) + c11
// fx) fy + 32768) >> 16. Two channels share each 32-bit lane as 16-bit fields (green and alpha,
// red and blue): a row's weighed sum is at most 255 * 256, so neither field carries into the
// other, and the columns' sum is made in 16-bit lanes from the products' high and low halves.
HWY_INLINE I Bilinear(const I& c00, const I& c10, const I& c01, const I& c11, const I& fx, const I& fy) {
  const DI di;
  const DU du;
#if HWY_TARGET == HWY_SCALAR
  // One lane: each channel on its own.
  const I byte = hn::Set(di, 255);
  const I gx = hn::Sub(hn::Set(di, 256), fx), gy = hn::Sub(hn::Set(di, 256), fy);
  I out = hn::Zero(di);
  for (int shift = 0; shift < 32; shift += 8) {
    auto at = [&](const I& w) { return hn::And(hn::BitCast(di, hn::ShiftRightSame(hn::BitCast(du, w), shift)), byte); };
    const I top = hn::Add(hn::Mul(at(c00), gx), hn::Mul(at(c10), fx));
    const I bottom = hn::Add(hn::Mul(at(c01), gx), hn::Mul(at(c11), fx));
    out = hn::Or(out, hn::ShiftLeftSame(hn::ShiftRight<16>(hn::Add(hn::Add(hn::Mul(top, gy), hn::Mul(bottom, fy)), hn::Set(di, 32768))), shift));
  }
  return out;
#else
  const hn::Repartition<u16, DU> dw;
  const I fields = hn::Set(di, 0x00FF00FF);
  const I gx = hn::Sub(hn::Set(di, 256), fx);
  const auto gy = hn::BitCast(dw, hn::Mul(hn::Sub(hn::Set(di, 256), fy), hn::Set(di, 0x10001)));
  const auto fy2 = hn::BitCast(dw, hn::Mul(fy, hn::Set(di, 0x10001)));
  auto blend = [&](auto pick) {
    const auto top = hn::BitCast(dw, hn::Add(hn::Mul(pick(c00), gx), hn::Mul(pick(c10), fx)));
    const auto bottom = hn::BitCast(dw, hn::Add(hn::Mul(pick(c01), gx), hn::Mul(pick(c11), fx)));
    const auto lowTop = hn::Mul(top, gy), lowBottom = hn::Mul(bottom, fy2);
    const auto low = hn::Add(lowTop, lowBottom);
    // The low halves' sum with 32768, carried: one where the sum wrapped, one more where its top bit is set.
    const auto carried = hn::Sub(hn::ShiftRight<15>(low), hn::VecFromMask(dw, hn::Lt(low, lowTop)));
    return hn::BitCast(di, hn::Add(hn::Add(hn::MulHigh(top, gy), hn::MulHigh(bottom, fy2)), carried));
  };
  const I even = blend([&](const I& c) { return hn::And(c, fields); });
  const I odd = blend([&](const I& c) { return hn::And(hn::BitCast(di, hn::ShiftRight<8>(hn::BitCast(du, c))), fields); });
  return hn::Or(hn::ShiftLeft<8>(odd), even);
#endif
}

// The texel (red << 24 | ... | alpha) at coordinates (cs, ct), as gxtex::sampleDecoded gives it.
// The sanitizer build keeps it out of line: inlined into its callers for every instruction set,
// instrumented, it took most of the file's compile time.
#ifdef QV_SANITIZE
HWY_NOINLINE
#else
HWY_INLINE
#endif
I SampleLanes(const Texture& tex, const F& cs, const F& ct) {
  const DF df;
  const DI di;
  const I width = hn::Set(di, static_cast<s32>(tex.width));
  auto fetch = [&](const I& x, const I& y) {
    if (!tex.tiled) return hn::GatherIndex(di, reinterpret_cast<const s32*>(tex.texels), hn::Add(hn::Mul(y, width), x));
    return TiledLanes(tex.tiled, tex.width, x, y);
  };
  const F texWidth = hn::Set(df, static_cast<f32>(tex.width)), texHeight = hn::Set(df, static_cast<f32>(tex.height));
  if (!tex.linear) {
    const I x = WrapLanes(hn::ShiftRight<8>(Fixed8(hn::Mul(cs, texWidth))), tex.width, tex.wrapS);
    const I y = WrapLanes(hn::ShiftRight<8>(Fixed8(hn::Mul(ct, texHeight))), tex.height, tex.wrapT);
    return fetch(x, y);
  }
  const F half = hn::Set(df, 0.5f);
  const I byte = hn::Set(di, 255);
  const I u = Fixed8(hn::Sub(hn::Mul(cs, texWidth), half)), v = Fixed8(hn::Sub(hn::Mul(ct, texHeight), half));
  const I x = hn::ShiftRight<8>(u), y = hn::ShiftRight<8>(v);
  const I fx = hn::And(u, byte), fy = hn::And(v, byte);
  const I x0 = WrapLanes(x, tex.width, tex.wrapS), x1 = WrapLanes(hn::Add(x, hn::Set(di, 1)), tex.width, tex.wrapS);
  const I y0 = WrapLanes(y, tex.height, tex.wrapT), y1 = WrapLanes(hn::Add(y, hn::Set(di, 1)), tex.height, tex.wrapT);
  I c00, c10, c01, c11;
  if (tex.tiled) {
    c00 = fetch(x0, y0), c10 = fetch(x1, y0), c01 = fetch(x0, y1), c11 = fetch(x1, y1);
  } else {
    const I row0 = hn::Mul(y0, width), row1 = hn::Mul(y1, width);
    DecodedPairs(tex.texels, hn::Add(row0, x0), c00, c10);
    DecodedPairs(tex.texels, hn::Add(row1, x0), c01, c11);
    // Where the wrap does not take x0 to its right-hand neighbour (an edge of the map), the
    // second texel of each pair is read on its own.
    const auto edge = hn::Ne(x1, hn::Add(x0, hn::Set(di, 1)));
    if (!hn::AllFalse(di, edge)) {
      c10 = hn::IfThenElse(edge, fetch(x1, y0), c10);
      c11 = hn::IfThenElse(edge, fetch(x1, y1), c11);
    }
  }
  return Bilinear(c00, c10, c01, c11, fx, fy);
}

// A packed texel's red, green, blue and alpha.
HWY_INLINE void Unpack(const I& c, I* out) {
  const DI di;
  const DU du;
  const I byte = hn::Set(di, 255);
  out[0] = hn::BitCast(di, hn::ShiftRight<24>(hn::BitCast(du, c)));
  out[1] = hn::And(hn::ShiftRight<16>(c), byte);
  out[2] = hn::And(hn::ShiftRight<8>(c), byte);
  out[3] = hn::And(c, byte);
}

// The reciprocal of the weights' sum with the vertices' 1/w, zero unless positive.
HWY_INLINE F Norm(const F& p0, const F& p1, const F& p2, const f32* invW) {
  const DF df;
  const F sum = hn::Add(hn::Add(hn::Mul(p0, hn::Set(df, invW[0])), hn::Mul(p1, hn::Set(df, invW[1]))), hn::Mul(p2, hn::Set(df, invW[2])));
  return hn::IfThenElseZero(sum > hn::Zero(df), hn::Div(hn::Set(df, 1.0f), sum));
}

// s/q and t/q of a coordinate.
HWY_INLINE void CoordLanes(const F& p0, const F& p1, const F& p2, const F& norm, const f32 (*coord)[3], F& cs, F& ct) {
  const DF df;
  const F q = hn::Mul(Interpolate(p0, p1, p2, coord[2]), norm);
  const F invQ = hn::IfThenElseZero(q != hn::Zero(df), hn::Div(hn::Set(df, 1.0f), q));
  cs = hn::Mul(hn::Mul(Interpolate(p0, p1, p2, coord[0]), norm), invQ);
  ct = hn::Mul(hn::Mul(Interpolate(p0, p1, p2, coord[1]), norm), invQ);
}

HWY_INLINE I Pack(const I* color) {
  return hn::Or(hn::Or(hn::ShiftLeft<24>(color[0]), hn::ShiftLeft<16>(color[1])), hn::Or(hn::ShiftLeft<8>(color[2]), color[3]));
}

// The texels of pixels at[0..lanes) read texel for pixel. The frame-buffer index (under 2^22)
// over the pitch is within a quarter of 1 / pitch of its true quotient as a float, so truncated
// it is the row. Lanes past n, and any texel outside the map, are held inside it.
HWY_INLINE I TexelForPixelLanes(const Shading& s, const u32* HWY_RESTRICT at, size_t count) {
  const DF df;
  const DI di;
  const DU du;
  const I index = hn::IfThenElseZero(hn::FirstN(di, count), hn::BitCast(di, hn::LoadU(du, at)));
  const I y = hn::ConvertTo(di, hn::Div(hn::ConvertTo(df, index), hn::Set(df, static_cast<f32>(s.pitch))));
  const I x = hn::Sub(index, hn::Mul(y, hn::Set(di, static_cast<s32>(s.pitch))));
  const I tx = hn::Min(hn::Max(hn::Add(x, hn::Set(di, s.kx)), hn::Zero(di)), hn::Set(di, static_cast<s32>(s.tex.width - 1)));
  const I ty = hn::Min(hn::Max(hn::Add(y, hn::Set(di, s.ky)), hn::Zero(di)), hn::Set(di, static_cast<s32>(s.tex.height - 1)));
  return TiledLanes(s.tex.tiled, s.tex.width, tx, ty);
}

// The texels of a whole vector of pixels that follow each other along one row, from first on:
// each tile's row of four texels is two 8-byte runs (alpha-red pairs, then green-blue pairs 32
// bytes on), joined here into one run of pairs each and widened. Only the tiles that the texels
// lie in are read.
HWY_INLINE I TexelRunLanes(const Shading& s, u32 first) {
  const DI di;
  const DU du;
  const hn::Rebind<u16, DU> d16;
  const size_t lanes = hn::Lanes(du);
  const u32 tx = first % s.pitch + static_cast<u32>(s.kx), ty = first / s.pitch + static_cast<u32>(s.ky);
  const u8* row = s.tex.tiled + ((u64(ty >> 2) * ((s.tex.width + 3) >> 2)) << 6) + ((ty & 3) << 3) + (u64(tx >> 2) << 6);
  HWY_ALIGN u16 ar[kMaxLanes + 8], gb[kMaxLanes + 8];
  const u32 skip = tx & 3, tiles = static_cast<u32>((skip + lanes + 3) >> 2);
  for (u32 k = 0; k < tiles; ++k) {
    std::memcpy(ar + 4 * k, row + 64 * k, 8);
    std::memcpy(gb + 4 * k, row + 64 * k + 32, 8);
  }
  const I a = hn::BitCast(di, hn::PromoteTo(du, hn::LoadU(d16, ar + skip)));
  const I g = hn::BitCast(di, hn::PromoteTo(du, hn::LoadU(d16, gb + skip)));
  const I low8 = hn::Set(di, 255);
  return hn::Or(hn::Or(hn::ShiftLeft<24>(hn::ShiftRight<8>(a)), hn::ShiftLeft<16>(hn::And(g, low8))),
                hn::Or(hn::ShiftLeft<8>(hn::ShiftRight<8>(g)), hn::And(a, low8)));
}

void ShadeLanes(const Shading& s, const f32* HWY_RESTRICT f0, const f32* HWY_RESTRICT f1, const f32* HWY_RESTRICT f2,
                const u32* HWY_RESTRICT at, u32 n, u32* HWY_RESTRICT out) {
  const DF df;
  const DI di;
  const DU du;
  const size_t lanes = hn::Lanes(df);
  const F zero = hn::Zero(df);
  for (u32 i = 0; i < n; i += static_cast<u32>(lanes)) {
    const F p0 = hn::LoadU(df, f0 + i), p1 = hn::LoadU(df, f1 + i), p2 = hn::LoadU(df, f2 + i);
    const F norm = Norm(p0, p1, p2, s.invW);
    I ras[4];
    for (u32 k = 0; k < 4; ++k) {
      if (s.flat) ras[k] = hn::Set(di, s.flatRas[k]);
      else if (s.useColor) ras[k] = ToByte(hn::Mul(Interpolate(p0, p1, p2, s.color[k]), norm));
      else ras[k] = hn::Zero(di);
    }
    I texel[4] = {hn::Zero(di), hn::Zero(di), hn::Zero(di), hn::Zero(di)};
    if (s.readsTex && s.texelForPixel) {
      // Pixels that follow each other along a row, as they mostly do, take a run of texels.
      const bool run = i + lanes <= n && at[i + lanes - 1] - at[i] == lanes - 1 && at[i] % s.pitch + lanes <= s.pitch;
      Unpack(run ? TexelRunLanes(s, at[i]) : TexelForPixelLanes(s, at + i, n - i), texel);
    } else if (s.readsTex) {
      F cs = zero, ct = zero;
      if (s.useCoord) CoordLanes(p0, p1, p2, norm, s.coord, cs, ct);
      Unpack(SampleLanes(s.tex, cs, ct), texel);
    }
    I color[4];
    for (u32 k = 0; k < 4; ++k) {
      switch (s.mode) {
        case Mode::kModulate:
          color[k] = hn::ShiftRight<8>(
              hn::Add(hn::Mul(texel[k], hn::Add(ras[k], hn::ShiftRight<7>(ras[k]))), hn::Set(di, 128)));
          break;
        case Mode::kTexture: color[k] = texel[k]; break;
        default: color[k] = ras[k]; break;
      }
    }
    if (s.added) {
      F cs = zero, ct = zero;
      if (s.useCoord2) CoordLanes(p0, p1, p2, norm, s.coord2, cs, ct);
      I glow[4];
      Unpack(SampleLanes(s.tex2, cs, ct), glow);
      for (u32 k = 0; k < 3; ++k) color[k] = hn::Min(hn::Add(color[k], glow[k]), hn::Set(di, 255));
    }
    hn::StoreU(hn::BitCast(du, Pack(color)), du, out + i);
  }
}

// A value of the file as a lerp input reads it: its low byte, or the value itself where it is
// known to be 0..255 already.
HWY_INLINE I Read(const I* f, u8 slot, bool mask) {
  const DI di;
  return mask ? hn::And(f[slot], hn::Set(di, 255)) : f[slot];
}

// One component of a compiled stage: d +/- lerp(a, b, c), biased, scaled and clamped, in the
// form the compiler chose.
HWY_INLINE I Step(const I* f, const code::Op& op) {
  using O = code::Op;
  const DI di;
  const u32 fl = op.flags;
  I v;
  bool immAdded = false;
  if (op.kind == O::kAdd) {
    v = f[op.d];
  } else {
    I lerp;
    if (op.kind == O::kPass) {
      lerp = Read(f, op.a, fl & O::kMaskA);
    } else {
      I c1;
      if (fl & O::kConstC) {
        c1 = hn::Set(di, op.kc);
      } else {
        const I c = Read(f, op.c, fl & O::kMaskC);
        c1 = hn::Add(c, hn::ShiftRight<7>(c));
      }
      I base, diff;
      if (fl & O::kConstA) {
        base = hn::Set(di, 256 * op.ka + 128);
        if (fl & O::kConstB) diff = hn::Set(di, op.kb - op.ka);
        else if (op.ka) diff = hn::Sub(Read(f, op.b, fl & O::kMaskB), hn::Set(di, op.ka));
        else diff = Read(f, op.b, fl & O::kMaskB);
      } else {
        const I a = Read(f, op.a, fl & O::kMaskA);
        base = hn::Add(hn::ShiftLeft<8>(a), hn::Set(di, 128));
        diff = hn::Sub(fl & O::kConstB ? hn::Set(di, op.kb) : Read(f, op.b, fl & O::kMaskB), a);
      }
      // Never negative: it is a (256 - c1) + b c1 + 128 with a, b >= 0 and c1 <= 256.
      lerp = hn::ShiftRight<8>(hn::Add(base, hn::Mul(diff, c1)));
    }
    if (fl & O::kHasD) {
      v = fl & O::kSub ? hn::Sub(f[op.d], lerp) : hn::Add(f[op.d], lerp);
    } else if (fl & O::kSub) {
      v = hn::Sub(hn::Set(di, op.imm), lerp);
      immAdded = true;
    } else {
      v = lerp;
    }
  }
  if (op.imm && !immAdded) v = hn::Add(v, hn::Set(di, op.imm));
  switch (op.scale) {
    case 1: v = hn::ShiftLeft<1>(v); break;
    case 2: v = hn::ShiftLeft<2>(v); break;
    case 3: v = hn::ShiftRight<1>(v); break;  // towards minus infinity, as the scalar halving rounds
    default: break;
  }
  switch (op.clamp) {
    case O::kToByte: return hn::Min(hn::Max(v, hn::Zero(di)), hn::Set(di, 255));
    case O::kToWide: return hn::Min(hn::Max(v, hn::Set(di, -1024)), hn::Set(di, 1023));
    default: return v;
  }
}

// A packed texel's component: 0 red ... 3 alpha.
HWY_INLINE I Component(const I& texel, u32 component) {
  const DI di;
  const DU du;
  switch (component) {
    case 0: return hn::BitCast(di, hn::ShiftRight<24>(hn::BitCast(du, texel)));
    case 1: return hn::And(hn::ShiftRight<16>(texel), hn::Set(di, 255));
    case 2: return hn::And(hn::ShiftRight<8>(texel), hn::Set(di, 255));
    default: return hn::And(texel, hn::Set(di, 255));
  }
}

void RunLanes(const Program& p, const Corners& v, const f32* HWY_RESTRICT f0, const f32* HWY_RESTRICT f1, const f32* HWY_RESTRICT f2, u32 n,
              u32* HWY_RESTRICT out) {
  const DF df;
  const DI di;
  const DU du;
  const size_t lanes = hn::Lanes(df);
  const Code& code = p.code;
  const I byte = hn::Set(di, 255);
  const F zero = hn::Zero(df);
  I f[code::kSlots];
  for (u32 i = 0; i < n; i += static_cast<u32>(lanes)) {
    const F p0 = hn::LoadU(df, f0 + i), p1 = hn::LoadU(df, f1 + i), p2 = hn::LoadU(df, f2 + i);
    const F norm = code.norm ? Norm(p0, p1, p2, v.invW) : zero;
    for (u32 k = 0; k < code.channels; ++k) {
      const code::Channel& c = code.channel[k];
      f[c.slot] = v.flat[c.chan] ? hn::Set(di, v.flatRas[c.chan][c.component])
                                 : ToByte(hn::Mul(Interpolate(p0, p1, p2, v.color[c.chan][c.component]), norm));
    }
    // Only the coordinates some fetch samples with are worked out (and read).
    F cs[8], ct[8];
    for (u32 c = 0; c < 8; ++c)
      if (p.coordMask & (1u << c)) CoordLanes(p0, p1, p2, norm, v.coord[c], cs[c], ct[c]);
    for (u32 k = 0; k < code.ops; ++k) {
      const code::Op& op = code.op[k];
      if (op.kind != code::Op::kSample) {
        f[op.dst] = Step(f, op);
        continue;
      }
      const I texel = SampleLanes(p.textures[op.texture], op.coord >= 0 ? cs[op.coord] : zero, op.coord >= 0 ? ct[op.coord] : zero);
      for (u32 c = 0; c < 4; ++c)
        if (op.out[c] != code::Op::kNone) f[op.out[c]] = Component(texel, c);
    }
    I color[4];
    for (u32 k = 0; k < 4; ++k) {
      const code::Output& o = code.out[k];
      color[k] = o.konst ? hn::Set(di, o.value) : f[o.value];
      if (o.clamp) color[k] = hn::Min(hn::Max(color[k], hn::Zero(di)), byte);
    }
    hn::StoreU(hn::BitCast(du, Pack(color)), du, out + i);
  }
}

// The factors sum to 255, so each sum is at most 255 * 255 + 127: there the shifts divide by
// 255 exactly.
HWY_INLINE u32 BlendOne(u32 c, u32 old, u32 keep) {
  const u32 sa = c & 255, da = 255 - sa;
  u32 packed = 255;
  for (u32 shift = 8; shift < 32; shift += 8) {
    const u32 x = ((c >> shift) & 255) * sa + ((old >> shift) & 255) * da + 128;
    packed |= ((x + (x >> 8)) >> 8) << shift;
  }
  return (old & keep) | (packed & ~keep);
}

void BlendLanes(const u32* HWY_RESTRICT colors, const u32* HWY_RESTRICT at, u32 n, u32* efb, u32 keep) {
  const DI di;
  const DU du;
  const size_t lanes = hn::Lanes(di);
  const I byte = hn::Set(di, 255), round = hn::Set(di, 128);
  const I keepV = hn::Set(di, static_cast<s32>(keep));
  s32* base = reinterpret_cast<s32*>(efb);
  u32 i = 0;
  for (; i + lanes <= n; i += static_cast<u32>(lanes)) {
    const I c = hn::BitCast(di, hn::LoadU(du, colors + i));
    const I index = hn::BitCast(di, hn::LoadU(du, at + i));
    // A row's run of pixels is one load and store; pixels from two rows are gathered and scattered.
    const bool run = at[i + lanes - 1] - at[i] == lanes - 1;
    const I old = run ? hn::LoadU(di, base + at[i]) : hn::GatherIndex(di, base, index);
    const I sa = hn::And(c, byte), da = hn::Sub(byte, sa);
    auto channel = [&](auto shift) {
      constexpr int kShift = decltype(shift)::value;
      auto at8 = [&](const I& w) { return hn::And(hn::BitCast(di, hn::ShiftRight<kShift>(hn::BitCast(du, w))), byte); };
      const I x = hn::Add(hn::Add(hn::Mul(at8(c), sa), hn::Mul(at8(old), da)), round);
      return hn::ShiftLeft<kShift>(hn::ShiftRight<8>(hn::Add(x, hn::ShiftRight<8>(x))));
    };
    const I packed = hn::Or(hn::Or(channel(std::integral_constant<int, 24>{}), channel(std::integral_constant<int, 16>{})),
                            hn::Or(channel(std::integral_constant<int, 8>{}), byte));
    const I written = hn::Or(hn::And(old, keepV), hn::AndNot(keepV, packed));
    if (run) hn::StoreU(written, di, base + at[i]);
    else hn::ScatterIndex(written, di, base, index);
  }
  for (; i < n; ++i) efb[at[i]] = BlendOne(colors[i], efb[at[i]], keep);
}

void PutLanes(const u32* HWY_RESTRICT colors, const u32* HWY_RESTRICT at, u32 n, u32* efb, u32 keep) {
  const DI di;
  const DU du;
  const size_t lanes = hn::Lanes(du);
  const auto alpha = hn::Set(du, 255u), keepV = hn::Set(du, keep);
  u32 i = 0;
  for (; i + lanes <= n; i += static_cast<u32>(lanes)) {
    const auto c = hn::Or(hn::LoadU(du, colors + i), alpha);
    // A row's run of pixels is one store; pixels from two rows are scattered.
    if (at[i + lanes - 1] - at[i] == lanes - 1) {
      u32* p = efb + at[i];
      hn::StoreU(keep ? hn::Or(hn::And(hn::LoadU(du, p), keepV), hn::AndNot(keepV, c)) : c, du, p);
    } else {
      const I index = hn::BitCast(di, hn::LoadU(du, at + i));
      s32* base = reinterpret_cast<s32*>(efb);
      const auto v = keep ? hn::Or(hn::And(hn::BitCast(du, hn::GatherIndex(di, base, index)), keepV), hn::AndNot(keepV, c)) : c;
      hn::ScatterIndex(hn::BitCast(di, v), di, base, index);
    }
  }
  for (; i < n; ++i) efb[at[i]] = (efb[at[i]] & keep) | ((colors[i] | 255u) & ~keep);
}

// The 24-bit depths of one vector of pixels from their weights l0..l2.
template <class DD>
HWY_INLINE hn::Vec<hn::Rebind<s32, DD>> DepthVector(DD dd, hn::Vec<DD> l0, hn::Vec<DD> l1, hn::Vec<DD> l2, const f64* weights) {
  const hn::Rebind<s32, DD> di;
  const auto d0 = hn::Set(dd, weights[1]), d1 = hn::Set(dd, weights[2]), d2 = hn::Set(dd, weights[3]);
  // !(zf > 0) gives 0, zf >= 1 the greatest depth, else zf * 16777215 + 0.5 truncated.
  const auto zf = hn::Add(hn::Add(hn::Mul(l0, d0), hn::Mul(l1, d1)), hn::Mul(l2, d2));
  const auto scaled = hn::Add(hn::Mul(zf, hn::Set(dd, 16777215.0)), hn::Set(dd, 0.5));
  const auto held = hn::IfThenElse(zf >= hn::Set(dd, 1.0), hn::Set(dd, 16777215.0), hn::IfThenElseZero(zf > hn::Zero(dd), scaled));
  return hn::DemoteTo(di, held);
}

// The weights and depth of one vector of pixels from their edge values.
template <class DD>
HWY_INLINE void WeighVector(DD dd, hn::Vec<DD> e0, hn::Vec<DD> e1, hn::Vec<DD> e2, const f64* weights, bool depth, u32* HWY_RESTRICT z,
                            f32* HWY_RESTRICT f0, f32* HWY_RESTRICT f1, f32* HWY_RESTRICT f2) {
  const hn::Rebind<f32, DD> df;
  const hn::Rebind<s32, DD> di;
  const auto invArea = hn::Set(dd, weights[0]);
  const auto l0 = hn::Mul(e0, invArea), l1 = hn::Mul(e1, invArea), l2 = hn::Mul(e2, invArea);
  hn::StoreU(hn::DemoteTo(df, l0), df, f0);
  hn::StoreU(hn::DemoteTo(df, l1), df, f1);
  hn::StoreU(hn::DemoteTo(df, l2), df, f2);
  if (!depth) return;
  hn::StoreU(DepthVector(dd, l0, l1, l2, weights), di, reinterpret_cast<s32*>(z));
}

void WeighLanes(const f64* HWY_RESTRICT e0, const f64* HWY_RESTRICT e1, const f64* HWY_RESTRICT e2, u32 n, const f64* weights,
                bool depth, u32* HWY_RESTRICT z, f32* HWY_RESTRICT f0, f32* HWY_RESTRICT f1, f32* HWY_RESTRICT f2) {
  const hn::ScalableTag<f64> dd;
  const size_t lanes = hn::Lanes(dd);
  for (u32 i = 0; i < n; i += static_cast<u32>(lanes))
    WeighVector(dd, hn::LoadU(dd, e0 + i), hn::LoadU(dd, e1 + i), hn::LoadU(dd, e2 + i), weights, depth, z + i, f0 + i, f1 + i, f2 + i);
}

// A row run's edge values start + k * step, weighed as they are made.
void RampWeighLanes(const f64* start, const f64* step, u32 n, u32 first, const f64* weights, bool depth, u32* HWY_RESTRICT z,
                    f32* HWY_RESTRICT f0, f32* HWY_RESTRICT f1, f32* HWY_RESTRICT f2, u32* HWY_RESTRICT at) {
  const hn::ScalableTag<f64> dd;
  const hn::Rebind<u32, decltype(dd)> du32;
  const size_t lanes = hn::Lanes(dd);
  const auto s0 = hn::Set(dd, start[0]), s1 = hn::Set(dd, start[1]), s2 = hn::Set(dd, start[2]);
  const auto d0 = hn::Set(dd, step[0]), d1 = hn::Set(dd, step[1]), d2 = hn::Set(dd, step[2]);
  const auto iota = hn::Iota(dd, 0.0);
  const auto iotaU = hn::Iota(du32, 0u);
  for (u32 i = 0; i < n; i += static_cast<u32>(lanes)) {
    const auto k = hn::Add(iota, hn::Set(dd, static_cast<f64>(i)));
    WeighVector(dd, hn::Add(s0, hn::Mul(k, d0)), hn::Add(s1, hn::Mul(k, d1)), hn::Add(s2, hn::Mul(k, d2)), weights, depth, z + i, f0 + i,
                f1 + i, f2 + i);
    hn::StoreU(hn::Add(iotaU, hn::Set(du32, first + i)), du32, at + i);
  }
}

// A row run's depths, from its edge values as RampWeighLanes makes them, tested against the
// buffer's and written where they pass.
template <class Passes, class PassesOne>
void DepthRun(Passes passes, PassesOne passesOne, const f64* start, const f64* step, u32 n, const f64* weights,
              u32* HWY_RESTRICT row) {
  const hn::ScalableTag<f64> dd;
  const hn::Rebind<u32, decltype(dd)> du;
  const size_t lanes = hn::Lanes(dd);
  const auto s0 = hn::Set(dd, start[0]), s1 = hn::Set(dd, start[1]), s2 = hn::Set(dd, start[2]);
  const auto d0 = hn::Set(dd, step[0]), d1 = hn::Set(dd, step[1]), d2 = hn::Set(dd, step[2]);
  const auto invArea = hn::Set(dd, weights[0]);
  const auto iota = hn::Iota(dd, 0.0);
  for (u32 i = 0; i < n; i += static_cast<u32>(lanes)) {
    const auto k = hn::Add(iota, hn::Set(dd, static_cast<f64>(i)));
    const auto l0 = hn::Mul(hn::Add(s0, hn::Mul(k, d0)), invArea), l1 = hn::Mul(hn::Add(s1, hn::Mul(k, d1)), invArea),
               l2 = hn::Mul(hn::Add(s2, hn::Mul(k, d2)), invArea);
    const auto z = hn::BitCast(du, DepthVector(dd, l0, l1, l2, weights));
    u32* p = row + i;
    if (i + lanes <= n) {
      const auto old = hn::LoadU(du, p);
      hn::StoreU(hn::IfThenElse(passes(z, old), z, old), du, p);
    } else {
      u32 depths[kMaxLanes];
      hn::StoreU(z, du, depths);
      for (u32 j = 0; i + j < n; ++j)
        if (passesOne(depths[j], p[j])) p[j] = depths[j];
    }
  }
}

// Runs run(passes, passesOne) with the tests of func (a GXCompare other than never; always passes).
template <class Run>
HWY_INLINE auto WithCompare(u32 func, Run&& run) {
  switch (func) {
    case GX_LESS: return run([](auto a, auto b) { return hn::Lt(a, b); }, [](u32 a, u32 b) { return a < b; });
    case GX_EQUAL: return run([](auto a, auto b) { return hn::Eq(a, b); }, [](u32 a, u32 b) { return a == b; });
    case GX_LEQUAL: return run([](auto a, auto b) { return hn::Not(hn::Lt(b, a)); }, [](u32 a, u32 b) { return a <= b; });
    case GX_GREATER: return run([](auto a, auto b) { return hn::Lt(b, a); }, [](u32 a, u32 b) { return a > b; });
    case GX_NEQUAL: return run([](auto a, auto b) { return hn::Not(hn::Eq(a, b)); }, [](u32 a, u32 b) { return a != b; });
    case GX_GEQUAL: return run([](auto a, auto b) { return hn::Not(hn::Lt(a, b)); }, [](u32 a, u32 b) { return a >= b; });
    default: return run([](auto a, auto) { return hn::Eq(a, a); }, [](u32, u32) { return true; });
  }
}

void DepthRunLanes(u32 func, const f64* start, const f64* step, u32 n, const f64* weights, u32* HWY_RESTRICT row) {
  WithCompare(func, [&](auto passes, auto passesOne) { DepthRun(passes, passesOne, start, step, n, weights, row); });
}

// passes: the test of two vectors of depths (the pixel's, the buffer's), giving the mask of
// passing lanes; passesOne the same of two values.
template <class Passes, class PassesOne>
u32 DepthLanes(Passes passes, PassesOne passesOne, bool update, u32 n, u32* HWY_RESTRICT depthBuf, u32* HWY_RESTRICT at,
               u32* HWY_RESTRICT z, f32* HWY_RESTRICT f0, f32* HWY_RESTRICT f1, f32* HWY_RESTRICT f2, u32* HWY_RESTRICT out) {
  const DU du;
  const DI di;
  const DF df;
  const size_t lanes = hn::Lanes(du);
  s32* base = reinterpret_cast<s32*>(depthBuf);
  u32 kept = 0, i = 0;
  // The pixels are all different, so a scatter of the chosen depths (the old one where the test
  // fails) writes each pixel once; each compacting store writes at or before the vector just read.
  for (; i + lanes <= n; i += static_cast<u32>(lanes)) {
    const auto index = hn::LoadU(du, at + i);
    const auto depth = hn::LoadU(du, z + i);
    // A row's run of pixels is one load and store; pixels from two rows are gathered and scattered.
    const bool run = at[i + lanes - 1] - at[i] == lanes - 1;
    const auto old = run ? hn::LoadU(du, depthBuf + at[i]) : hn::BitCast(du, hn::GatherIndex(di, base, hn::BitCast(di, index)));
    const auto pass = passes(depth, old);
    if (update) {
      const auto chosen = hn::IfThenElse(pass, depth, old);
      if (run) hn::StoreU(chosen, du, depthBuf + at[i]);
      else hn::ScatterIndex(hn::BitCast(di, chosen), di, base, hn::BitCast(di, index));
    }
    if (f0) {
      const auto passF = hn::RebindMask(df, pass);
      hn::CompressStore(hn::LoadU(df, f0 + i), passF, df, f0 + kept);
      hn::CompressStore(hn::LoadU(df, f1 + i), passF, df, f1 + kept);
      hn::CompressStore(hn::LoadU(df, f2 + i), passF, df, f2 + kept);
    }
    if (out) hn::CompressStore(hn::LoadU(du, out + i), pass, du, out + kept);
    hn::CompressStore(depth, pass, du, z + kept);
    kept += static_cast<u32>(hn::CompressStore(index, pass, du, at + kept));
  }
  for (; i < n; ++i) {
    const u32 a = at[i], depth = z[i];
    if (!passesOne(depth, depthBuf[a])) continue;
    if (update) depthBuf[a] = depth;
    if (f0) f0[kept] = f0[i], f1[kept] = f1[i], f2[kept] = f2[i];
    if (out) out[kept] = out[i];
    at[kept] = a, z[kept] = depth;
    ++kept;
  }
  return kept;
}

// func: any compare but never, which is the caller's.
u32 DepthTestLanes(u32 func, bool update, u32 n, u32* HWY_RESTRICT depthBuf, u32* HWY_RESTRICT at, u32* HWY_RESTRICT z,
                   f32* HWY_RESTRICT f0, f32* HWY_RESTRICT f1, f32* HWY_RESTRICT f2, u32* HWY_RESTRICT out) {
  return WithCompare(
      func, [&](auto passes, auto passesOne) { return DepthLanes(passes, passesOne, update, n, depthBuf, at, z, f0, f1, f2, out); });
}

}  // namespace HWY_NAMESPACE
}  // namespace gxfused
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace gxfused {
HWY_EXPORT(ShadeLanes);
HWY_EXPORT(WeighLanes);
HWY_EXPORT(RunLanes);
HWY_EXPORT(BlendLanes);
HWY_EXPORT(RampWeighLanes);
HWY_EXPORT(DepthRunLanes);
HWY_EXPORT(PutLanes);
HWY_EXPORT(DepthTestLanes);

u32 depthTest(u32 func, bool update, u32 n, u32* depthBuf, u32* at, u32* z, f32* f0, f32* f1, f32* f2, u32* out) {
  if (func == GX_NEVER) return 0;
  return HWY_DYNAMIC_DISPATCH(DepthTestLanes)(func, update, n, depthBuf, at, z, f0, f1, f2, out);
}

void put(const u32* colors, const u32* at, u32 n, u32* efb, u32 keep) { HWY_DYNAMIC_DISPATCH(PutLanes)(colors, at, n, efb, keep); }

void depthRun(u32 func, const f64 start[3], const f64 step[3], u32 n, const f64 weights[4], u32* row) {
  if (func == GX_NEVER) return;
  HWY_DYNAMIC_DISPATCH(DepthRunLanes)(func, start, step, n, weights, row);
}

void rampWeigh(const f64 start[3], const f64 step[3], u32 n, u32 first, const f64 weights[4], bool depth, u32* z, f32* f0, f32* f1,
               f32* f2, u32* at) {
  HWY_DYNAMIC_DISPATCH(RampWeighLanes)(start, step, n, first, weights, depth, z, f0, f1, f2, at);
}

void weigh(const f64* e0, const f64* e1, const f64* e2, u32 n, const f64 weights[4], bool depth, u32* z, f32* f0, f32* f1,
           f32* f2) {
  HWY_DYNAMIC_DISPATCH(WeighLanes)(e0, e1, e2, n, weights, depth, z, f0, f1, f2);
}

void run(const Program& p, const Corners& c, const f32* f0, const f32* f1, const f32* f2, u32 n, u32* out) {
  HWY_DYNAMIC_DISPATCH(RunLanes)(p, c, f0, f1, f2, n, out);
}

void blendOver(const u32* colors, const u32* at, u32 n, u32* efb, u32 keep) {
  HWY_DYNAMIC_DISPATCH(BlendLanes)(colors, at, n, efb, keep);
}

void shade(const Shading& s, const f32* f0, const f32* f1, const f32* f2, const u32* at, u32 n, u32* out) {
  HWY_DYNAMIC_DISPATCH(ShadeLanes)(s, f0, f1, f2, at, n, out);
}

namespace {

// The bias, scale and clamp of combine() on a constant.
s32 finish(s32 v, const Op& op) {
  v += op.bias;
  switch (op.scale) {
    case 1: v *= 2; break;
    case 2: v *= 4; break;
    case 3: v >>= 1; break;
    default: break;
  }
  return op.clamp ? std::clamp(v, 0, 255) : std::clamp(v, -1024, 1023);
}

// combine() of constant inputs.
s32 combineOne(s32 a, s32 b, s32 c, s32 d, const Op& op) {
  a &= 255, b &= 255, c &= 255;
  const s32 c1 = c + (c >> 7);
  const s32 lerp = (a * (256 - c1) + b * c1 + 128) >> 8;
  return finish(op.sub ? d - lerp : d + lerp, op);
}

// Works the stages out on values: each a constant, or one the lanes hold (a channel component,
// a texel component, a combine's result) with the range it is known to lie in. Then drops what
// nothing reads and gives the rest slots of the file.
class Compiler {
 public:
  explicit Compiler(Program& p) : m_p(p) {}

  bool run() {
    for (u32 i = 0; i < 8; ++i) m_chan[i] = var(0, 255);
    for (u32 r = 0; r < 4; ++r)
      for (u32 k = 0; k < 4; ++k) m_reg[4 * r + k] = constant(m_p.regs[r][k]);
    const s32 zero = constant(0), one = constant(255), half = constant(128);
    for (u32 n = 0; n < m_p.stages; ++n) {
      const ProgramStage& s = m_p.stage[n];
      s32 texel[4] = {zero, zero, zero, zero};
      if (s.texture >= 0) {
        if (m_ops == kMaxPending) return false;
        Pending& q = m_pending[m_ops++];
        q = Pending{};
        q.op.kind = code::Op::kSample;
        q.op.texture = static_cast<u8>(s.texture);
        q.op.coord = static_cast<s8>(s.coord);
        for (u32 c = 0; c < 4; ++c) texel[c] = q.out[c] = var(0, 255);
      }
      s32 in[file::kSize];
      std::copy(m_reg, m_reg + 16, in);
      for (u32 k = 0; k < 4; ++k) {
        in[file::kTex + k] = texel[s.texSwap[k]];
        in[file::kRas + k] = s.chan >= 0 ? m_chan[4 * s.chan + s.rasSwap[k]] : zero;
        in[file::kKonst + k] = constant(s.konst[k]);
      }
      in[file::kZero] = zero, in[file::kOne] = one, in[file::kHalf] = half;
      s32 result[4];
      for (u32 k = 0; k < 3; ++k)
        result[k] = combine(in[s.colorIn[k][0]], in[s.colorIn[k][1]], in[s.colorIn[k][2]], in[s.colorIn[k][3]], s.colorOp);
      result[3] = combine(in[s.alphaIn[0]], in[s.alphaIn[1]], in[s.alphaIn[2]], in[s.alphaIn[3]], s.alphaOp);
      if (m_failed) return false;
      for (u32 k = 0; k < 3; ++k) m_reg[4 * s.colorOp.out + k] = result[k];
      m_reg[4 * s.alphaOp.out + 3] = result[3];
    }
    s32 out[4];
    for (u32 k = 0; k < 3; ++k) out[k] = m_reg[4 * m_p.lastOut + k];
    out[3] = m_reg[4 * m_p.lastAlphaOut + 3];
    return emit(out);
  }

 private:
  static constexpr u32 kMaxValues = 16 * 16 + 64, kMaxPending = code::kMaxOps;
  struct Value {
    bool konst;
    s32 k;       // the constant
    s32 lo, hi;  // the range
  };
  // A combine or fetch on values: a, b, c, d, dst, out value numbers (-1: none).
  struct Pending {
    code::Op op;
    s32 a = -1, b = -1, c = -1, d = -1, dst = -1;
    s32 out[4] = {-1, -1, -1, -1};
  };
  // A value as a lerp input reads it (its low byte).
  struct View {
    s32 id;
    bool konst, mask;
    s32 k, lo, hi;
  };

  s32 add(const Value& v) {
    if (m_values == kMaxValues) {
      m_failed = true;
      return 0;
    }
    m_value[m_values] = v;
    return static_cast<s32>(m_values++);
  }
  s32 constant(s32 k) { return add(Value{true, k, k, k}); }
  s32 var(s32 lo, s32 hi) { return lo == hi ? constant(lo) : add(Value{false, 0, lo, hi}); }

  View view(s32 id) const {
    const Value& v = m_value[id];
    if (v.konst) return View{id, true, false, v.k & 255, v.k & 255, v.k & 255};
    const bool inByte = v.lo >= 0 && v.hi <= 255;  // then & 255 changes nothing
    return View{id, false, !inByte, 0, inByte ? v.lo : 0, inByte ? v.hi : 255};
  }

  // d +/- lerp(a, b, c), biased, scaled and clamped: a constant, a value already held, or a new
  // one made by the cheapest exact form.
  s32 combine(s32 ia, s32 ib, s32 ic, s32 id, const Op& op) {
    if (m_failed) return 0;
    const View a = view(ia), b = view(ib), c = view(ic);
    const Value d = m_value[id];
    if (a.konst && b.konst && c.konst && d.konst) return constant(combineOne(a.k, b.k, c.k, d.k, op));
    // The lerp: a constant (lk), one input passed (pass), or the mix.
    enum class Lerp { kConst, kPass, kMix } lerp = Lerp::kMix;
    s32 lk = 0;
    View pass{};
    const s32 c1 = c.k + (c.k >> 7);
    auto passed = [&](const View& x) {
      if (x.konst) lerp = Lerp::kConst, lk = x.k;
      else lerp = Lerp::kPass, pass = x;
    };
    // a (256 - c1) + b c1 = 256 a + (b - a) c1, and (256 x + 128) >> 8 = x for x in 0..255.
    if (c.konst && c1 == 0) passed(a);
    else if (c.konst && c1 == 256) passed(b);
    else if (a.konst ? (b.konst && a.k == b.k) : (!b.konst && a.id == b.id)) passed(a);
    else if (a.konst && b.konst && c.konst) lerp = Lerp::kConst, lk = (a.k * (256 - c1) + b.k * c1 + 128) >> 8;
    // The mix weighs a and b by (256 - c1) / 256 and c1 / 256 and rounds: it lies between them.
    const s32 llo = lerp == Lerp::kConst ? lk : lerp == Lerp::kPass ? pass.lo : std::min(a.lo, b.lo);
    const s32 lhi = lerp == Lerp::kConst ? lk : lerp == Lerp::kPass ? pass.hi : std::max(a.hi, b.hi);
    const bool hasD = !d.konst, hasL = lerp != Lerp::kConst;
    s32 imm = op.bias + (d.konst ? d.k : 0) + (hasL ? 0 : op.sub ? -lk : lk);
    s32 lo = (hasD ? d.lo : 0) + imm, hi = (hasD ? d.hi : 0) + imm;
    if (hasL) {
      if (op.sub) lo -= lhi, hi -= llo;
      else lo += llo, hi += lhi;
    }
    switch (op.scale) {
      case 1: lo *= 2, hi *= 2; break;
      case 2: lo *= 4, hi *= 4; break;
      case 3: lo >>= 1, hi >>= 1; break;
      default: break;
    }
    const s32 low = op.clamp ? 0 : -1024, high = op.clamp ? 255 : 1023;
    const bool clamp = lo < low || hi > high;
    lo = std::clamp(lo, low, high), hi = std::clamp(hi, low, high);
    if (lo == hi) return constant(lo);  // every input gives the same result
    if (!clamp && !op.scale && imm == 0) {
      if (!hasL) return id;  // d as it is
      if (lerp == Lerp::kPass && !hasD && !op.sub && !pass.mask) return pass.id;
    }
    if (m_ops == kMaxPending) {
      m_failed = true;
      return 0;
    }
    Pending& q = m_pending[m_ops++];
    q = Pending{};
    code::Op& o = q.op;
    using O = code::Op;
    o.kind = lerp == Lerp::kConst ? O::kAdd : lerp == Lerp::kPass ? O::kPass : O::kMix;
    u32 flags = 0;
    if (hasD) flags |= O::kHasD, q.d = id;
    if (op.sub) flags |= O::kSub;
    if (lerp == Lerp::kPass) {
      q.a = pass.id;
      if (pass.mask) flags |= O::kMaskA;
    } else if (lerp == Lerp::kMix) {
      if (a.konst) flags |= O::kConstA, o.ka = a.k;
      else q.a = a.id, flags |= a.mask ? O::kMaskA : 0;
      if (b.konst) flags |= O::kConstB, o.kb = b.k;
      else q.b = b.id, flags |= b.mask ? O::kMaskB : 0;
      if (c.konst) flags |= O::kConstC, o.kc = c1;
      else q.c = c.id, flags |= c.mask ? O::kMaskC : 0;
    }
    o.flags = static_cast<u8>(flags);
    o.imm = imm;
    o.scale = static_cast<u8>(op.scale);
    o.clamp = !clamp ? O::kNoClamp : op.clamp ? O::kToByte : O::kToWide;
    q.dst = var(lo, hi);
    return q.dst;
  }

  // Keeps what the result reads, gives each value a slot from its making to its last reading,
  // and writes the code.
  bool emit(const s32* out) {
    if (m_failed) return false;
    bool live[kMaxValues] = {};
    for (u32 k = 0; k < 4; ++k) live[out[k]] = true;
    bool kept[kMaxPending] = {};
    for (u32 i = m_ops; i-- > 0;) {
      const Pending& q = m_pending[i];
      if (q.op.kind == code::Op::kSample) {
        kept[i] = live[q.out[0]] || live[q.out[1]] || live[q.out[2]] || live[q.out[3]];
        continue;
      }
      if (!live[q.dst]) continue;
      kept[i] = true;
      for (const s32 r : {q.a, q.b, q.c, q.d})
        if (r >= 0) live[r] = true;
    }
    // The op after which each value is read no more (the end for the result's).
    u32 last[kMaxValues] = {};
    for (u32 i = 0; i < m_ops; ++i)
      if (kept[i])
        for (const s32 r : {m_pending[i].a, m_pending[i].b, m_pending[i].c, m_pending[i].d})
          if (r >= 0) last[r] = i;
    for (u32 k = 0; k < 4; ++k) last[out[k]] = m_ops;
    u8 slot[kMaxValues];
    u8 free[code::kSlots];
    u32 freeCount = code::kSlots;
    for (u32 k = 0; k < code::kSlots; ++k) free[k] = static_cast<u8>(code::kSlots - 1 - k);
    auto take = [&](s32 value) {
      if (freeCount == 0) return false;
      slot[value] = free[--freeCount];
      return true;
    };
    Code& code = m_p.code;
    code.channels = 0;
    m_p.chanMask = 0;
    for (u32 i = 0; i < 8; ++i) {
      if (!live[m_chan[i]]) continue;
      if (!take(m_chan[i])) return false;
      code.channel[code.channels++] = code::Channel{static_cast<u8>(i / 4), static_cast<u8>(i % 4), slot[m_chan[i]]};
      m_p.chanMask |= 1u << (i / 4);
    }
    code.ops = 0;
    m_p.coordMask = 0;
    for (u32 i = 0; i < m_ops; ++i) {
      if (!kept[i]) continue;
      const Pending& q = m_pending[i];
      code::Op o = q.op;
      // Inputs read for the last time give their slots back first: an op reads all its inputs
      // before it writes.
      const s32 reads[4] = {q.a, q.b, q.c, q.d};
      for (u32 j = 0; j < 4; ++j) {
        const s32 r = reads[j];
        if (r < 0 || last[r] != i || std::find(reads, reads + j, r) != reads + j) continue;
        free[freeCount++] = slot[r];
      }
      if (o.kind == code::Op::kSample) {
        for (u32 c = 0; c < 4; ++c) {
          o.out[c] = code::Op::kNone;
          if (!live[q.out[c]]) continue;
          if (!take(q.out[c])) return false;
          o.out[c] = slot[q.out[c]];
        }
        if (o.coord >= 0) m_p.coordMask |= 1u << o.coord;
      } else {
        if (!take(q.dst)) return false;
        o.dst = slot[q.dst];
        o.a = q.a >= 0 ? slot[q.a] : 0, o.b = q.b >= 0 ? slot[q.b] : 0;
        o.c = q.c >= 0 ? slot[q.c] : 0, o.d = q.d >= 0 ? slot[q.d] : 0;
      }
      code.op[code.ops++] = o;
    }
    for (u32 k = 0; k < 4; ++k) {
      const Value& v = m_value[out[k]];
      code.out[k] = v.konst ? code::Output{true, std::clamp(v.k, 0, 255), false}
                            : code::Output{false, slot[out[k]], v.lo < 0 || v.hi > 255};
    }
    code.norm = code.channels > 0 || m_p.coordMask != 0;
    return true;
  }

  Program& m_p;
  Value m_value[kMaxValues];
  u32 m_values = 0;
  Pending m_pending[kMaxPending];
  u32 m_ops = 0;
  bool m_failed = false;
  s32 m_chan[8];  // channel c's component k: 4 c + k
  s32 m_reg[16];  // what each register holds
};

}  // namespace

bool compile(Program& p) { return Compiler(p).run(); }
}  // namespace gxfused
#endif
