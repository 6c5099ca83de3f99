// Every container header compiles on its own and instantiates.
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/kEmptyType.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/core/StandardLibrary/ktBuffer.h"
#include "engine/core/StandardLibrary/ktFixedArray.h"
#include "engine/core/StandardLibrary/ktFunctor.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/StandardLibrary/ktLinkedList.h"
#include "engine/core/StandardLibrary/ktLiteList.h"
#include "engine/core/StandardLibrary/ktMask.h"
#include "engine/core/StandardLibrary/ktMemFuncHandler.h"
#include "engine/core/StandardLibrary/ktPair.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/StandardLibrary/ktSmallAllocator.h"

#include <gtest/gtest.h>

namespace {
struct Thing {
  ktLiteLink<Thing> m_tList;
  int value = 0;
};
struct Counter {
  int calls = 0;
  int bump(int by) { return calls += by; }
};
}  // namespace

TEST(ContainerHeaders, Instantiate) {
  ktArray<int> a;
  a.add(1);
  ktArrayMap<int, float> m;
  m.insert(3, 1.0f);
  ktHashMap<int, int, 1> h;
  h.insert(1, 2);
  ktHashMap<void*, kEmptyType> s;
  s.insert(&a, kEmptyType());
  ktBuffer<float> b;
  b.add(1.0f);
  ktFixedArray<int, 4> f{};
  f[0] = 1;
  ktLinkedList<int> l;
  l.addTail(1);
  ktLiteList<Thing, &Thing::m_tList> ll;
  Thing t;
  ll.addHead(&t);
  ll.remove(&t);
  ktMask<u32, 4> mk;
  ktPrimitiveMask<u32> pm(3);
  ktSmallAllocator<char, 24, 32, 2> sa;
  char* c = sa.alloc(5);
  sa.release(c, 5);
  Counter counter;
  typedef ktFunctorImpl<int, int> tImpl;
  ktFunctor<int, int> fn(new (kMemorySystem::getDefaultHeap())
                             ktMemFuncHandler<Counter, int (Counter::*)(int), tImpl>(&counter, &Counter::bump));
  ktFunctor<int, int> copy(fn);
  EXPECT_EQ(copy(2), 2);
  EXPECT_TRUE(mk.allDisabled());
  EXPECT_TRUE(pm.testMultiple(3));
  EXPECT_EQ(m.getCount(), 1);
  EXPECT_EQ(h.getCount(), 1);
}
