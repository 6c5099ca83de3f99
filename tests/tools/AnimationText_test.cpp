// Animation sources naming the bones their mesh's rigid shapes ride: each "rigid" statement
// becomes a third-table record of the model data whose word's low byte is the bone; each
// "skin" statement a second-table record whose data range lists the bones driving a skinned
// shape. Bones must be declared first.
#include "tools/src/devtools/AnimationWriter.h"
#include "tools/src/devtools/NifMesh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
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

TEST(AnimationText, SkinnedShapesListTheirBonesInOrder) {
  const struct {
    const char* text;
    std::vector<std::vector<uint8_t>> shapes;  // each second-table record's bones
    const char* error;
  } cases[] = {
      {"bone root -1 0 0 0\nbone hand 0 0 0 1\nskin hand root\nskin root\n", {{1, 0}, {0}}, ""},
      {"bone root -1 0 0 0\nskin root # a comment\nrigid root\n", {{0}}, ""},
      {"skin root\nbone root -1 0 0 0\n", {}, "line 1: unknown bone root"},
      {"bone root -1 0 0 0\nskin\n", {}, "line 2: skin BONE..."},
      {"bone root -1 0 0 0\nskin root hand\n", {}, "line 2: unknown bone hand"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    qvtools::AnimationSet set;
    std::string error;
    const bool accepted = qvtools::parseAnimationText(c.text, set, error);
    EXPECT_EQ(error, c.error);
    ASSERT_EQ(accepted, std::string(c.error).empty());
    if (!accepted) continue;
    const std::vector<uint8_t> data = qvtools::buildModelData(set.model);
    ASSERT_GE(data.size(), 32u);
    ASSERT_EQ(readBig32(data, 12), c.shapes.size());
    const uint32_t second = readBig32(data, 24);
    ASSERT_GE(data.size(), second + 48 * c.shapes.size());
    for (size_t i = 0; i < c.shapes.size(); ++i) {
      const size_t record = second + 48 * i;
      // No offset of its own: the bones place the shape.
      EXPECT_EQ(readBig32(data, record + 12), 0x3F800000u) << i;
      const uint32_t count = readBig32(data, record + 32), at = readBig32(data, record + 36);
      ASSERT_LE(size_t(at) + count, data.size()) << i;
      EXPECT_EQ(std::vector<uint8_t>(data.begin() + at, data.begin() + at + count), c.shapes[i]) << i;
    }
  }
}

std::string readSampleFile(const std::string& path) {
  std::ifstream in(std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/" + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Without a skin record naming the bones, the display cannot pose a skinned mesh and it stays
// at the world origin; the record must list the skeleton's bones in the skin data's order.
TEST(AnimationText, SampleSkinnedModelsNameTheBonesOfTheirSkins) {
  const struct {
    const char* animation;
    const char* mesh;
  } models[] = {
      {"Lamp", "lamp"},         {"PracticeDummy", "practicedummy"}, {"SamplePlayer", "sampleplayer"},
      {"Sentry", "sentry"},     {"BlobShadow", "blobshadow"},
  };
  for (const auto& m : models) {
    SCOPED_TRACE(m.animation);
    qvtools::AnimationSet set;
    std::string error;
    ASSERT_TRUE(qvtools::parseAnimationText(readSampleFile(std::string("anim/") + m.animation + ".txt"), set, error))
        << error;
    std::vector<qvtools::NifMesh> shapes;
    ASSERT_TRUE(qvtools::ParseObjShapes(readSampleFile(std::string("models/") + m.mesh + ".obj"), shapes, error))
        << error;
    qvtools::NifSkin skin;
    ASSERT_TRUE(qvtools::ParseSkin(readSampleFile(std::string("models/") + m.mesh + ".skin"), shapes, skin, error))
        << error;
    // One skin record per shape, each naming the skin's bones in its order.
    ASSERT_EQ(set.model.second.size(), shapes.size());
    for (const qvtools::ModelNode& record : set.model.second) {
      const std::vector<uint8_t>& bones = record.data;
      ASSERT_EQ(bones.size(), skin.bones.size());
      for (size_t b = 0; b < bones.size(); ++b) {
        ASSERT_LT(bones[b], set.model.bones.size()) << b;
        EXPECT_EQ(set.model.bones[bones[b]].name, skin.bones[b].name) << b;
      }
    }
  }
}

// A tag's name is the rest of its line, so that a command tag carries its argument after a
// space; the spaces round it and a comment are dropped.
TEST(AnimationText, TagsKeepTheRestOfTheirLine) {
  qvtools::AnimationSet set;
  std::string error;
  ASSERT_TRUE(qvtools::parseAnimationText("bone root -1 0 0 0\nclip Spawn 1\ntag 0.1 SPAWN\n"
                                          "tag 0.2  PLAYSOUND   Lamp Switch  # the cue\ntag 0.3 EFFECT\t\r\n",
                                          set, error))
      << error;
  ASSERT_EQ(set.clips.size(), 1u);
  std::vector<std::string> names;
  for (const auto& tag : set.clips[0].tags) names.push_back(tag.name);
  EXPECT_EQ(names, (std::vector<std::string>{"SPAWN", "PLAYSOUND Lamp Switch", "EFFECT"}));
}

}  // namespace
