// qv-anim as the disc build runs it: --clip-file names the file of a description's one clip,
// the GUI model sets under data/sample/gui each key a bone their clip can pose, and the square
// and check buttons' rings rest hidden behind their plates.
#include "tools/src/devtools/AnimationWriter.h"
#include "tools/src/devtools/NifMesh.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<uint8_t> readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// qv-anim's exit status, its output going to the directory's log.
int runAnim(const fs::path& dir, const std::string& args) {
  const std::string command =
      std::string("\"") + QV_ANIM_EXE + "\" " + args + " >\"" + (dir / "log").string() + "\" 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class QvAnim : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(QV_TEST_BINARY_DIR) / "qv_anim";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  fs::path write(const char* name, const std::string& text) {
    const fs::path file = dir_ / name;
    std::ofstream(file) << text;
    return file;
  }
  fs::path dir_;
};

const char* const cOneClip =
    "bone root -1 0 0 0\nbone ring 0 0 0 0\nclip ringAnim 1.0\nscale ring 0.0 1.0\nscale ring 1.0 0.8\n";

TEST_F(QvAnim, ClipFileWritesTheOneClipUnderTheGivenName) {
  const fs::path in = write("ring.txt", cOneClip);
  ASSERT_EQ(runAnim(dir_, "--in " + in.string() + " --model " + (dir_ / "out/RING.KM").string() + " --clip-file " +
                              (dir_ / "out/sub/RING.KA").string()),
            0)
      << readText(dir_ / "log");
  qvtools::AnimationSet set;
  std::string error;
  ASSERT_TRUE(qvtools::parseAnimationText(cOneClip, set, error)) << error;
  std::vector<uint8_t> clip;
  ASSERT_TRUE(qvtools::buildClipFile(set.clips[0], clip, error)) << error;
  EXPECT_EQ(readBytes(dir_ / "out/sub/RING.KA"), clip) << "the clip's folder is made";
  EXPECT_EQ(readBytes(dir_ / "out/RING.KM"), qvtools::buildModelData(set.model));
  EXPECT_FALSE(fs::exists(dir_ / "out/RINGANIM.KAF")) << "no per-clip file beside it";
}

TEST_F(QvAnim, RefusedCommandLinesWriteNothing) {
  const fs::path one = write("one.txt", cOneClip);
  const fs::path two =
      write("two.txt", std::string(cOneClip) + "clip otherAnim 1.0\nscale ring 0.0 0.8\nscale ring 1.0 1.0\n");
  const std::string model = " --model " + (dir_ / "out/M.KM").string();
  const struct {
    std::string args;
    int status;
    const char* message;
  } cases[] = {
      {"--in " + one.string() + model + " --clips " + (dir_ / "out").string() + " --clip-file " +
           (dir_ / "out/M.KA").string(),
       2, "usage: qv-anim"},
      {"--in " + two.string() + model + " --clip-file " + (dir_ / "out/M.KA").string(), 1,
       "--clip-file takes one clip, the text has 2"},
      {"--in " + one.string() + model, 1, "has clips: name --clips or --clip-file"},
      {"--in " + (dir_ / "missing.txt").string() + model + " --clip-file " + (dir_ / "out/M.KA").string(), 1,
       "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(runAnim(dir_, c.args), c.status);
    EXPECT_NE(readText(dir_ / "log").find(c.message), std::string::npos) << readText(dir_ / "log");
    EXPECT_FALSE(fs::exists(dir_ / "out"));
  }
}

// A skeleton's root bone is posed only by the animation drive, which screen models have none
// of: a set whose clip keys the root alone would never show its fraction.
TEST(SampleGuiSets, EveryClipKeysABoneBelowTheRoot) {
  const fs::path sets = fs::path(QV_PROJECT_SOURCE_DIR) / "data/sample/gui";
  int withClips = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(sets)) {
    if (!entry.is_directory()) continue;
    std::string stem = entry.path().filename().string();
    for (char& ch : stem) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    SCOPED_TRACE(stem);
    qvtools::AnimationSet set;
    std::string error;
    ASSERT_TRUE(qvtools::parseAnimationText(readText(entry.path() / (stem + ".txt")), set, error)) << error;
    for (const qvtools::Clip& clip : set.clips) {
      ++withClips;
      bool below = false;
      for (size_t bone = 1; bone < clip.boneMap.size(); ++bone) below = below || clip.boneMap[bone] != 255;
      EXPECT_TRUE(below) << "only the root is keyed";
    }
  }
  EXPECT_GE(withClips, 6) << "the sets the screens play";
}

// Boxes in X and Z (the plates face -Y): min x, max x, min z, max z.
using Box = std::array<float, 4>;

struct PlateAndRing {
  Box plate{1e9f, -1e9f, 1e9f, -1e9f}, face = plate, ring = plate;
  std::array<float, 3> pivot{};
  float peak = 0.0f;
  Box ringAt(float s) const {
    return Box{pivot[0] + s * (ring[0] - pivot[0]), pivot[0] + s * (ring[1] - pivot[0]),
               pivot[2] + s * (ring[2] - pivot[2]), pivot[2] + s * (ring[3] - pivot[2])};
  }
};

void grow(Box& box, const std::array<float, 3>& at) {
  box = {std::min(box[0], at[0]), std::max(box[1], at[0]), std::min(box[2], at[2]), std::max(box[3], at[2])};
}

// A button mesh's plate (its back quad), its lighter face (the quad in front of it) and its ring,
// from the GUI folder of that name. The clip is the square button's for both: the check button
// draws its own mesh on that skeleton and clip.
PlateAndRing readPlateAndRing(const std::string& dir) {
  const fs::path gui = fs::path(QV_PROJECT_SOURCE_DIR) / "data/sample/gui", set = gui / dir;
  std::string stem = dir;
  std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::tolower(c); });
  PlateAndRing out;
  std::string error;
  qvtools::NifMesh mesh;
  EXPECT_TRUE(qvtools::ParseObjMesh(readText(set / (stem + ".obj")), mesh, error)) << error;
  qvtools::NifSkin skin;
  EXPECT_TRUE(qvtools::ParseSkin(readText(set / (stem + ".skin")), mesh, skin, error)) << error;
  qvtools::AnimationSet anim;
  const fs::path square = gui / "SQUAREBUTTON/squarebutton.txt";
  EXPECT_TRUE(qvtools::parseAnimationText(readText(square), anim, error)) << error;
  if (anim.clips.size() != 1u) {
    ADD_FAILURE() << square << " has " << anim.clips.size() << " clips";
    return out;
  }
  out.peak = anim.clips[0].scaleMax;
  for (const qvtools::NifSkin::Bone& bone : skin.bones)
    if (bone.name == "ring")
      for (int a = 0; a < 3; ++a) out.pivot[a] = -bone.skinToBone[a];
  for (size_t v = 0; v < mesh.positions.size(); ++v) {
    const auto& weights = skin.weights[mesh.sourceVertex[v]];
    if (weights.empty()) continue;
    const std::array<float, 3>& at = mesh.positions[v];
    if (skin.bones[weights[0].first].name == "ring") grow(out.ring, at);
    else grow(at[1] < 0.0f ? out.face : out.plate, at);
  }
  return out;
}

bool inside(const Box& inner, const Box& outer) {
  return inner[0] > outer[0] && inner[1] < outer[1] && inner[2] > outer[2] && inner[3] < outer[3];
}

// The square button's and the check button's rings lie behind their plates at the clip's end,
// so a resting or locked button shows a blank plate, and at the clip's start they show past the
// plate on all four sides.
TEST(SampleGuiSets, ButtonRingsHideBehindThePlateAtRestAndShowOnEverySideAtTheirPeak) {
  for (const char* dir : {"SQUAREBUTTON", "CHECKBUTTON"}) {
    SCOPED_TRACE(dir);
    const PlateAndRing button = readPlateAndRing(dir);
    ASSERT_LT(button.ring[0], button.ring[1]);
    const Box rest = button.ringAt(1.0f), top = button.ringAt(button.peak);
    EXPECT_TRUE(inside(rest, button.plate)) << "the resting ring shows past the plate";
    EXPECT_LT(top[0], button.plate[0]);
    EXPECT_GT(top[1], button.plate[1]);
    EXPECT_LT(top[2], button.plate[2]) << "the pulse's peak leaves the ring's lower side behind the plate";
    EXPECT_GT(top[3], button.plate[3]);
  }
}

// The check button places its tick (scale 0.037 at (0, -0.2, 0.75)) and its label (0.8 units tall
// at 1.2 below the centre) on a plate of scale 0.035: both lie on the plate's lighter face, so
// nothing in front of the plate hides a side of the ring.
TEST(SampleGuiSets, TheCheckButtonsTickAndLabelLieOnItsPlatesFace) {
  const fs::path gui = fs::path(QV_PROJECT_SOURCE_DIR) / "data/sample/gui";
  const PlateAndRing button = readPlateAndRing("CHECKBUTTON");
  std::string error;
  qvtools::NifMesh tick;
  ASSERT_TRUE(qvtools::ParseObjMesh(readText(gui / "TOGGLE/toggle.obj"), tick, error)) << error;
  Box ticks{1e9f, -1e9f, 1e9f, -1e9f};
  for (const std::array<float, 3>& at : tick.positions) {
    const float x = 0.037f * at[0] / 0.035f, z = (0.75f + 0.037f * at[2]) / 0.035f;
    grow(ticks, {x, 0.0f, z});
  }
  EXPECT_TRUE(inside(ticks, button.face)) << "the tick runs off the plate's face";
  const float labelMid = -1.2f / 0.035f, labelHalf = 0.4f / 0.035f;
  EXPECT_GT(labelMid - labelHalf, button.face[2]) << "the label runs off the plate's face";
  EXPECT_GT(ticks[2], labelMid + labelHalf) << "the tick runs into the label";
}

// The prompts' choice highlight is faded through its material's alpha (1 to 0.2 while focused,
// 0.08 otherwise): vertex colours would carry their own opaque alpha past it, and without
// blending the faded frame would still draw whole, so every choice would look focused.
TEST(SampleGuiSets, TheChoiceHighlightBlendsAndTakesItsColourFromItsMaterial) {
  std::string error;
  qvtools::NifMesh mesh;
  const fs::path obj = fs::path(QV_PROJECT_SOURCE_DIR) / "data/sample/gui/CHOICESELECT/choiceselect.obj";
  ASSERT_TRUE(qvtools::ParseObjMesh(readText(obj), mesh, error)) << error;
  EXPECT_TRUE(mesh.blend);
  EXPECT_FALSE(mesh.vertexColors);
  EXPECT_FALSE(mesh.lit);
}

}  // namespace
