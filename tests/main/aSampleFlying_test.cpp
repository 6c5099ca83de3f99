// The flying sample's flight as a player sees it, counted in the pictures of the shared run
// (QV_SAMPLE_RUN_DIR, the sample_flying run): the creature's shot leaving it, the enemies'
// shots coming, and the enemy kinds told apart by their colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/PngRead.h"

namespace {

struct tPicture {
  std::vector<u8> rgb;
  u32 width = 0;
  u32 height = 0;
};

// A frame of the run's pictures, or a skip when no run was named.
bool readFrame(const char* name, tPicture* picture) {
  const char* dir = std::getenv("QV_SAMPLE_RUN_DIR");
  if (dir == nullptr) return false;
  const std::string path = std::string(dir) + "/frames/" + name;
  EXPECT_TRUE(readPngRgb(path, &picture->rgb, &picture->width, &picture->height)) << path;
  return true;
}

using tColourTest = std::function<bool(int r, int g, int b)>;

int countPixels(const tPicture& picture, const tColourTest& matches) {
  int count = 0;
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
    if (matches(picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2])) ++count;
  return count;
}

// The glowing shots, unlit, keep their colours whole.
const tColourTest kCreatureShot = [](int r, int g, int b) { return r > 120 && r < 190 && g > 220 && b > 235; };
const tColourTest kEnemyShot = [](int r, int g, int b) { return r > 230 && g > 90 && g < 160 && b < 50; };

TEST(SampleFlyingPictures, TheCreaturesShotIsSeenLeavingIt) {
  tPicture picture;
  if (!readFrame("000236.png", &picture)) GTEST_SKIP() << "no run in QV_SAMPLE_RUN_DIR";
  // A shot fired a third of a second before, just off the creature's nose.
  EXPECT_GE(countPixels(picture, kCreatureShot), 20);
}

TEST(SampleFlyingPictures, EachEnemyKindLooksItsOwn) {
  tPicture picture;
  if (!readFrame("001349.png", &picture)) GTEST_SKIP() << "no run in QV_SAMPLE_RUN_DIR";
  // The greens and the pinks the overseer sent, each by the hue of its lit body (the kinds once
  // all shared the divers' red). Neither the reticle's yellow nor the health gauge's red is one.
  const tColourTest green = [](int r, int g, int b) { return g > r + 30 && g > b + 30; };
  const tColourTest pink = [](int r, int g, int b) { return r > 150 && 2 * b > r && r > g + 50 && b > g + 20; };
  EXPECT_GE(countPixels(picture, green), 200);
  EXPECT_GE(countPixels(picture, pink), 150);
}

TEST(SampleFlyingPictures, TheEnemiesShotsAreSeenComing) {
  tPicture picture;
  if (!readFrame("001349.png", &picture)) GTEST_SKIP() << "no run in QV_SAMPLE_RUN_DIR";
  // The pinks' aimed shots on their way to the creature, from far off to near the camera.
  EXPECT_GE(countPixels(picture, kEnemyShot), 100);
}

}  // namespace
