// The token-mask registry through mask classes of the test's own, each with a fresh table.
#include "engine/framework/WardlowCommon/ktTokenMask.h"

#include <gtest/gtest.h>

#include <string>

namespace {

template <int N>
class tFreshMask : public ktTokenMask<tFreshMask<N>> {
 public:
  tFreshMask() = default;
  explicit tFreshMask(u32 word) : ktTokenMask<tFreshMask<N>>(word) {}
};

std::string nameOf(int i) { return "Type" + std::to_string(i); }

TEST(TokenMask, BitsFollowFirstUseUpTo32AndThenNone) {
  typedef tFreshMask<1> M;
  for (int i = 0; i < 32; ++i) EXPECT_EQ(M::registerObjectType(kToken(nameOf(i).c_str())).toMask(), 1u << i) << i;
  testing::internal::CaptureStderr();
  EXPECT_EQ(M::getMaskFromToken(kToken("TheThirtyThird")).toMask(), 0u);
  EXPECT_EQ(M::getMaskFromToken(kToken("TheThirtyThird")).toMask(), 0u);
  const std::string log = testing::internal::GetCapturedStderr();
  // Said once, naming the type, however often the type is asked for.
  EXPECT_NE(log.find("\"TheThirtyThird\""), std::string::npos) << log;
  EXPECT_EQ(log.find("TheThirtyThird"), log.rfind("TheThirtyThird")) << log;
  EXPECT_EQ(M::getTypeToMaskMap().getCount(), 33);
  M mask;
  mask += kToken("TheThirtyThird");
  EXPECT_EQ(mask.toMask(), 0u);
}

TEST(TokenMask, BitOrderIsFirstUseWhileTheTableSortsByName) {
  typedef tFreshMask<2> M;
  EXPECT_EQ(M::getMaskFromToken(kToken("Bravo")).toMask(), 1u);
  EXPECT_EQ(M::getMaskFromToken(kToken("Alpha")).toMask(), 2u);
  EXPECT_EQ(M::getTypeToMaskMap()[0].key(), kToken("Alpha"));
  // A name registered twice keeps its bit and the table its size.
  EXPECT_EQ(M::registerObjectType(kToken("Bravo")).toMask(), 1u);
  EXPECT_EQ(M::getTypeToMaskMap().getCount(), 2);
  M mask;
  mask += kToken("Alpha");
  mask += kToken("Alpha");
  EXPECT_EQ(mask.toMask(), 2u);
}

TEST(TokenMask, IndexToNameFindsOnlyOwnedBits) {
  typedef tFreshMask<3> M;
  M::getMaskFromToken(kToken("Zulu"));
  M::getMaskFromToken(kToken("Echo"));
  struct {
    s32 index;
    bool found;
    const char* name;
  } const cases[] = {{0, true, "Zulu"}, {1, true, "Echo"}, {2, false, "unchanged"}, {-1, false, "unchanged"},
                     {31, false, "unchanged"}, {32, false, "unchanged"}};
  for (const auto& c : cases) {
    kToken name("unchanged");
    EXPECT_EQ(M::getTokenFromIndex(c.index, name), c.found) << c.index;
    EXPECT_EQ(name, kToken(c.name)) << c.index;
  }
}

TEST(TokenMask, TheSigned32BitFormRoundTripsEveryBit) {
  typedef tFreshMask<4> M;
  const u32 words[] = {0u, 1u, 0x80000000u, 0xFFFFFFFFu, 0x80000001u, 0x7FFFFFFFu};
  for (u32 word : words) {
    const M sent(word);
    M received(0x12345678u);
    received.setFlagsFromS32(sent.toS32());
    EXPECT_EQ(received.toMask(), word);
  }
  EXPECT_LT(M(0x80000000u).toS32(), 0);
}

TEST(TokenMask, EmptyingTheTableHandsOutBitsFromTheFirstAgain) {
  typedef tFreshMask<5> M;
  for (int i = 0; i < 32; ++i) M::registerObjectType(kToken(nameOf(i).c_str()));
  M::clearTypeToMaskMap();
  EXPECT_EQ(M::getTypeToMaskMap().getCount(), 0);
  kToken name;
  EXPECT_FALSE(M::getTokenFromIndex(0, name));
  // A name of the old table is new again, and a new name does not run out of bits.
  EXPECT_EQ(M::getMaskFromToken(kToken("Type7")).toMask(), 1u);
  EXPECT_EQ(M::getMaskFromToken(kToken("Fresh")).toMask(), 2u);
}

}  // namespace
