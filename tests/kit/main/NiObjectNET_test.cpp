#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/main/NiObjectNET.h"
#include "tests/kit/NiTestAllocator.h"

namespace {

class NetNamed : public NiObjectNET {
  NiDeclareRTTI;

 public:
  NiObject* CreateClone(NiCloningProcess& process) override {
    NetNamed* clone = new (this, nullptr, 0) NetNamed;
    CopyMembers(clone, process);
    return clone;
  }
};
NiImplementRTTI(NetNamed, NiObjectNET);

// Counts its own destruction.
class NetCountedExtra : public NiExtraData {
  NiDeclareRTTI;

 public:
  explicit NetCountedExtra(int* deaths = nullptr) : m_piDeaths(deaths) {}
  ~NetCountedExtra() override {
    if (m_piDeaths) ++*m_piDeaths;
  }
  int* m_piDeaths;
};
NiImplementRTTI(NetCountedExtra, NiExtraData);

// A class name without the word the generated names are cut at.
class NetTag : public NiExtraData {
  NiDeclareRTTI;
};
NiImplementRTTI(NetTag, NiExtraData);

class NetController : public NiTimeController {
  NiDeclareRTTI;

 public:
  int m_iValue = 0;
  NiObject* CreateClone(NiCloningProcess& process) override {
    NetController* clone = new (this, nullptr, 0) NetController;
    NiObject::CopyMembers(clone, process);
    clone->m_iValue = m_iValue;
    return clone;
  }
};
NiImplementRTTI(NetController, NiTimeController);

NiExtraData* Named(const char* name) {
  NiExtraData* extra = new (nullptr, nullptr, 0) NiExtraData;
  extra->SetName(name);
  return extra;
}

class NiNamedObjects : public NiKitTest {
 protected:
  void TearDown() override {
    NiObjectNET::ms_eCopyType = NiCloningProcess::CLONE_NAME_NONE;
    NiKitTest::TearDown();
  }
};

TEST_F(NiNamedObjects, ExtraDataIsOrderedByNameHandleWhateverTheOrderOfAdding) {
  const char* names[] = {"delta", "alpha", "echo", "charlie", "bravo"};
  NiPointer<NetNamed> a = new (nullptr, nullptr, 0) NetNamed;
  NiPointer<NetNamed> b = new (nullptr, nullptr, 0) NetNamed;
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(a->AddExtraData(Named(names[i])));
    EXPECT_TRUE(b->AddExtraData(Named(names[4 - i])));
  }
  ASSERT_EQ(a->GetExtraDataSize(), 5u);
  for (u16 i = 0; i < 5; ++i) {
    EXPECT_EQ(static_cast<const char*>(a->GetExtraDataAt(i)->GetName()),
              static_cast<const char*>(b->GetExtraDataAt(i)->GetName()));
    if (i > 0) {
      EXPECT_TRUE(std::less<const char*>()(a->GetExtraDataAt(i - 1)->GetName(), a->GetExtraDataAt(i)->GetName()));
    }
  }
  EXPECT_TRUE(a->IsEqual(b));
}

TEST_F(NiNamedObjects, DuplicatesAndNullAreRefusedAndTheArrayGrowsByDoublingPlusOne) {
  NiPointer<NetNamed> net = new (nullptr, nullptr, 0) NetNamed;
  EXPECT_FALSE(net->AddExtraData(nullptr));
  const u16 capacities[] = {1, 3, 3, 7, 7, 7, 7, 15};
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(net->AddExtraData(Named(("n" + std::to_string(i)).c_str())));
    EXPECT_EQ(net->GetExtraDataCapacity(), capacities[i]);
  }
  int deaths = 0;
  NetCountedExtra* twin = new (nullptr, nullptr, 0) NetCountedExtra(&deaths);
  twin->SetName("n3");
  EXPECT_FALSE(net->AddExtraData(twin));
  EXPECT_EQ(deaths, 1) << "an unreferenced duplicate is destroyed";
  EXPECT_EQ(net->GetExtraDataSize(), 8u);
}

TEST_F(NiNamedObjects, UnnamedExtraDataGetsAGeneratedName) {
  NiPointer<NetNamed> net = new (nullptr, nullptr, 0) NetNamed;
  NiExtraDataPtr first = new (nullptr, nullptr, 0) NiExtraData;
  ASSERT_TRUE(net->AddExtraData(first));
  EXPECT_TRUE(first->GetName().Equals("NiED000"));
  net->AddExtraData(Named("x"));
  NiExtraDataPtr binary = new (nullptr, nullptr, 0) NiBinaryExtraData;
  net->AddExtraData(binary);
  EXPECT_TRUE(binary->GetName().Equals("NiBinaryED002"));
  NiExtraDataPtr tag = new (nullptr, nullptr, 0) NetTag;
  net->AddExtraData(tag);
  EXPECT_TRUE(tag->GetName().Equals("ED003"));

  // Counts of four digits are cut to the first three.
  NiPointer<NetNamed> big = new (nullptr, nullptr, 0) NetNamed;
  for (int i = 0; i < 999; ++i) big->AddExtraData(Named(("e" + std::to_string(i)).c_str()));
  NiExtraDataPtr e999 = new (nullptr, nullptr, 0) NiExtraData;
  big->AddExtraData(e999);
  EXPECT_TRUE(e999->GetName().Equals("NiED999"));
  NiExtraDataPtr e1000 = new (nullptr, nullptr, 0) NiExtraData;
  big->AddExtraData(e1000);
  EXPECT_TRUE(e1000->GetName().Equals("NiED100"));
}

TEST_F(NiNamedObjects, ClonesFollowTheNamingRuleAndShareOrCopyTheirExtraData) {
  NiPointer<NetNamed> root = new (nullptr, nullptr, 0) NetNamed;
  root->SetName("Root");
  NiExtraDataPtr plain = Named("plain");
  NiBinaryExtraData* binary = new (nullptr, nullptr, 0) NiBinaryExtraData;
  binary->SetName("bytes");
  const u8 data[] = {9, 8, 7};
  binary->SetData(data, 3);
  root->AddExtraData(plain);
  root->AddExtraData(binary);
  NetController* controller = new (nullptr, nullptr, 0) NetController;
  controller->m_iValue = 5;
  root->SetControllers(controller);
  NiPointer<NetNamed> unnamed = new (nullptr, nullptr, 0) NetNamed;

  struct Case {
    NiCloningProcess::CloneNameRule rule;
    const char* name;
  };
  for (const Case& c : {Case{NiCloningProcess::CLONE_NAME_NONE, nullptr}, Case{NiCloningProcess::CLONE_NAME_SAME, "Root"},
                        Case{NiCloningProcess::CLONE_NAME_APPEND, "Root$"}}) {
    NiObjectNET::ms_eCopyType = c.rule;
    NiPointer<NetNamed> clone = static_cast<NetNamed*>(root->Clone());
    EXPECT_TRUE(clone->GetName().Equals(c.name));
    ASSERT_EQ(clone->GetExtraDataSize(), 2u);
    for (u16 i = 0; i < 2; ++i) {
      NiExtraData* copy = clone->GetExtraDataAt(i);
      if (copy->GetName().Equals("plain")) {
        EXPECT_EQ(copy, plain) << "plain extra data is shared";
      } else {
        ASSERT_NE(copy, binary);
        EXPECT_TRUE(copy->IsEqual(binary));
      }
    }
    NetController* copied = NiDynamicCast(NetController, clone->GetControllers());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, controller);
    EXPECT_EQ(copied->m_iValue, 5);
    NiPointer<NetNamed> unnamedClone = static_cast<NetNamed*>(unnamed->Clone());
    EXPECT_FALSE(unnamedClone->GetName().Exists());
  }
}

TEST_F(NiNamedObjects, ComparisonsCheckTheKindFirst) {
  NiPointer<NiBinaryExtraData> binary = new (nullptr, nullptr, 0) NiBinaryExtraData;
  NiExtraDataPtr plain = new (nullptr, nullptr, 0) NiExtraData;
  EXPECT_FALSE(binary->IsEqual(plain));
  EXPECT_FALSE(binary->IsEqual(nullptr));
  EXPECT_FALSE(plain->IsEqual(binary));
  NiPointer<NiBinaryExtraData> other = new (nullptr, nullptr, 0) NiBinaryExtraData;
  other->SetName("different name, same bytes");
  EXPECT_TRUE(binary->IsEqual(other));

  NiPointer<NetNamed> a = new (nullptr, nullptr, 0) NetNamed;
  NiPointer<NetNamed> b = new (nullptr, nullptr, 0) NetNamed;
  a->SetName("same");
  b->SetName("same");
  EXPECT_TRUE(a->IsEqual(b));
  a->SetControllers(new (nullptr, nullptr, 0) NetController);
  EXPECT_FALSE(a->IsEqual(b)) << "controller chains of different lengths";
  b->SetControllers(new (nullptr, nullptr, 0) NetController);
  EXPECT_TRUE(a->IsEqual(b));
  EXPECT_FALSE(a->IsEqual(plain));
}

}  // namespace
