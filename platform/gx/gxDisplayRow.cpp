// One line of the display copy in SIMD lanes, for the widest instruction set the CPU has
// (chosen at run time): each lane takes a pixel pair, read as its two pixels' separate
// vectors, and writes the pair's four bytes as one word.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/gx/gxDisplayRow.cpp"
#include <bit>

#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "platform/gx/gxInternal.h"

#ifndef QV_GX_DISPLAY_ROW_ONCE
#define QV_GX_DISPLAY_ROW_ONCE
namespace gxhost {
namespace {
// One pair: a luma per pixel and the pair's rounded mean colour differences. The studio-range
// sums never leave 16..240, so nothing is clamped.
[[gnu::always_inline]] inline void encodePair(u32 a, u32 b, u8* out) {
  const s32 ra = a >> 24, ga = (a >> 16) & 255, ba = (a >> 8) & 255;
  const s32 rb = b >> 24, gb = (b >> 16) & 255, bb = (b >> 8) & 255;
  const s32 ua = 128 + ((-38 * ra - 74 * ga + 112 * ba + 128) >> 8);
  const s32 ub = 128 + ((-38 * rb - 74 * gb + 112 * bb + 128) >> 8);
  const s32 va = 128 + ((112 * ra - 94 * ga - 18 * ba + 128) >> 8);
  const s32 vb = 128 + ((112 * rb - 94 * gb - 18 * bb + 128) >> 8);
  out[0] = static_cast<u8>(16 + ((66 * ra + 129 * ga + 25 * ba + 128) >> 8));
  out[1] = static_cast<u8>((ua + ub + 1) >> 1);
  out[2] = static_cast<u8>(16 + ((66 * rb + 129 * gb + 25 * bb + 128) >> 8));
  out[3] = static_cast<u8>((va + vb + 1) >> 1);
}
}  // namespace
}  // namespace gxhost
#endif

HWY_BEFORE_NAMESPACE();
namespace gxhost {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The pairs a whole vector holds; returns how many pixels were done.
u32 EncodeDisplayPairs(const u32* HWY_RESTRICT in, u32 width, u8* HWY_RESTRICT out) {
  const hn::ScalableTag<s32> d;
  const hn::RebindToUnsigned<decltype(d)> du;
  const size_t n = hn::Lanes(d);
  const auto byte = hn::Set(d, 255), round = hn::Set(d, 128);
  u32 x = 0;
  for (; x + 2 * n <= width; x += static_cast<u32>(2 * n)) {
    hn::Vec<decltype(du)> ua, ub;
    hn::LoadInterleaved2(du, in + x, ua, ub);
    const auto a = hn::BitCast(d, ua), b = hn::BitCast(d, ub);
    const auto ra = hn::BitCast(d, hn::ShiftRight<24>(ua)), rb = hn::BitCast(d, hn::ShiftRight<24>(ub));
    const auto ga = hn::And(hn::ShiftRight<16>(a), byte), gb = hn::And(hn::ShiftRight<16>(b), byte);
    const auto ba = hn::And(hn::ShiftRight<8>(a), byte), bb = hn::And(hn::ShiftRight<8>(b), byte);
    auto weigh = [&](auto r, auto g, auto bl, s32 kr, s32 kg, s32 kb) {
      return hn::ShiftRight<8>(hn::Add(hn::Add(hn::Mul(r, hn::Set(d, kr)), hn::Mul(g, hn::Set(d, kg))),
                                       hn::Add(hn::Mul(bl, hn::Set(d, kb)), round)));
    };
    const auto ya = weigh(ra, ga, ba, 66, 129, 25), yb = weigh(rb, gb, bb, 66, 129, 25);
    const auto cbSum = hn::Add(weigh(ra, ga, ba, -38, -74, 112), weigh(rb, gb, bb, -38, -74, 112));
    const auto crSum = hn::Add(weigh(ra, ga, ba, 112, -94, -18), weigh(rb, gb, bb, 112, -94, -18));
    // (128 + p + 128 + q + 1) >> 1 == 128 + ((p + q + 1) >> 1), the shift arithmetic.
    const auto one = hn::Set(d, 1), mid = hn::Set(d, 128), low = hn::Set(d, 16);
    const auto cb = hn::Add(mid, hn::ShiftRight<1>(hn::Add(cbSum, one)));
    const auto cr = hn::Add(mid, hn::ShiftRight<1>(hn::Add(crSum, one)));
    const auto word = hn::Or(hn::Or(hn::Add(ya, low), hn::ShiftLeft<8>(cb)),
                             hn::Or(hn::ShiftLeft<16>(hn::Add(yb, low)), hn::ShiftLeft<24>(cr)));
    hn::StoreU(hn::BitCast(du, word), du, reinterpret_cast<u32*>(out + 2 * x));
  }
  return x;
}

}  // namespace HWY_NAMESPACE
}  // namespace gxhost
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace gxhost {
HWY_EXPORT(EncodeDisplayPairs);

void encodeDisplayRow(const u32* in, u32 width, u8* out) {
  // The lanes write each pair's bytes as one little-endian word.
  u32 x = 0;
  if constexpr (std::endian::native == std::endian::little) x = HWY_DYNAMIC_DISPATCH(EncodeDisplayPairs)(in, width, out);
  for (; x < width; x += 2) encodePair(in[x], in[x + 1], out + 2 * x);
}
}  // namespace gxhost
#endif
