#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/renderer/NiRendererSpecificProperty.h"
#include "tests/kit/NiTestAllocator.h"
#include "tests/kit/NiTestStream.h"
#include "tests/kit/NifBuilder.h"

namespace {

class NiRendererSpecificPropertyTest : public NiKitTest {};

TEST_F(NiRendererSpecificPropertyTest, FillsSlotFourOfEveryDefaultPropertyState) {
  NiRendererSpecificProperty* fallback = NiRendererSpecificProperty::GetDefault();
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->Type(), 4);
  NiPropertyStatePtr state = new (nullptr, __FILE__, __LINE__) NiPropertyState;
  EXPECT_EQ(state->GetRendererSpecific(), fallback);
  NiRendererSpecificPropertyPtr own = new (nullptr, __FILE__, __LINE__) NiRendererSpecificProperty;
  state->SetProperty(own);
  EXPECT_EQ(state->GetProperty(4), own);
}

TEST_F(NiRendererSpecificPropertyTest, StreamsAsAPlainPropertyBlockInOldAndNewFiles) {
  for (u32 version : {NifBuilder::V(4, 2, 2, 0), NifBuilder::V(10, 0, 1, 0), NifBuilder::V(20, 2, 2, 7)}) {
    for (bool little : {true, false}) {
      NifBuilder nif(version, little);
      nif.Add("NiRendererSpecificProperty", nif.Block().property("Special", 0));
      nif.Top(0);
      const std::vector<u8> bytes = nif.Build();
      NiStream stream;
      ASSERT_TRUE(NiTestLoad(stream, bytes)) << std::hex << version << " " << stream.GetLastErrorMessage();
      auto* loaded = NiDynamicCast(NiRendererSpecificProperty, stream.GetObjectAt(0));
      ASSERT_NE(loaded, nullptr);
      EXPECT_TRUE(NiIsExactKindOf(NiRendererSpecificProperty, loaded));
      EXPECT_STREQ(loaded->GetName(), "Special");
      // Saved, it reads back equal; a clone is equal too.
      NiStream again;
      ASSERT_TRUE(NiTestLoad(again, NiTestSaveToBytes(loaded)));
      EXPECT_TRUE(loaded->IsEqual(again.GetObjectAt(0)));
      const NiCloningProcess::CloneNameRule rule = NiObjectNET::ms_eCopyType;
      NiObjectNET::ms_eCopyType = NiCloningProcess::CLONE_NAME_SAME;
      NiObjectPtr clone = loaded->Clone();
      NiObjectNET::ms_eCopyType = rule;
      EXPECT_TRUE(NiIsExactKindOf(NiRendererSpecificProperty, clone));
      EXPECT_TRUE(loaded->IsEqual(clone));
      // Every truncation fails the load without a crash.
      for (size_t cut = bytes.size() - 1; cut > bytes.size() - 12; --cut) {
        NiStream truncated;
        EXPECT_FALSE(NiTestLoad(truncated, std::vector<u8>(bytes.begin(), bytes.begin() + cut))) << cut;
      }
    }
  }
}

TEST_F(NiRendererSpecificPropertyTest, DiffersFromOtherKindsAndOtherNames) {
  NiRendererSpecificPropertyPtr a = new (nullptr, __FILE__, __LINE__) NiRendererSpecificProperty;
  NiRendererSpecificPropertyPtr b = new (nullptr, __FILE__, __LINE__) NiRendererSpecificProperty;
  NiShadePropertyPtr shade = new (nullptr, __FILE__, __LINE__) NiShadeProperty;
  EXPECT_TRUE(a->IsEqual(b));
  EXPECT_FALSE(a->IsEqual(shade));
  b->SetName("other");
  EXPECT_FALSE(a->IsEqual(b));
}

}  // namespace
