#include "kit/system/NiTLiveList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Item {
  Item* prev = nullptr;
  Item* next = nullptr;
};
using List = NiTLiveList<Item>;

std::vector<Item*> walk(Item* head) {
  std::vector<Item*> out;
  for (Item* i = head; i; i = i->next) out.push_back(i);
  return out;
}

// Removing from the middle, the tail and the head keeps both directions and both ends right.
TEST(NiTLiveList, AppendsAtTheTailAndRemovesFromAnywhere) {
  Item a, b, c, d;
  Item* head = nullptr;
  Item* tail = nullptr;
  for (Item* i : {&a, &b, &c, &d}) List::Append(i, &Item::prev, &Item::next, head, tail);
  EXPECT_EQ(walk(head), (std::vector<Item*>{&a, &b, &c, &d}));
  List::Remove(&b, &Item::prev, &Item::next, head, tail);
  EXPECT_EQ(walk(head), (std::vector<Item*>{&a, &c, &d}));
  EXPECT_EQ(c.prev, &a);
  List::Remove(&d, &Item::prev, &Item::next, head, tail);
  EXPECT_EQ(tail, &c);
  List::Remove(&a, &Item::prev, &Item::next, head, tail);
  EXPECT_EQ(head, &c);
  EXPECT_EQ(c.prev, nullptr);
  List::Remove(&c, &Item::prev, &Item::next, head, tail);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(tail, nullptr);
}

}  // namespace
