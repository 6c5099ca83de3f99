#include "engine/core/StandardLibrary/ktArrayMap.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(ktArrayMap, FirstInsertionWinsAndReplaceOverwrites) {
  ktArrayMap<s32, std::string_view> map;  // values relocatable as raw bytes
  EXPECT_EQ(map.find(3), map.end());  // empty map
  EXPECT_FALSE(map.exists(3));
  ktKeyPair<s32, std::string_view>* first = map.insert(3, "three");
  ASSERT_NE(first, nullptr);
  ktKeyPair<s32, std::string_view>* again = map.insert(3, "drei");
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->data(), "three");
  EXPECT_EQ(map.getCount(), 1);
  EXPECT_EQ(map.replace(3, "trois")->data(), "trois");
  EXPECT_EQ(map.replace(4, "four")->data(), "four");
  EXPECT_EQ(map.getCount(), 2);
}

TEST(ktArrayMap, KeysStaySortedAndBisectionFindsThem) {
  ktArrayMap<s32, s32> map;
  for (s32 key : {50, 10, 40, 20, 30, 60, 0}) map.insert(key, key * 2);
  ASSERT_EQ(map.getCount(), 7);
  for (s32 i = 0; i < 7; ++i) EXPECT_EQ(map[i].key(), i * 10);
  EXPECT_EQ(map.lowerBound(-5), 0);  // before every key
  EXPECT_EQ(map.lowerBound(0), 0);
  EXPECT_EQ(map.lowerBound(25), 3);
  EXPECT_EQ(map.lowerBound(99), 7);
  EXPECT_EQ(map.find(40)->data(), 80);
  EXPECT_EQ(map.find(45), map.end());
  EXPECT_TRUE(map.exists(60));
}

TEST(ktArrayMap, GetInsertsADefaultValue) {
  ktArrayMap<s32, s32> map;
  EXPECT_EQ(map.get(7), 0);
  map.get(7) = 70;
  EXPECT_EQ(map.get(7), 70);
  EXPECT_EQ(map.getCount(), 1);
}

TEST(ktArrayMap, RemoveReturnsThePositionBefore) {
  ktArrayMap<s32, s32> map;
  for (s32 key = 0; key < 5; ++key) map.insert(key, key);
  ktKeyPair<s32, s32>* before = map.remove(map.find(2));
  EXPECT_EQ(before->key(), 1);
  EXPECT_EQ(map.getCount(), 4);
  EXPECT_FALSE(map.exists(2));
  EXPECT_EQ(map.find(3)->data(), 3);
}

}  // namespace
