// The fused pixel loop's shading for the widest instruction set the CPU has (chosen at run
// time). Every float operation is the scalar loop's own, in its order (the host layer is built
// without contraction into fused multiply-adds), so each lane gets that loop's bits.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/gx/gxFused.cpp"
#include <type_traits>

#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "platform/gx/gxFused.h"

HWY_BEFORE_NAMESPACE();
namespace gxfused {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void ShadeLanes(const Shading& s, const f32* HWY_RESTRICT f0, const f32* HWY_RESTRICT f1, const f32* HWY_RESTRICT f2, u32 n,
                u32* HWY_RESTRICT out) {
  const hn::ScalableTag<f32> df;
  const hn::RebindToSigned<decltype(df)> di;
  const hn::RebindToUnsigned<decltype(df)> du;
  using F = hn::Vec<decltype(df)>;
  using I = hn::Vec<decltype(di)>;
  const size_t lanes = hn::Lanes(df);
  const F zero = hn::Zero(df), one = hn::Set(df, 1.0f), half = hn::Set(df, 0.5f);
  const F iw0 = hn::Set(df, s.invW[0]), iw1 = hn::Set(df, s.invW[1]), iw2 = hn::Set(df, s.invW[2]);
  const I byte = hn::Set(di, 255);
  // (p0 * a[0] + p1 * a[1]) + p2 * a[2], as the scalar sums go.
  auto interpolate = [&](const F& p0, const F& p1, const F& p2, const f32* a) {
    return hn::Add(hn::Add(hn::Mul(p0, hn::Set(df, a[0])), hn::Mul(p1, hn::Set(df, a[1]))), hn::Mul(p2, hn::Set(df, a[2])));
  };
  // FloatToInt<u8>(v + 0.5f): no number and anything at or under zero give 0, 255 and over 255.
  auto toByte = [&](const F& v) {
    const F t = hn::Add(v, half);
    const F held = hn::Min(hn::IfThenElseZero(t > zero, t), hn::Set(df, 255.0f));
    return hn::ConvertTo(di, held);
  };
  // gxtex::fixed8: floor(v * 256) held to +/-1e9, no number giving the lower bound.
  auto fixed8 = [&](const F& v) {
    const F scaled = hn::Mul(v, hn::Set(df, 256.0f));
    const F low = hn::Set(df, -1.0e9f), high = hn::Set(df, 1.0e9f);
    const F held = hn::IfThenElse(scaled > low, hn::IfThenElse(scaled > high, high, scaled), low);
    const I i = hn::ConvertTo(di, held);
    return hn::Add(i, hn::VecFromMask(di, hn::RebindMask(di, hn::ConvertTo(df, i) > held)));
  };
  const Texture& tex = s.tex;
  const I width = hn::Set(di, static_cast<s32>(tex.width));
  auto wrap = [&](const I& v, u32 size, Wrap mode) {
    if (mode == Wrap::kRepeat) return hn::And(v, hn::Set(di, static_cast<s32>(size - 1)));
    return hn::Min(hn::Max(v, hn::Zero(di)), hn::Set(di, static_cast<s32>(size - 1)));
  };
  auto fetch = [&](const I& x, const I& y) { return hn::GatherIndex(di, reinterpret_cast<const s32*>(tex.texels), hn::Add(hn::Mul(y, width), x)); };
  const F texWidth = hn::Set(df, static_cast<f32>(tex.width)), texHeight = hn::Set(df, static_cast<f32>(tex.height));

  for (u32 i = 0; i < n; i += static_cast<u32>(lanes)) {
    const F p0 = hn::LoadU(df, f0 + i), p1 = hn::LoadU(df, f1 + i), p2 = hn::LoadU(df, f2 + i);
    const F sum = hn::Add(hn::Add(hn::Mul(p0, iw0), hn::Mul(p1, iw1)), hn::Mul(p2, iw2));
    const F norm = hn::IfThenElseZero(sum > zero, hn::Div(one, sum));
    I ras[4];
    for (u32 k = 0; k < 4; ++k) {
      if (s.flat) ras[k] = hn::Set(di, s.flatRas[k]);
      else if (s.useColor) ras[k] = toByte(hn::Mul(interpolate(p0, p1, p2, s.color[k]), norm));
      else ras[k] = hn::Zero(di);
    }
    I texel[4] = {hn::Zero(di), hn::Zero(di), hn::Zero(di), hn::Zero(di)};
    if (s.readsTex) {
      F cs = zero, ct = zero;
      if (s.useCoord) {
        const F q = hn::Mul(interpolate(p0, p1, p2, s.coord[2]), norm);
        const F invQ = hn::IfThenElseZero(q != zero, hn::Div(one, q));
        cs = hn::Mul(hn::Mul(interpolate(p0, p1, p2, s.coord[0]), norm), invQ);
        ct = hn::Mul(hn::Mul(interpolate(p0, p1, p2, s.coord[1]), norm), invQ);
      }
      I c;
      if (!tex.linear) {
        const I x = wrap(hn::ShiftRight<8>(fixed8(hn::Mul(cs, texWidth))), tex.width, tex.wrapS);
        const I y = wrap(hn::ShiftRight<8>(fixed8(hn::Mul(ct, texHeight))), tex.height, tex.wrapT);
        c = fetch(x, y);
      } else {
        const I u = fixed8(hn::Sub(hn::Mul(cs, texWidth), half)), v = fixed8(hn::Sub(hn::Mul(ct, texHeight), half));
        const I x = hn::ShiftRight<8>(u), y = hn::ShiftRight<8>(v);
        const I fx = hn::And(u, byte), fy = hn::And(v, byte);
        const I one8 = hn::Set(di, 256), round = hn::Set(di, 32768);
        const I gx = hn::Sub(one8, fx), gy = hn::Sub(one8, fy);
        const I x0 = wrap(x, tex.width, tex.wrapS), x1 = wrap(hn::Add(x, hn::Set(di, 1)), tex.width, tex.wrapS);
        const I y0 = wrap(y, tex.height, tex.wrapT), y1 = wrap(hn::Add(y, hn::Set(di, 1)), tex.height, tex.wrapT);
        const I c00 = fetch(x0, y0), c10 = fetch(x1, y0), c01 = fetch(x0, y1), c11 = fetch(x1, y1);
        auto channel = [&](auto shift) {
          constexpr int kShift = decltype(shift)::value;
          auto at = [&](const I& w) { return hn::And(hn::BitCast(di, hn::ShiftRight<kShift>(hn::BitCast(du, w))), byte); };
          const I top = hn::Add(hn::Mul(at(c00), gx), hn::Mul(at(c10), fx));
          const I bottom = hn::Add(hn::Mul(at(c01), gx), hn::Mul(at(c11), fx));
          return hn::ShiftLeft<kShift>(hn::ShiftRight<16>(hn::Add(hn::Add(hn::Mul(top, gy), hn::Mul(bottom, fy)), round)));
        };
        c = hn::Or(hn::Or(channel(std::integral_constant<int, 24>{}), channel(std::integral_constant<int, 16>{})),
                   hn::Or(channel(std::integral_constant<int, 8>{}), channel(std::integral_constant<int, 0>{})));
      }
      texel[0] = hn::BitCast(di, hn::ShiftRight<24>(hn::BitCast(du, c)));
      texel[1] = hn::And(hn::ShiftRight<16>(c), byte);
      texel[2] = hn::And(hn::ShiftRight<8>(c), byte);
      texel[3] = hn::And(c, byte);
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
    const I packed = hn::Or(hn::Or(hn::ShiftLeft<24>(color[0]), hn::ShiftLeft<16>(color[1])),
                            hn::Or(hn::ShiftLeft<8>(color[2]), color[3]));
    hn::StoreU(hn::BitCast(du, packed), du, out + i);
  }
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

}  // namespace HWY_NAMESPACE
}  // namespace gxfused
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace gxfused {
HWY_EXPORT(ShadeLanes);
HWY_EXPORT(WeighLanes);

void weigh(const f64* e0, const f64* e1, const f64* e2, u32 n, const f64 weights[4], bool depth, u32* z, f32* f0, f32* f1,
           f32* f2) {
  HWY_DYNAMIC_DISPATCH(WeighLanes)(e0, e1, e2, n, weights, depth, z, f0, f1, f2);
}

void shade(const Shading& s, const f32* f0, const f32* f1, const f32* f2, u32 n, u32* out) {
  HWY_DYNAMIC_DISPATCH(ShadeLanes)(s, f0, f1, f2, n, out);
}
}  // namespace gxfused
#endif
