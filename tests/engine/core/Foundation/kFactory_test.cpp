#include <gtest/gtest.h>

#include "engine/core/Foundation/kFactory.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

namespace {

int g_created = 0;

class FactoryBase {
  K_DECLARE_ROOT_FACTORY(FactoryBase)
public:
  FactoryBase() { ++g_created; }
  virtual ~FactoryBase() = default;
  virtual int kind() const { return 0; }
};

class FactoryMiddle : public FactoryBase {
  K_DECLARE_FACTORY(FactoryMiddle, FactoryBase)
public:
  int kind() const override { return 1; }
};

class FactoryLeaf : public FactoryMiddle {
  K_DECLARE_FACTORY(FactoryLeaf, FactoryMiddle)
public:
  int kind() const override { return 2; }
};

class FactoryOther : public FactoryBase {
  K_DECLARE_FACTORY(FactoryOther, FactoryBase)
public:
  int kind() const override { return 3; }
};

K_IMPLEMENT_REGISTER_FACTORY(FactoryBase)
K_IMPLEMENT_REGISTER_FACTORY(FactoryMiddle)
K_IMPLEMENT_REGISTER_FACTORY(FactoryLeaf)

int g_calls = 0;
void* firstCreator(kABCHeap& heap) {
  ++g_calls;
  return kFactoryInstantiate<FactoryOther>(heap);
}
void* secondCreator(kABCHeap&) {
  ++g_calls;
  return nullptr;
}

int kindOf(kFactory& factory, const char* name) {
  FactoryBase* object = static_cast<FactoryBase*>(factory.create(kToken(name), kMemorySystem::getDefaultHeap()));
  if (object == nullptr) return -1;
  const int kind = object->kind();
  object->~FactoryBase();
  kMemorySystem::free(object);
  return kind;
}

class FactoryTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    registerFactory_FactoryBase();
    registerFactory_FactoryMiddle();
    registerFactory_FactoryLeaf();
  }
};

}  // namespace

TEST_F(FactoryTest, DerivedClassesAreCreatableThroughEveryBase) {
  struct Case {
    kFactory& factory;
    const char* name;
    int kind;
  };
  const Case cases[] = {
      {FactoryBase::getFactory(), "FactoryBase", 0},   {FactoryBase::getFactory(), "FactoryMiddle", 1},
      {FactoryBase::getFactory(), "FactoryLeaf", 2},   {FactoryMiddle::getFactory(), "FactoryMiddle", 1},
      {FactoryMiddle::getFactory(), "FactoryLeaf", 2}, {FactoryLeaf::getFactory(), "FactoryLeaf", 2},
      // A derived factory cannot create its bases.
      {FactoryMiddle::getFactory(), "FactoryBase", -1}, {FactoryLeaf::getFactory(), "FactoryMiddle", -1},
      {FactoryLeaf::getFactory(), "FactoryBase", -1},
      // Names are case-sensitive tokens.
      {FactoryBase::getFactory(), "factoryleaf", -1},   {FactoryBase::getFactory(), "FactoryUnknown", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(kindOf(c.factory, c.name), c.kind) << c.name;
  EXPECT_EQ(FactoryLeaf::getFactory().getParent(), &FactoryMiddle::getFactory());
  EXPECT_EQ(FactoryBase::getFactory().getParent(), nullptr);
}

TEST_F(FactoryTest, FirstRegistrationWins) {
  kFactory& factory = FactoryOther::getFactory();
  factory.reg(kToken("FactoryOtherName"), &firstCreator);
  factory.reg(kToken("FactoryOtherName"), &secondCreator);
  factory.reg(kToken("FactoryNullName"), nullptr);
  g_calls = 0;
  EXPECT_EQ(kindOf(factory, "FactoryOtherName"), 3);
  EXPECT_EQ(kindOf(FactoryBase::getFactory(), "FactoryOtherName"), 3);
  EXPECT_EQ(g_calls, 2);
  EXPECT_EQ(kindOf(factory, "FactoryNullName"), -1);
  // Registering a built-in name again keeps the original creator.
  FactoryBase::getFactory().reg(kToken("FactoryLeaf"), &secondCreator);
  g_calls = 0;
  EXPECT_EQ(kindOf(FactoryBase::getFactory(), "FactoryLeaf"), 2);
  EXPECT_EQ(g_calls, 0);
}

TEST_F(FactoryTest, EmptyOrUnknownNamesCallNothing) {
  g_calls = 0;
  const int before = g_created;
  EXPECT_EQ(FactoryBase::getFactory().create(kToken(), kMemorySystem::getDefaultHeap()), nullptr);
  EXPECT_EQ(FactoryBase::getFactory().create(kToken("NeverRegistered"), kMemorySystem::getDefaultHeap()), nullptr);
  EXPECT_EQ(g_calls, 0);
  EXPECT_EQ(g_created, before);
}

TEST_F(FactoryTest, ObjectsComeFromTheGivenHeap) {
  kABCHeap* heap = kMemorySystem::createHeap("kFactory_test", true, false);
  ASSERT_NE(heap, nullptr);
  const s32 before = heap->getAllocationBytes();
  void* object = FactoryBase::getFactory().create(kToken("FactoryLeaf"), *heap);
  ASSERT_NE(object, nullptr);
  EXPECT_GT(heap->getAllocationBytes(), before);
  static_cast<FactoryBase*>(object)->~FactoryBase();
  kMemorySystem::free(object);
  EXPECT_EQ(heap->getAllocationBytes(), before);
}
