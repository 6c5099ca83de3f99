// The fused pixel loop's shading for the widest instruction set the CPU has (chosen at run
// time). Every float operation is the scalar loop's own, in its order (the host layer is built
// without contraction into fused multiply-adds), so each lane gets that loop's bits.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/gx/gxFused.cpp"
#include <cstring>
#include <type_traits>

#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "platform/gx/gxFused.h"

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

// The texel (red << 24 | ... | alpha) at coordinates (cs, ct), as gxtex::sampleDecoded gives it.
HWY_INLINE I SampleLanes(const Texture& tex, const F& cs, const F& ct) {
  const DF df;
  const DI di;
  const DU du;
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
  const I one8 = hn::Set(di, 256), round = hn::Set(di, 32768);
  const I gx = hn::Sub(one8, fx), gy = hn::Sub(one8, fy);
  const I x0 = WrapLanes(x, tex.width, tex.wrapS), x1 = WrapLanes(hn::Add(x, hn::Set(di, 1)), tex.width, tex.wrapS);
  const I y0 = WrapLanes(y, tex.height, tex.wrapT), y1 = WrapLanes(hn::Add(y, hn::Set(di, 1)), tex.height, tex.wrapT);
  const I c00 = fetch(x0, y0), c10 = fetch(x1, y0), c01 = fetch(x0, y1), c11 = fetch(x1, y1);
  auto channel = [&](auto shift) {
    constexpr int kShift = decltype(shift)::value;
    auto at = [&](const I& w) { return hn::And(hn::BitCast(di, hn::ShiftRight<kShift>(hn::BitCast(du, w))), byte); };
    const I top = hn::Add(hn::Mul(at(c00), gx), hn::Mul(at(c10), fx));
    const I bottom = hn::Add(hn::Mul(at(c01), gx), hn::Mul(at(c11), fx));
    return hn::ShiftLeft<kShift>(hn::ShiftRight<16>(hn::Add(hn::Add(hn::Mul(top, gy), hn::Mul(bottom, fy)), round)));
  };
  return hn::Or(hn::Or(channel(std::integral_constant<int, 24>{}), channel(std::integral_constant<int, 16>{})),
                hn::Or(channel(std::integral_constant<int, 8>{}), channel(std::integral_constant<int, 0>{})));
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

// combine(): d +/- lerp(a, b, c), biased, scaled and clamped.
HWY_INLINE I Combine(const I& a0, const I& b0, const I& c0, const I& d, const Op& op) {
  const DI di;
  const I byte = hn::Set(di, 255);
  const I a = hn::And(a0, byte), b = hn::And(b0, byte), c = hn::And(c0, byte);
  const I c1 = hn::Add(c, hn::ShiftRight<7>(c));
  const I lerp = hn::ShiftRight<8>(hn::Add(hn::Add(hn::Mul(a, hn::Sub(hn::Set(di, 256), c1)), hn::Mul(b, c1)), hn::Set(di, 128)));
  I v = op.sub ? hn::Sub(d, lerp) : hn::Add(d, lerp);
  if (op.bias) v = hn::Add(v, hn::Set(di, op.bias));
  switch (op.scale) {
    case 1: v = hn::ShiftLeft<1>(v); break;
    case 2: v = hn::ShiftLeft<2>(v); break;
    case 3: v = hn::ShiftRight<1>(v); break;  // towards minus infinity, as the scalar halving rounds
    default: break;
  }
  return op.clamp ? hn::Min(hn::Max(v, hn::Zero(di)), byte) : hn::Min(hn::Max(v, hn::Set(di, -1024)), hn::Set(di, 1023));
}

void RunLanes(const Program& p, const Corners& v, const f32* HWY_RESTRICT f0, const f32* HWY_RESTRICT f1, const f32* HWY_RESTRICT f2, u32 n,
              u32* HWY_RESTRICT out) {
  const DF df;
  const DI di;
  const DU du;
  const size_t lanes = hn::Lanes(df);
  const I byte = hn::Set(di, 255);
  for (u32 i = 0; i < n; i += static_cast<u32>(lanes)) {
    const F p0 = hn::LoadU(df, f0 + i), p1 = hn::LoadU(df, f1 + i), p2 = hn::LoadU(df, f2 + i);
    const F norm = Norm(p0, p1, p2, v.invW);
    I chan[2][4];
    for (u32 c = 0; c < 2; ++c)
      for (u32 k = 0; k < 4; ++k)
        chan[c][k] = !(p.chanMask & (1u << c)) ? hn::Zero(di)
                     : v.flat[c]               ? hn::Set(di, v.flatRas[c][k])
                                               : ToByte(hn::Mul(Interpolate(p0, p1, p2, v.color[c][k]), norm));
    // Only the coordinates some stage samples with are worked out (and read).
    F cs[8], ct[8];
    for (u32 c = 0; c < 8; ++c)
      if (p.coordMask & (1u << c)) CoordLanes(p0, p1, p2, norm, v.coord[c], cs[c], ct[c]);
    I f[file::kSize];
    for (u32 r = 0; r < 4; ++r)
      for (u32 k = 0; k < 4; ++k) f[4 * r + k] = hn::Set(di, p.regs[r][k]);
    f[file::kZero] = hn::Zero(di), f[file::kOne] = byte, f[file::kHalf] = hn::Set(di, 128);
    for (u32 st = 0; st < p.stages; ++st) {
      const ProgramStage& s = p.stage[st];
      I texel[4] = {hn::Zero(di), hn::Zero(di), hn::Zero(di), hn::Zero(di)};
      if (s.texture >= 0) {
        const F zero = hn::Zero(df);
        Unpack(SampleLanes(p.textures[s.texture], s.coord >= 0 ? cs[s.coord] : zero, s.coord >= 0 ? ct[s.coord] : zero), texel);
      }
      for (u32 k = 0; k < 4; ++k) {
        f[file::kTex + k] = texel[s.texSwap[k]];
        f[file::kRas + k] = s.chan >= 0 ? chan[s.chan][s.rasSwap[k]] : hn::Zero(di);
        f[file::kKonst + k] = hn::Set(di, s.konst[k]);
      }
      I result[4];
      for (u32 k = 0; k < 3; ++k)
        result[k] = Combine(f[s.colorIn[k][0]], f[s.colorIn[k][1]], f[s.colorIn[k][2]], f[s.colorIn[k][3]], s.colorOp);
      result[3] = Combine(f[s.alphaIn[0]], f[s.alphaIn[1]], f[s.alphaIn[2]], f[s.alphaIn[3]], s.alphaOp);
      for (u32 k = 0; k < 3; ++k) f[4 * s.colorOp.out + k] = result[k];
      f[4 * s.alphaOp.out + 3] = result[3];
    }
    I color[4];
    for (u32 k = 0; k < 3; ++k) color[k] = hn::Min(hn::Max(f[4 * p.lastOut + k], hn::Zero(di)), byte);
    color[3] = hn::Min(hn::Max(f[4 * p.lastAlphaOut + 3], hn::Zero(di)), byte);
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
    const I old = hn::GatherIndex(di, base, index);
    const I sa = hn::And(c, byte), da = hn::Sub(byte, sa);
    auto channel = [&](auto shift) {
      constexpr int kShift = decltype(shift)::value;
      auto at8 = [&](const I& w) { return hn::And(hn::BitCast(di, hn::ShiftRight<kShift>(hn::BitCast(du, w))), byte); };
      const I x = hn::Add(hn::Add(hn::Mul(at8(c), sa), hn::Mul(at8(old), da)), round);
      return hn::ShiftLeft<kShift>(hn::ShiftRight<8>(hn::Add(x, hn::ShiftRight<8>(x))));
    };
    const I packed = hn::Or(hn::Or(channel(std::integral_constant<int, 24>{}), channel(std::integral_constant<int, 16>{})),
                            hn::Or(channel(std::integral_constant<int, 8>{}), byte));
    hn::ScatterIndex(hn::Or(hn::And(old, keepV), hn::AndNot(keepV, packed)), di, base, index);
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

void WeighLanes(const f64* HWY_RESTRICT e0, const f64* HWY_RESTRICT e1, const f64* HWY_RESTRICT e2, u32 n, const f64* weights,
                bool depth, u32* HWY_RESTRICT z, f32* HWY_RESTRICT f0, f32* HWY_RESTRICT f1, f32* HWY_RESTRICT f2) {
  const hn::ScalableTag<f64> dd;
  const hn::Rebind<f32, decltype(dd)> df;
  const hn::Rebind<s32, decltype(dd)> di;
  const size_t lanes = hn::Lanes(dd);
  const auto invArea = hn::Set(dd, weights[0]);
  const auto d0 = hn::Set(dd, weights[1]), d1 = hn::Set(dd, weights[2]), d2 = hn::Set(dd, weights[3]);
  const auto zero = hn::Zero(dd), one = hn::Set(dd, 1.0);
  for (u32 i = 0; i < n; i += static_cast<u32>(lanes)) {
    const auto l0 = hn::Mul(hn::LoadU(dd, e0 + i), invArea), l1 = hn::Mul(hn::LoadU(dd, e1 + i), invArea),
               l2 = hn::Mul(hn::LoadU(dd, e2 + i), invArea);
    hn::StoreU(hn::DemoteTo(df, l0), df, f0 + i);
    hn::StoreU(hn::DemoteTo(df, l1), df, f1 + i);
    hn::StoreU(hn::DemoteTo(df, l2), df, f2 + i);
    if (!depth) continue;
    // !(zf > 0) gives 0, zf >= 1 the greatest depth, else zf * 16777215 + 0.5 truncated.
    const auto zf = hn::Add(hn::Add(hn::Mul(l0, d0), hn::Mul(l1, d1)), hn::Mul(l2, d2));
    const auto scaled = hn::Add(hn::Mul(zf, hn::Set(dd, 16777215.0)), hn::Set(dd, 0.5));
    const auto held = hn::IfThenElse(zf >= one, hn::Set(dd, 16777215.0), hn::IfThenElseZero(zf > zero, scaled));
    hn::StoreU(hn::DemoteTo(di, held), di, reinterpret_cast<s32*>(z + i));
  }
}

void RampLanes(const f64* start, const f64* step, u32 n, u32 first, f64* HWY_RESTRICT e0, f64* HWY_RESTRICT e1,
               f64* HWY_RESTRICT e2, u32* HWY_RESTRICT at) {
  const hn::ScalableTag<f64> dd;
  const hn::Rebind<u32, decltype(dd)> du32;
  const size_t lanes = hn::Lanes(dd);
  const auto s0 = hn::Set(dd, start[0]), s1 = hn::Set(dd, start[1]), s2 = hn::Set(dd, start[2]);
  const auto d0 = hn::Set(dd, step[0]), d1 = hn::Set(dd, step[1]), d2 = hn::Set(dd, step[2]);
  const auto iota = hn::Iota(dd, 0.0);
  const auto iotaU = hn::Iota(du32, 0u);
  for (u32 i = 0; i < n; i += static_cast<u32>(lanes)) {
    const auto k = hn::Add(iota, hn::Set(dd, static_cast<f64>(i)));
    hn::StoreU(hn::Add(s0, hn::Mul(k, d0)), dd, e0 + i);
    hn::StoreU(hn::Add(s1, hn::Mul(k, d1)), dd, e1 + i);
    hn::StoreU(hn::Add(s2, hn::Mul(k, d2)), dd, e2 + i);
    hn::StoreU(hn::Add(iotaU, hn::Set(du32, first + i)), du32, at + i);
  }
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
HWY_EXPORT(RampLanes);
HWY_EXPORT(PutLanes);

void put(const u32* colors, const u32* at, u32 n, u32* efb, u32 keep) { HWY_DYNAMIC_DISPATCH(PutLanes)(colors, at, n, efb, keep); }

void ramp(const f64 start[3], const f64 step[3], u32 n, u32 first, f64* e0, f64* e1, f64* e2, u32* at) {
  HWY_DYNAMIC_DISPATCH(RampLanes)(start, step, n, first, e0, e1, e2, at);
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
}  // namespace gxfused
#endif
