// Animation sources naming the bones their mesh's rigid shapes ride: each "rigid" statement
// becomes a third-table record of the model data whose word's low byte is the bone; bones
// must be declared first.
#include "tools/src/devtools/AnimationWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

uint32_t readBig32(const std::vector<uint8_t>& bytes, size_t at) {
  return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
}

TEST(AnimationText, RigidShapesNameTheirBonesInOrder) {
  const struct {
    const char* text;
    std::vector<uint8_t> bones;  // of the third-table records, in order; empty for none
    const char* error;           // empty when the text is accepted
  } cases[] = {
      {"bone root -1 0 0 0\nbone hand 0 0 0 1\nrigid hand\nrigid root\n", {1, 0}, ""},
      {"bone root -1 0 0 0\nclip Default 1\npos root 0 0 0 0\n", {}, ""},
      {"rigid root\nbone root -1 0 0 0\n", {}, "line 1: unknown bone root"},
      {"bone root -1 0 0 0\nrigid\n", {}, "line 2: rigid BONE"},
      {"bone root -1 0 0 0\nrigid hand # a comment\n", {}, "line 2: unknown bone hand"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    qvtools::AnimationSet set;
    std::string error;
    const bool accepted = qvtools::parseAnimationText(c.text, set, error);
    EXPECT_EQ(error, c.error);
    ASSERT_EQ(accepted, std::string(c.error).empty());
    if (!accepted) continue;
    ASSERT_EQ(set.model.third.size(), c.bones.size());
    const std::vector<uint8_t> data = qvtools::buildModelData(set.model);
    ASSERT_GE(data.size(), 32u);
    ASSERT_EQ(readBig32(data, 16), c.bones.size());
    const uint32_t third = readBig32(data, 28);
    ASSERT_GE(data.size(), third + 48 * c.bones.size());
    for (size_t i = 0; i < c.bones.size(); ++i) {
      const size_t record = third + 48 * i;
      EXPECT_EQ(readBig32(data, record + 32), c.bones[i]) << i;
      // The shape sits on its bone with no offset of its own: translation 0, scale 1.
      EXPECT_EQ(readBig32(data, record + 12), 0x3F800000u) << i;
    }
  }
}

}  // namespace
