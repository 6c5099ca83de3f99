#include <gtest/gtest.h>

#include "kit/main/NiObject.h"
#include "tests/kit/NiTestAllocator.h"

namespace {

// A small hierarchy standing for the kit's scene classes:
// NiObject <- TestAV <- TestNode, TestAV <- TestShape; NiObject <- TestProperty, TestData.
class TestData : public NiObject {
  NiDeclareRTTI;
};
NiImplementRTTI(TestData, NiObject);

class TestProperty : public NiObject {
  NiDeclareRTTI;

 public:
  int m_iValue = 0;
  int m_iProcessed = 0;
  NiObject* CreateClone(NiCloningProcess& process) override {
    TestProperty* clone = new (this, nullptr, 0) TestProperty;
    CopyMembers(clone, process);
    clone->m_iValue = m_iValue;
    return clone;
  }
  void ProcessClone(NiCloningProcess& process) override {
    NiObject::ProcessClone(process);
    ++m_iProcessed;
  }
  bool IsEqual(NiObject* other) override {
    return NiObject::IsEqual(other) && static_cast<TestProperty*>(other)->m_iValue == m_iValue;
  }
};
NiImplementRTTI(TestProperty, NiObject);

class TestAV : public NiObject {
  NiDeclareRTTI;
};
NiImplementRTTI(TestAV, NiObject);

class TestShape : public TestAV {
  NiDeclareRTTI;

 public:
  NiPointer<TestProperty> m_spProperty;
  NiPointer<TestData> m_spData;
  NiObject* m_pkBone = nullptr;  // not owned: repointed in the second pass

  NiObject* CreateClone(NiCloningProcess& process) override {
    TestShape* clone = new (this, nullptr, 0) TestShape;
    CopyMembers(clone, process);
    if (m_spProperty) clone->m_spProperty = static_cast<TestProperty*>(m_spProperty->CreateSharedClone(process));
    if (m_spData) clone->m_spData = static_cast<TestData*>(m_spData->CreateClone(process));
    clone->m_pkBone = m_pkBone;
    return clone;
  }
  void ProcessClone(NiCloningProcess& process) override {
    NiObject::ProcessClone(process);
    bool done = false;
    if (m_spProperty && !process.m_pkDoneTable->GetAt(m_spProperty, done)) m_spProperty->ProcessClone(process);
    NiObject* clone = nullptr;
    NiObject* mine = nullptr;
    if (process.m_pkCloneTable->GetAt(this, mine) && m_pkBone && process.m_pkCloneTable->GetAt(m_pkBone, clone))
      static_cast<TestShape*>(mine)->m_pkBone = clone;
  }
};
NiImplementRTTI(TestShape, TestAV);

class TestNode : public TestAV {
  NiDeclareRTTI;

 public:
  NiPointer<NiObject> m_aspChildren[2];
  NiObject* CreateClone(NiCloningProcess& process) override {
    TestNode* clone = new (this, nullptr, 0) TestNode;
    CopyMembers(clone, process);
    for (int i = 0; i < 2; ++i)
      if (m_aspChildren[i]) clone->m_aspChildren[i] = m_aspChildren[i]->CreateClone(process);
    return clone;
  }
  void ProcessClone(NiCloningProcess& process) override {
    NiObject::ProcessClone(process);
    for (auto& child : m_aspChildren)
      if (child) child->ProcessClone(process);
  }
};
NiImplementRTTI(TestNode, TestAV);

class NiObjectModel : public NiKitTest {};

TEST_F(NiObjectModel, ReferencesDeleteTheObjectWithTheLast) {
  const u32 before = NiRefObject::GetTotalObjectCount();
  TestData* data = new (nullptr, nullptr, 0) TestData;
  EXPECT_EQ(data->GetRefCount(), 0u);
  EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before + 1);
  {
    NiObjectPtr a = data;
    NiObjectPtr b = data;
    b = nullptr;
    EXPECT_EQ(data->GetRefCount(), 1u);
    a = data;
    EXPECT_EQ(data->GetRefCount(), 1u);
  }
  EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
}

TEST_F(NiObjectModel, TypeRecordsChainToTheirParents) {
  NiObjectPtr node = new (nullptr, nullptr, 0) TestNode;
  NiObjectPtr shape = new (nullptr, nullptr, 0) TestShape;
  EXPECT_STREQ(TestShape::ms_RTTI.GetName(), "TestShape");
  EXPECT_EQ(TestShape::ms_RTTI.GetBaseRTTI(), &TestAV::ms_RTTI);
  EXPECT_EQ(NiObject::ms_RTTI.GetBaseRTTI(), nullptr);
  EXPECT_STREQ(NiObject::ms_RTTI.GetName(), "NiObject");

  struct Case {
    const NiRTTI* rtti;
    NiObject* object;
    bool kind;
    bool exact;
  } cases[] = {
      {&TestAV::ms_RTTI, node, true, false},     {&TestNode::ms_RTTI, node, true, true},
      {&TestNode::ms_RTTI, shape, false, false}, {&NiObject::ms_RTTI, shape, true, false},
      {&TestData::ms_RTTI, shape, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NiObject::DynamicCast(c.rtti, c.object), c.kind ? c.object : nullptr) << c.rtti->GetName();
    EXPECT_EQ(c.object->GetRTTI() == c.rtti, c.exact);
  }
  EXPECT_EQ(NiDynamicCast(TestAV, node), node);
  EXPECT_EQ(NiDynamicCast(TestAV, static_cast<NiObject*>(nullptr)), nullptr);
  EXPECT_TRUE(NiIsExactKindOf(TestShape, shape));
  EXPECT_FALSE(NiIsKindOf(TestShape, node));
}

TEST_F(NiObjectModel, EqualityStartsWithTheClassName) {
  NiPointer<TestProperty> a = new (nullptr, nullptr, 0) TestProperty;
  NiPointer<TestProperty> b = new (nullptr, nullptr, 0) TestProperty;
  NiObjectPtr node = new (nullptr, nullptr, 0) TestNode;
  EXPECT_TRUE(a->IsEqual(b));
  b->m_iValue = 2;
  EXPECT_FALSE(a->IsEqual(b));
  EXPECT_FALSE(a->IsEqual(node));
  EXPECT_FALSE(a->IsEqual(nullptr));
}

TEST_F(NiObjectModel, ClonesKeepSharedObjectsSharedAndShareUnclonedData) {
  NiPointer<TestNode> root = new (nullptr, nullptr, 0) TestNode;
  NiPointer<TestProperty> property = new (nullptr, nullptr, 0) TestProperty;
  NiPointer<TestData> data = new (nullptr, nullptr, 0) TestData;
  property->m_iValue = 7;
  TestShape* first = new (nullptr, nullptr, 0) TestShape;
  TestShape* second = new (nullptr, nullptr, 0) TestShape;
  root->m_aspChildren[0] = first;
  root->m_aspChildren[1] = second;
  first->m_spProperty = property;
  second->m_spProperty = property;
  first->m_spData = data;
  second->m_pkBone = first;  // a link into the same tree

  const u32 before = NiRefObject::GetTotalObjectCount();
  NiPointer<TestNode> clone = static_cast<TestNode*>(root->Clone());
  EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before + 4);  // node, two shapes, one property
  ASSERT_NE(clone, root);
  TestShape* c0 = static_cast<TestShape*>(clone->m_aspChildren[0].operator NiObject*());
  TestShape* c1 = static_cast<TestShape*>(clone->m_aspChildren[1].operator NiObject*());
  ASSERT_TRUE(c0 && c1);
  EXPECT_NE(c0, first);
  EXPECT_EQ(c0->m_spProperty, c1->m_spProperty);
  EXPECT_NE(c0->m_spProperty, property);
  EXPECT_EQ(c0->m_spProperty->m_iValue, 7);
  EXPECT_EQ(c0->m_spData, data);  // a class without its own clone is shared
  EXPECT_EQ(c1->m_pkBone, c0);    // repointed by the second pass
  EXPECT_EQ(property->m_iProcessed, 1);  // a shared member is processed once
  EXPECT_TRUE(clone->IsEqual(root));
}

TEST_F(NiObjectModel, ObjectGroupsOwnTheirBlock) {
  NiObjectGroup* group = new (nullptr, nullptr, 0) NiObjectGroup(100);
  ASSERT_NE(group->GetBlock(), nullptr);
  EXPECT_EQ(group->GetNextFree(), group->GetBlock());
  EXPECT_EQ(m_kAllocator.last.size, 100u);
  EXPECT_EQ(m_kAllocator.last.alignment, 32u);
  EXPECT_EQ(group->GetUseCount(), 0u);
  delete group;
  NiObjectGroup* empty = new (nullptr, nullptr, 0) NiObjectGroup(0);
  EXPECT_EQ(empty->GetBlock(), nullptr);
  delete empty;
}

}  // namespace
