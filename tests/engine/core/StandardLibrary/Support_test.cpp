// Masks, functors, lists and singletons.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/StandardLibrary/ktFunctor.h"
#include "engine/core/StandardLibrary/ktLinkedList.h"
#include "engine/core/StandardLibrary/ktLiteList.h"
#include "engine/core/StandardLibrary/ktMask.h"
#include "engine/core/StandardLibrary/ktMemFuncHandler.h"
#include "engine/core/StandardLibrary/ktPair.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

namespace {

TEST(ktPrimitiveMask, AnyBitOrAllBits) {
  struct Case {
    u32 flags;
    bool any;
    bool all;
  };
  const Case cases[] = {{0x0, false, false}, {0x1, true, false}, {0x2, true, false}, {0x3, true, true}, {0x7, true, true}};
  for (const Case& c : cases) {
    ktPrimitiveMask<u32> mask(c.flags);
    EXPECT_EQ(mask.testFlag(0x3), c.any) << c.flags;
    EXPECT_EQ(mask.testMultiple(0x3), c.all) << c.flags;
  }
  ktPrimitiveMask<u32> mask;
  EXPECT_EQ(static_cast<u32>(mask), 0u);
  mask.setFlag(0x5);
  mask.setFlag(0x2, true);
  mask.setFlag(0x4, false);
  EXPECT_EQ(static_cast<u32>(mask), 0x3u);
  mask.clearFlag(0x1);
  EXPECT_EQ(static_cast<u32>(mask), 0x2u);
  ktPrimitiveMask<u32> copy(mask);
  copy = ktPrimitiveMask<u32>(0x10);
  EXPECT_EQ(static_cast<u32>(copy), 0x10u);
}

TEST(ktMask, WordByWord) {
  ktMask<u32, 4> a;
  EXPECT_TRUE(a.allDisabled());
  a.setBit(0);
  a.setBit(100);
  ktMask<u32, 4> b;
  b.setBit(100);
  b.setBit(127);
  b.setBit(128);  // outside: ignored
  EXPECT_EQ(b[3], 0x80000010u);
  EXPECT_TRUE((a & b).testBit(100));
  EXPECT_FALSE((a & b).testBit(0));
  EXPECT_TRUE((a | b).testBit(127));
  EXPECT_FALSE((a ^ b).testBit(100));
  EXPECT_TRUE((a ^ b).testBit(0));
  b.clearBit(100);
  b.clearBit(127);
  EXPECT_TRUE(b.allDisabled());
  EXPECT_FALSE(a.allDisabled());
}

struct Counter {
  int total = 0;
  int add(int by) { return total += by; }
  void bump() { ++total; }
};

typedef ktFunctorImpl<int, int> tAdd;
typedef ktMemFuncHandler<Counter, int (Counter::*)(int), tAdd> tAddHandler;

TEST(ktFunctor, EmptyFunctorsDoNothing) {
  ktFunctor<int, int> empty;
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(empty(5), 0);
  ktFunctor<void> nothing;
  nothing();
  ktFunctor<int, int> copy(empty);
  EXPECT_TRUE(copy.isEmpty());
}

TEST(ktFunctor, CopiesCloneTheImplementationInItsHeap) {
  kABCHeap* heap = kMemorySystem::createHeap("FunctorHeap", false, false);
  Counter counter;
  {
    ktFunctor<int, int> f(new (*heap) tAddHandler(&counter, &Counter::add));
    EXPECT_EQ(f(2), 2);
    ktFunctor<int, int> g(f);
    EXPECT_NE(g.getImpl(), f.getImpl());
    EXPECT_EQ(&kMemorySystem::whatHeap(g.getImpl()), heap);
    EXPECT_EQ(g(3), 5);
    ktFunctor<int, int> h;
    h = g;
    h = h;
    EXPECT_EQ(h(1), 6);
    typedef ktFunctorImpl<void> tBump;
    ktFunctor<void> bump(new (*heap) ktMemFuncHandler<Counter, void (Counter::*)(), tBump>(&counter, &Counter::bump));
    bump();
    EXPECT_EQ(counter.total, 7);
  }
  EXPECT_EQ(heap->getAllocationBytes(), 0);  // every implementation deleted
}

TEST(ktLinkedList, NodesAndSentinelLiveInTheListsHeap) {
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  const s32 base = heap.getAllocationBytes();
  {
    ktLinkedList<int> list;
    EXPECT_GT(heap.getAllocationBytes(), base);  // the sentinel
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.begin(), list.end());
    list.addTail(2);
    list.addTail(3);
    list.addHead(1);
    std::vector<int> values;
    for (int v : list) values.push_back(v);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.popHead(), 1);
    EXPECT_EQ(list.getCount(), 2);
    ktLinkedList<int>::iterator next = list.remove(list.begin());
    EXPECT_EQ(*next, 3);
    list.addTail(4);
  }
  EXPECT_EQ(heap.getAllocationBytes(), base);
}

struct Node {
  explicit Node(int v) : value(v) {}
  int value;
  ktLiteLink<Node> m_tList;
};
typedef ktLiteList<Node, &Node::m_tList> tNodeList;

std::vector<int> valuesOf(const tNodeList& list) {
  std::vector<int> values;
  for (Node& n : list) values.push_back(n.value);
  return values;
}

TEST(ktLiteList, IntrusiveLinks) {
  Node a(1), b(2), c(3);
  tNodeList list;
  EXPECT_TRUE(list.isEmpty());
  list.addHead(&c);
  list.addHead(&b);
  list.addHead(&a);
  EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 2, 3}));
  tNodeList::remove(&b);
  EXPECT_FALSE(b.m_tList.isLinked());
  EXPECT_EQ(b.m_tList.m_pNext, nullptr);
  EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 3}));
  tNodeList::remove(&b);  // not linked: nothing
  list.remove(&a);        // the head
  EXPECT_EQ(list.getHead(), &c);
  list.addHead(&c);  // already linked: moved, not doubled
  EXPECT_EQ(valuesOf(list), (std::vector<int>{3}));
  list.remove(&c);
  EXPECT_TRUE(list.isEmpty());
}

struct Service : ktSingleton<Service> {
  int value = 3;
};

TEST(ktSingleton, CreatedAndDestroyedByTheOwner) {
  EXPECT_FALSE(Service::created());
  EXPECT_EQ(Service::get(), nullptr);
  Service::set(new Service);
  EXPECT_TRUE(Service::created());
  EXPECT_EQ(Service::get()->value, 3);
  Service::destroy();
  EXPECT_EQ(Service::get(), nullptr);
}

TEST(ktPair, HoldsTwoValues) {
  ktPair<int, float> p(1, 2.5f);
  EXPECT_EQ(p.m_first, 1);
  EXPECT_EQ(p.m_second, 2.5f);
}

}  // namespace
