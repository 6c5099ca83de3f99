#include "tools/src/devtools/NifMesh.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using qvtools::NifMesh;
using qvtools::ParseObjMesh;
using qvtools::WriteMeshNif;

TEST(NifMesh, ObjSubsetBuildsIndexedTriangles) {
  NifMesh mesh;
  std::string error;
  ASSERT_TRUE(ParseObjMesh("#! name Tile\n#! vertex-colors\n#! emissive 1 0.5 0\n"
                           "v 0 0 0 1 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 1\nvn 0 0 1\n"
                           "f 1/1/1 2/1/1 3/2/1 4/2/1\nf -4/1/1 -2/2/1 -1/2/1\n",
                           mesh, error))
      << error;
  EXPECT_EQ(mesh.name, "Tile");
  EXPECT_FALSE(mesh.lit);
  EXPECT_EQ(mesh.emissive[1], 0.5f);
  // The quad fans into two triangles; the repeated corners are shared.
  EXPECT_EQ(mesh.triangles, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 0, 2, 3}));
  EXPECT_EQ(mesh.positions.size(), 4u);
  EXPECT_EQ(mesh.uv.size(), 4u);
  ASSERT_EQ(mesh.colors.size(), 4u);
  EXPECT_EQ(mesh.colors[0][0], 1.0f);
  EXPECT_EQ(mesh.colors[1][1], 1.0f);
  EXPECT_FALSE(WriteMeshNif(mesh).empty());
}

// Lit sources without vn lines get unit normals averaged over their faces, weighted by area;
// given normals and unlit sources are left alone.
TEST(NifMesh, LitSourcesWithoutNormalsGetSmoothNormals) {
  const struct {
    const char* text;
    std::vector<std::array<float, 3>> normals;
  } cases[] = {
      // One counter-clockwise quad facing up.
      {"#! lit\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
      // The same quad wound the other way faces down.
      {"#! lit\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 4 3 2 1\n",
       {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}}},
      // Two equal faces meeting at a right angle: the shared edge leans halfway.
      {"#! lit\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 4 2\n",
       {{0, 0.70710677f, 0.70710677f}, {0, 0.70710677f, 0.70710677f}, {0, 0, 1}, {0, 1, 0}}},
      // A degenerate face alone leaves its vertices facing up, not undefined.
      {"#! lit\nv 0 0 0\nv 1 0 0\nv 2 0 0\nf 1 2 3\n", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
      // Given normals are kept.
      {"#! lit\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 1 0 0\nf 1//1 2//1 3//1\n", {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
      // Unlit sources need none.
      {"#! unlit\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    NifMesh mesh;
    std::string error;
    ASSERT_TRUE(ParseObjMesh(c.text, mesh, error)) << error;
    ASSERT_EQ(mesh.normals.size(), c.normals.size());
    for (size_t v = 0; v < c.normals.size(); ++v)
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(mesh.normals[v][i], c.normals[v][i], 1e-6f) << "vertex " << v;
  }
}

TEST(NifMesh, MalformedSourcesAreRefusedWithTheLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "line 3: index out of range in 3"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\n", "line 4: a face needs three corners"},
      {"#! shiny\n", "line 1: unknown header shiny"},
      {"v 0 0\n", "line 1: three coordinates expected"},
      {"v 0 0 0\nf 1/x 1 1\n", "line 2: bad index x"},
      {"l 1 2\n", "line 1: unsupported statement l"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3\n", "line 5: some corners lack texture coordinates"},
      {"# nothing\n", "line 1: no faces"},
      {"#! texture\n", "line 1: texture path expected"},
      {"#! texture T.NIF\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "line 5: a textured model needs texture coordinates"},
      {"#! base 1 1\n", "line 1: three colour channels expected"},
      {"#! base 1 1 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "line 5: a base map needs texture coordinates"},
      {"#! base 1 1 1\n#! texture T.NIF\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1\n",
       "line 7: a base map of its own colour and a texture file"},
  };
  for (const auto& c : cases) {
    NifMesh mesh;
    std::string error;
    EXPECT_FALSE(ParseObjMesh(c.text, mesh, error)) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
  }
}

TEST(NifMesh, SkinsNameKnownBonesAndWeighEveryUsedVertex) {
  NifMesh mesh;
  std::string error;
  // Vertex 4 is never used by a face.
  ASSERT_TRUE(ParseObjMesh("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 5 5 5\nf 1 2 3\n", mesh, error)) << error;
  const std::string bones = "bone root 0 0 0\nbone tip 0 -1 0\n";
  qvtools::NifSkin skin;
  ASSERT_TRUE(qvtools::ParseSkin(bones + "w 1 root 1\nw 2 root 0.5 tip 0.5\nw 3 tip 1\n", mesh, skin, error)) << error;
  ASSERT_EQ(skin.bones.size(), 2u);
  EXPECT_EQ(skin.bones[1].skinToBone[1], -1.0f);
  EXPECT_EQ(skin.weights[1], (std::vector<std::pair<uint16_t, float>>{{0, 0.5f}, {1, 0.5f}}));

  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {bones + "w 1 root 1\nw 2 root 1\n", "line 0: vertex 3 has no weights"},
      {bones + "w 1 stem 1\n", "line 3: unknown bone stem"},
      {bones + "w 5 root 1\n", "line 3: a vertex of the mesh source expected"},
      {bones + "w 1 root 1.5\n", "line 3: a weight above 0 and at most 1 expected after root"},
      {bones + "w 1 root 1\nw 1 tip 1\n", "line 4: vertex 1 weighted twice"},
      {bones + "bone tip 0 0 0\n", "line 3: bone tip named twice"},
      {"bone root 0 0\n", "line 1: a name and three coordinates expected"},
      {"w 1 root 1\n", "line 1: unknown bone root"},
      {"# none\n", "line 1: no bones"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(qvtools::ParseSkin(c.text, mesh, skin, error)) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
  }
}

// "#! shape" starts a further shape with its own headers; source lines are numbered across
// shapes, so a skin weighs the vertices of every shape. A glow map needs texture coordinates.
TEST(NifMesh, ShapesOfOneSourceShareItsNumberingAndMayGlow) {
  const std::string text =
      "#! name Body\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n"
      "#! shape Bulb\n#! glow 1 0.5 0.25\nvt 0.5 0.5\nf 2/1 3/1 4/1\n";
  std::vector<NifMesh> shapes;
  std::string error;
  ASSERT_TRUE(qvtools::ParseObjShapes(text, shapes, error)) << error;
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].name, "Body");
  EXPECT_FALSE(shapes[0].glow);
  EXPECT_EQ(shapes[1].name, "Bulb");
  EXPECT_TRUE(shapes[1].glow);
  EXPECT_EQ(shapes[1].glowColour[2], 0.25f);
  EXPECT_EQ(shapes[1].sourceVertex, (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(shapes[1].triangles, (std::vector<uint16_t>{0, 1, 2}));
  qvtools::NifSkin skin;
  ASSERT_TRUE(qvtools::ParseSkin("bone root 0 0 0\nw 1 root 1\nw 2 root 1\nw 3 root 1\nw 4 root 1\n", shapes, skin,
                                 error))
      << error;
  EXPECT_FALSE(qvtools::ParseSkin("bone root 0 0 0\nw 1 root 1\nw 2 root 1\nw 3 root 1\n", shapes, skin, error));
  EXPECT_EQ(error, "line 0: vertex 4 has no weights");
  // Each shape adds its skin data, partition and shape; the glowing one its texturing blocks.
  const std::vector<uint8_t> one = qvtools::WriteSkinnedMeshNif(shapes[0], skin);
  const std::vector<uint8_t> both = qvtools::WriteSkinnedMeshNif(shapes, skin);
  EXPECT_GT(both.size(), one.size());

  NifMesh single;
  EXPECT_FALSE(ParseObjMesh(text, single, error));
  EXPECT_EQ(error, "the source holds 2 shapes");
  EXPECT_FALSE(qvtools::ParseObjShapes("v 0 0 0\nv 1 0 0\nv 0 1 0\n#! glow 1 1 1\nf 1 2 3\n", shapes, error));
  EXPECT_EQ(error, "line 5: a glow map needs texture coordinates");
  EXPECT_FALSE(qvtools::ParseObjShapes("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n#! shape Empty\n", shapes, error));
  EXPECT_EQ(error, "line 5: shape Empty: no faces");
}

// "#! blend" is a header of its own shape: the blended shape gets one more block, an alpha
// property (the kit test of the sample's GUI sets reads it back).
TEST(NifMesh, BlendIsAHeaderOfItsShape) {
  std::vector<NifMesh> shapes;
  std::string error;
  ASSERT_TRUE(qvtools::ParseObjShapes("#! name Edge\nv 0 0 0\nv 1 0 0\nv 0 0 1\nf 1 2 3\n"
                                      "#! shape Body\n#! blend\nf 1 3 2\n",
                                      shapes, error))
      << error;
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_FALSE(shapes[0].blend);
  EXPECT_TRUE(shapes[1].blend);
  const std::string opaque(reinterpret_cast<const char*>(WriteMeshNif(shapes[0]).data()), WriteMeshNif(shapes[0]).size());
  const std::vector<uint8_t> bytes = WriteMeshNif(shapes[1]);
  const std::string blended(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  EXPECT_EQ(opaque.find("NiAlphaProperty"), std::string::npos);
  EXPECT_NE(blended.find("NiAlphaProperty"), std::string::npos);
  EXPECT_NE(blended.find("Body:Alpha"), std::string::npos);
}

}  // namespace
