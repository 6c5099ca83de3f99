// qv-anim as the disc build runs it: --clip-file names the file of a description's one clip,
// the GUI model sets under data/sample/gui each key a bone their clip can pose, and the square
// button's ring rests hidden behind its plate.
#include "tools/src/devtools/AnimationWriter.h"
#include "tools/src/devtools/NifMesh.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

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

// The square button's ring lies behind its plate at the clip's end, so a resting or locked
// button shows a blank plate, and at the clip's start it shows past the plate on all four sides.
TEST(SampleGuiSets, SquareRingHidesBehindThePlateAtRestAndShowsOnEverySideAtItsPeak) {
  const fs::path set = fs::path(QV_PROJECT_SOURCE_DIR) / "data/sample/gui/SQUAREBUTTON";
  std::string error;
  qvtools::NifMesh mesh;
  ASSERT_TRUE(qvtools::ParseObjMesh(readText(set / "squarebutton.obj"), mesh, error)) << error;
  qvtools::NifSkin skin;
  ASSERT_TRUE(qvtools::ParseSkin(readText(set / "squarebutton.skin"), mesh, skin, error)) << error;
  qvtools::AnimationSet anim;
  ASSERT_TRUE(qvtools::parseAnimationText(readText(set / "squarebutton.txt"), anim, error)) << error;
  ASSERT_EQ(anim.clips.size(), 1u);
  const float peak = anim.clips[0].scaleMax;

  // Boxes in X and Z (the plate faces -Y): min x, max x, min z, max z.
  using Box = std::array<float, 4>;
  Box plate{1e9f, -1e9f, 1e9f, -1e9f}, ring = plate;
  std::array<float, 3> pivot{};
  for (const qvtools::NifSkin::Bone& bone : skin.bones)
    if (bone.name == "ring")
      for (int a = 0; a < 3; ++a) pivot[a] = -bone.skinToBone[a];
  for (size_t v = 0; v < mesh.positions.size(); ++v) {
    const auto& weights = skin.weights[mesh.sourceVertex[v]];
    ASSERT_FALSE(weights.empty());
    Box& box = skin.bones[weights[0].first].name == "ring" ? ring : plate;
    const std::array<float, 3>& at = mesh.positions[v];
    box = {std::min(box[0], at[0]), std::max(box[1], at[0]), std::min(box[2], at[2]), std::max(box[3], at[2])};
  }
  ASSERT_LT(ring[0], ring[1]);
  const auto scaled = [&](float s) {
    return Box{pivot[0] + s * (ring[0] - pivot[0]), pivot[0] + s * (ring[1] - pivot[0]),
               pivot[2] + s * (ring[2] - pivot[2]), pivot[2] + s * (ring[3] - pivot[2])};
  };
  const Box rest = scaled(1.0f), top = scaled(peak);
  EXPECT_TRUE(rest[0] > plate[0] && rest[1] < plate[1] && rest[2] > plate[2] && rest[3] < plate[3])
      << "the resting ring shows past the plate";
  EXPECT_LT(top[0], plate[0]);
  EXPECT_GT(top[1], plate[1]);
  EXPECT_LT(top[2], plate[2]) << "the pulse's peak leaves the ring's lower side behind the plate";
  EXPECT_GT(top[3], plate[3]);
}

}  // namespace
