// One line of the display copy in SIMD lanes, for the widest instruction set the CPU has
// (chosen at run time): each 32-bit lane takes a pixel and makes its two output bytes, its
// luma and one of its pair's colour differences, with 16-bit multiply-adds. The RGBA8 texture
// copy's texel groups are split here too.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/gx/gxDisplayRow.cpp"
#include <bit>
#include <cstring>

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

// The pairs a whole vector holds; returns how many pixels were done. A sum of three weighted
// channels comes from two multiply-adds of 16-bit halves: (blue, red) with their weights, and
// (2, green), whose 2 carries the rounding and the offset (16 for luma, 128 for the colour
// differences: whole multiples of 256 added before the shift, so the floors are the same).
// A pair's four colour difference terms take two vectors: the first pixel's blue and the second's
// red in one, the first's red and the second's blue in the other; swapping the second's lanes
// and adding gives each pixel its output's half word, the pair's rounding already added.
u32 EncodeDisplayPairs(const u32* HWY_RESTRICT in, u32 width, u8* HWY_RESTRICT out, u8* HWY_RESTRICT kept) {
#if HWY_TARGET == HWY_SCALAR
  (void)in;
  (void)width;
  (void)out;
  (void)kept;
  return 0;  // a lane holds no pair
#else
  const hn::ScalableTag<s32> d;
  const hn::RebindToUnsigned<decltype(d)> du;
  const hn::Repartition<s16, decltype(d)> d16;
  const hn::Repartition<u16, decltype(d)> du16;
  const hn::Rebind<u16, decltype(d)> dn;  // a pixel's output half word
  const size_t n = hn::Lanes(d);
  // The weights of a 16-bit pair in one 32-bit lane, for the pair's first and second pixel.
  auto weights = [&](s32 low0, s32 high0, s32 low1, s32 high1) {
    const auto first = hn::Set(du, u32(u16(low0)) | u32(u16(high0)) << 16);
    const auto second = hn::Set(du, u32(u16(low1)) | u32(u16(high1)) << 16);
    return hn::BitCast(d16, hn::OddEven(second, first));
  };
  constexpr s32 kLuma = (128 + 16 * 256) / 2, kDiff = (128 + 128 * 256) / 2, kRound = 256 / 2;
  const auto yBr = weights(25, 66, 25, 66), yTg = weights(kLuma, 129, kLuma, 129);
  // Blue's difference in the first pixel, red's in the second, each with the pair's rounding.
  const auto aBr = weights(112, -38, -18, 112), aTg = weights(kDiff + kRound, -74, kDiff + kRound, -94);
  // Red's difference in the first pixel, blue's in the second.
  const auto bBr = weights(-18, 112, 112, -38), bTg = weights(kDiff, -94, kDiff, -74);
  const auto green = hn::Set(du, 0x00FF0000u), two = hn::Set(du, 2u);
  const auto chromaBits = hn::Set(d, 0xFF00);
  const auto zero = hn::Zero(d);
  auto sum = [&](auto br, auto tg, auto wBr, auto wTg) {
    auto odd = zero, odd2 = zero;
    const auto even = hn::ReorderWidenMulAccumulate(d, br, wBr, zero, odd);
    const auto even2 = hn::ReorderWidenMulAccumulate(d, tg, wTg, zero, odd2);
    return hn::ShiftRight<8>(hn::Add(hn::RearrangeToOddPlusEven(even, odd), hn::RearrangeToOddPlusEven(even2, odd2)));
  };
  // One pixel vector's output half words, in the low halves of its lanes.
  auto encode = [&](const u32* from) {
    const auto c = hn::LoadU(du, from);
    const auto br = hn::BitCast(d16, hn::ShiftRight<8>(hn::BitCast(du16, c)));
    const auto tg = hn::BitCast(d16, hn::Or(hn::And(c, green), two));
    const auto y = sum(br, tg, yBr, yTg);  // luma + 16
    const auto pair = hn::Add(sum(br, tg, aBr, aTg), hn::Reverse2(d, sum(br, tg, bBr, bTg)));
    return hn::BitCast(du16, hn::OrAnd(y, hn::ShiftLeft<7>(pair), chromaBits));  // the halved sum's byte
  };
  u32 x = 0;
  // Two vectors' half words make one whole vector to store.
  for (; x + 2 * n <= width; x += static_cast<u32>(2 * n)) {
    const auto words = hn::ConcatEven(du16, encode(in + x + n), encode(in + x));
    hn::StoreU(words, du16, reinterpret_cast<u16*>(out + 2 * x));
    hn::StoreU(words, du16, reinterpret_cast<u16*>(kept + 2 * x));
  }
  if (x + n <= width) {
    const auto words = hn::TruncateTo(dn, hn::BitCast(du, encode(in + x)));
    hn::StoreU(words, dn, reinterpret_cast<u16*>(out + 2 * x));
    hn::StoreU(words, dn, reinterpret_cast<u16*>(kept + 2 * x));
    x += static_cast<u32>(n);
  }
  return x;
#endif
}

// An RGBA8 texture copy's groups of four texels (a tile row): their alpha-red pairs and their
// green-blue pairs, eight bytes each, go 32 bytes apart in the tile. One byte shuffle a group.
u32 SplitRgba8Groups(const u32* HWY_RESTRICT in, u32 groups, u8* HWY_RESTRICT row) {
#if HWY_TARGET == HWY_SCALAR
  (void)in;
  (void)groups;
  (void)row;
  return 0;
#else
  const hn::Full128<u8> d;
  const hn::Half<decltype(d)> dh;
  // A pixel's bytes are alpha, blue, green, red.
  HWY_ALIGN static constexpr u8 kOrder[16] = {0, 3, 4, 7, 8, 11, 12, 15, 2, 1, 6, 5, 10, 9, 14, 13};
  const auto order = hn::Load(d, kOrder);
  for (u32 g = 0; g < groups; ++g) {
    const auto pairs = hn::TableLookupBytes(hn::LoadU(d, reinterpret_cast<const u8*>(in + 4 * g)), order);
    hn::StoreU(hn::LowerHalf(dh, pairs), dh, row + u64(g) * 64);
    hn::StoreU(hn::UpperHalf(dh, pairs), dh, row + u64(g) * 64 + 32);
  }
  return groups;
#endif
}

// The reverse, for decoding an RGBA8 map: a tile row's groups of four texels, their alpha-red
// pairs and green-blue pairs 32 bytes apart, into four words (red << 24 | ... | alpha) each,
// or'ed with set; the bits of keep are left as out held them.
u32 JoinRgba8Groups(const u8* HWY_RESTRICT row, u32 groups, u32* HWY_RESTRICT out, u32 set, u32 keep) {
#if HWY_TARGET == HWY_SCALAR
  (void)row;
  (void)groups;
  (void)out;
  (void)set;
  (void)keep;
  return 0;
#else
  const hn::Full128<u8> d;
  const hn::Half<decltype(d)> dh;
  // Alpha-red pairs in the low half, green-blue pairs in the high half; a word's bytes are
  // alpha, blue, green, red.
  HWY_ALIGN static constexpr u8 kOrder[16] = {0, 9, 8, 1, 2, 11, 10, 3, 4, 13, 12, 5, 6, 15, 14, 7};
  const auto order = hn::Load(d, kOrder);
  const hn::Full128<u32> dw;
  const auto setV = hn::Set(dw, set), keepV = hn::Set(dw, keep);
  for (u32 g = 0; g < groups; ++g) {
    const u8* tile = row + u64(g) * 64;
    const auto pairs = hn::Combine(d, hn::LoadU(dh, tile + 32), hn::LoadU(dh, tile));
    const auto words = hn::Or(hn::BitCast(dw, hn::TableLookupBytes(pairs, order)), setV);
    hn::StoreU(keep ? hn::Or(hn::And(hn::LoadU(dw, out + 4 * g), keepV), hn::AndNot(keepV, words)) : words, dw, out + 4 * g);
  }
  return groups;
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace gxhost
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace gxhost {
HWY_EXPORT(EncodeDisplayPairs);
HWY_EXPORT(SplitRgba8Groups);
HWY_EXPORT(JoinRgba8Groups);

u32 joinRgba8Groups(const u8* row, u32 groups, u32* out, u32 set, u32 keep) {
  if constexpr (std::endian::native != std::endian::little) return 0;
  return HWY_DYNAMIC_DISPATCH(JoinRgba8Groups)(row, groups, out, set, keep);
}

u32 splitRgba8Groups(const u32* in, u32 groups, u8* row) {
  if constexpr (std::endian::native != std::endian::little) return 0;
  return HWY_DYNAMIC_DISPATCH(SplitRgba8Groups)(in, groups, row);
}

void encodeDisplayRow(const u32* in, u32 width, u8* out, u8* kept) {
  // The lanes write each pixel's bytes as one little-endian half word.
  u32 x = 0;
  if constexpr (std::endian::native == std::endian::little)
    x = HWY_DYNAMIC_DISPATCH(EncodeDisplayPairs)(in, width, out, kept);
  for (; x < width; x += 2) {
    encodePair(in[x], in[x + 1], out + 2 * x);
    std::memcpy(kept + 2 * x, out + 2 * x, 4);
  }
}
}  // namespace gxhost
#endif
