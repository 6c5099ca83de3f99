#include <gtest/gtest.h>

#include "engine/core/CollisionSystem/kCollider.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/support/ScribeInMemory.h"

namespace {

using namespace qvtest;
using colltest::tCube;
using scribetest::loadArchive;
using scribetest::saveArchive;

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A hull data file as the tools write it: "Vertices" then "Triangles".
std::string hullFile(kGeom::tVertices& vertices, kGeom::tTriangles& triangles) {
  return saveArchive(kScribe::eScribeBinaryWrite, [&](kScribe& scribe) {
    EXPECT_TRUE(kCollisionConvexHullUtility::doScribe(scribe, vertices, triangles));
  });
}

class HullFiles : public AssetFixture {
 protected:
  // A hull element read from its world-archive record, naming the hull data file.
  static void readRecord(kCollisionConvexHull& hull, const char* assetPath, float radius = 1.7320508f) {
    const std::string record = saveArchive(kScribe::eScribeBinaryWrite, [&](kScribe& scribe) {
      kWorldComponent* component = nullptr;
      ktPrimitiveMask<u32> collider(0x4u), collidesWith(0x1u);
      kTokenPath file = path(assetPath);
      scribe.transcribeRevision("kElement", 1, 1);
      scribe.transcribeReference("Component", component);
      scribe.transcribeRevision("kCollisionElement", 1, 1);
      scribe.transcribe("ColliderMask", collider);
      scribe.transcribe("CollidesWithMask", collidesWith);
      scribe.transcribeRevision("kCollisionConvexHull", 1, 1);
      scribe.transcribe("AssetPath", file);
      scribe.transcribe("Radius", radius);
    });
    EXPECT_EQ(loadArchive(kScribe::eScribeBinaryRead, record, [&](kScribe& scribe) { hull.scribecall_transcribe(scribe); }),
              "");
    EXPECT_EQ(static_cast<u32>(hull.getColliderMask()), 0x4u);
    EXPECT_FLOAT_EQ(hull.getRadius(), radius);
    ASSERT_NE(hull.getLoadState() & kElement::eElementLoaded, 0u);
  }

  // Runs the asset calls as the scene database does, frame by frame, to their end.
  u8 loadHull(kCollisionConvexHull& hull) {
    hull.loadAssets();
    for (int f = 0; f < 60 && (hull.getLoadState() & kElement::eAssetsLoading) != 0u; ++f) {
      appFrame();
      hull.areAssetsLoaded();
    }
    return hull.getLoadState() & (kElement::eAssetsLoading | kElement::eAssetsLoaded | kElement::eLoadError);
  }

  kCollisionConvexHull hull_;
};

TEST_F(HullFiles, AGoodFileLoadsAsStoredAndUnloadsToNothing) {
  tCube cube;
  start({{"HULLS/CUBE.HUL", bytesOf(hullFile(cube.vertices, cube.triangles))}});
  readRecord(hull_, "HULLS\\CUBE.HUL");
  ASSERT_EQ(loadHull(hull_), kElement::eAssetsLoaded);
  ASSERT_EQ(hull_.getVertices().getCount(), 8u);
  ASSERT_EQ(hull_.getTriangles().getCount(), 12u);
  for (u32 i = 0; i < 8; ++i) EXPECT_EQ(hull_.getVertices()[i].z, cube.vertices[i].z) << i;
  const kTriangleI3NormalF3& last = hull_.getTriangles()[11];
  EXPECT_EQ(last.i3, cube.triangles[11].i3);
  EXPECT_EQ(last.normal.z, 1.0f);  // the face normals are taken as stored
  EXPECT_EQ(manager().find(path("HULLS/CUBE.HUL"))->getReferenceCount(), 0);  // given back once read

  // The loaded data makes a shape that answers contacts (a cube of half-size 2 when doubled).
  kGeom geom;
  geom.loadConvexHull(kVectorF3(0, 0, 0), kQuatF4(0, 0, 0, 1), hull_.getVertices(), hull_.getTriangles(),
                      hull_.getRadius(), 2.0f);
  kContactData contact;
  ASSERT_TRUE(kCollider::collide(colltest::sphereGeom(kVectorF3(0, 0, 2.5f), 1.0f), geom, contact));
  EXPECT_NEAR(contact.getNormal().getZ(), 1.0f, 1e-4f);
  EXPECT_NEAR(contact.getDepth(), 0.5f, 1e-4f);

  EXPECT_TRUE(hull_.unloadAssets());
  EXPECT_EQ(hull_.getVertices().getCount(), 0u);
  EXPECT_EQ(hull_.getTriangles().getCount(), 0u);
}

TEST_F(HullFiles, AnEmptyPathIsLoadedWithNoShapeData) {
  start({{"OTHER.HUL", bytesOf("x")}});
  readRecord(hull_, "");
  EXPECT_EQ(loadHull(hull_), kElement::eAssetsLoaded);
  EXPECT_EQ(hull_.getVertices().getCount(), 0u);
  EXPECT_EQ(hull_.getTriangles().getCount(), 0u);
}

// Every bad file ends the asset calls failed, with no hull data kept.
TEST_F(HullFiles, BadFilesFailAndKeepNothing) {
  tCube cube;
  const std::string good = hullFile(cube.vertices, cube.triangles);
  tCube outOfRange;
  outOfRange.triangles[5].i2 = 8;  // one past the last vertex
  kGeom::tVertices noVertices;
  kGeom::tTriangles oneTriangle;
  oneTriangle.add(kTriangleI3NormalF3(0, 1, 2, kVectorPF3(0, 0, 1)));
  std::string badCount = good;
  // The vertex count of the first section said to be far more than the file holds.
  const size_t count = badCount.find(std::string("\x00\x00\x00\x08", 4));
  ASSERT_NE(count, std::string::npos);
  badCount[count] = '\x7f';

  struct tCase {
    const char* name;
    std::string bytes;
  };
  const tCase cases[] = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"index past the vertices", hullFile(outOfRange.vertices, outOfRange.triangles)},
      {"triangles without vertices", hullFile(noVertices, oneTriangle)},
      {"count beyond the data", badCount},
      {"not an archive", std::string("this is not a hull file at all")},
      {"empty", std::string()},
  };
  std::vector<qvtools::PakMember> files;
  for (size_t i = 0; i < std::size(cases); ++i) files.push_back({"BAD" + std::to_string(i) + ".HUL", bytesOf(cases[i].bytes)});
  start(files);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    kCollisionConvexHull hull;
    readRecord(hull, files[i].path.c_str());
    EXPECT_EQ(loadHull(hull), kElement::eLoadError);
    EXPECT_EQ(hull.getVertices().getCount(), 0u);
    EXPECT_EQ(hull.getTriangles().getCount(), 0u);
    EXPECT_TRUE(hull.unloadAssets());
  }
}

TEST_F(HullFiles, AMissingFileFails) {
  start({{"OTHER.HUL", bytesOf("x")}});
  readRecord(hull_, "MISSING.HUL");
  EXPECT_EQ(loadHull(hull_), kElement::eLoadError);
  EXPECT_EQ(hull_.getVertices().getCount(), 0u);
}

}  // namespace
