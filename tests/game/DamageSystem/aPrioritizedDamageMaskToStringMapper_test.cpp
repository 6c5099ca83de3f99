#include "game/DamageSystem/aPrioritizedDamageMaskToStringMapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

typedef aPrioritizedDamageMaskToStringMapper tMapper;

ktArray<kToken> elements(std::initializer_list<const char*> texts) {
  ktArray<kToken> list;
  for (const char* t : texts) list.add(kToken(t));
  return list;
}

aDamageMask maskOf(std::initializer_list<const char*> names) {
  aDamageMask mask;
  for (const char* n : names) mask += kToken(n);
  return mask;
}

const char* const FORM =
    "Failed to parse - each item must take the form \"[PRIORITY, ITEM, DAMAGE MASK 1, ... DAMAGE MASK N ]\"";

TEST(DamageMaskMapper, PicksTheQualifyingEntryOfHighestPriority) {
  tMapper withDefault;
  kString error;
  ASSERT_TRUE(withDefault.initialise(elements({"0.8, B, MapX, MapY", "0.3, A, MapX"}), kToken("D"), error)) << error.str();
  tMapper plain;
  ASSERT_TRUE(plain.initialise(elements({"0.3, A, MapX", "0.8, B, MapX,MapY"}), tMapper::NO_STRING, error));
  struct {
    std::vector<const char*> mask;
    const char* withDefault;
    const char* plain;
  } const cases[] = {
      {{"MapX"}, "A", "A"},
      {{"MapX", "MapY"}, "B", "B"},
      {{"MapX", "MapY", "MapZ"}, "B", "B"},
      {{"MapY"}, "D", "NO STRING MATCHES MASK"},
      {{}, "D", "NO STRING MATCHES MASK"},
  };
  for (const auto& c : cases) {
    aDamageMask mask;
    for (const char* n : c.mask) mask += kToken(n);
    EXPECT_STREQ(withDefault.getString(mask).str(), c.withDefault) << mask.toMask();
    EXPECT_STREQ(plain.getString(mask).str(), c.plain) << mask.toMask();
  }
  // Sorted by priority, the default first.
  ASSERT_EQ(withDefault.getEntries().getCount(), 3);
  EXPECT_EQ(withDefault.getEntries()[0].priority, tMapper::PRIORITY_DEFAULT);
  EXPECT_EQ(withDefault.getEntries()[2].item, kToken("B"));
}

TEST(DamageMaskMapper, ElementsReadOrFailWithTheirMessage) {
  struct {
    std::vector<const char*> elements;
    const char* message;  // empty: accepted
    s32 entries;
  } const cases[] = {
      {{"1.0, Top, MapX", "0.0, Bottom, MapX"}, "", 2},
      {{"0.5f, Eff, MapX"}, "", 1},
      {{"0.5, A, MapX", "0.5, B, MapY"}, "Failure to parse due to a repeated priority", 1},
      {{"1.01, A, MapX"}, "Failure to parse because a priority is outside the 0 to 1 scale", 0},
      {{"-0.5, A, MapX"}, "Failure to parse because a priority is outside the 0 to 1 scale", 0},
      {{"0.5, A"}, FORM, 0},
      {{"0.5, A,"}, FORM, 0},
      {{"0.5, A, , "}, FORM, 0},
      {{"A, 0.5, MapX"}, FORM, 0},
      {{"0.5 A, MapX"}, FORM, 0},
      {{"0.2, A, MapX", "0.5"}, FORM, 1},
  };
  for (const auto& c : cases) {
    ktArray<kToken> list;
    for (const char* e : c.elements) list.add(kToken(e));
    tMapper mapper;
    kString error;
    const bool ok = mapper.initialise(list, tMapper::NO_STRING, error);
    EXPECT_EQ(ok, c.message[0] == '\0') << c.elements[0];
    EXPECT_STREQ(error.str(), c.message) << c.elements[0];
    EXPECT_EQ(mapper.getEntries().getCount(), c.entries) << c.elements[0];
  }
}

TEST(DamageMaskMapper, AStrayCommaSpendsNoBit) {
  const s32 before = aDamageMask::getTypeToMaskMap().getCount();
  tMapper mapper;
  kString error;
  ASSERT_TRUE(mapper.initialise(elements({"0.5, Hit, MapStray, , MapStray2"}), tMapper::NO_STRING, error)) << error.str();
  EXPECT_EQ(aDamageMask::getTypeToMaskMap().getCount(), before + 2);
  EXPECT_EQ(mapper.getEntries()[0].mask.toMask(), maskOf({"MapStray", "MapStray2"}).toMask());
}

TEST(DamageMaskMapper, InitialisingAgainAddsToTheEntries) {
  tMapper mapper;
  kString error;
  ASSERT_TRUE(mapper.initialise(elements({"0.4, First, MapX"}), tMapper::NO_STRING, error));
  ASSERT_TRUE(mapper.initialise(elements({"0.6, Second, MapX"}), tMapper::NO_STRING, error));
  EXPECT_EQ(mapper.getEntries().getCount(), 2);
  EXPECT_EQ(mapper.getString(maskOf({"MapX"})), kToken("Second"));
}

}  // namespace
