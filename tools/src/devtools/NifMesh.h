#pragma once
// Plain-text mesh sources for sample models and the NIF models written from them: a node
// holding one triangle shape with its material, vertex-colour and z-buffer properties.
//
// Sources are the OBJ subset v (with optional r g b vertex colours), vt, vn and f (polygons
// are fanned into triangles; indices are 1-based or negative), plus header lines:
//   #! name NAME          the node's name (the shape is NAME:Shape)
//   #! emissive R G B     the material's emissive colour
//   #! diffuse R G B      the material's diffuse colour
//   #! lit | unlit        whether lights shade the model (unlit: emissive or vertex colours);
//                         a lit source without vn lines gets smooth normals (SmoothNormals)
//   #! vertex-colors      vertex colours drive the ambient and diffuse terms of a lit model,
//                         the emissive term of an unlit one
//   #! texture PATH       a base map: a source texture naming the texture file PATH on the disc
//                         (external; the display layer's texture palette resolves it)
//   #! base R G B         a base map: a small texture of that colour written into the model
//                         beside the mesh (needs texture coordinates), for a model whose
//                         colours come from elsewhere but whose base map a texture swap replaces
//   #! glow R G B         a glow map: a small texture of that colour written into the model
//                         beside the mesh (needs texture coordinates)
//   #! blend              an alpha property blending the shape over what is behind it (source
//                         alpha, inverse source alpha), so a material alpha below 1 fades it
//   #! shape NAME         the lines after it build a further shape NAME with headers of its
//                         own; "v", "vt" and "vn" lines are numbered across all shapes
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qvtools {

struct NifMesh {
  std::string name = "Mesh";
  std::vector<std::array<float, 3>> positions, normals;
  std::vector<std::array<float, 4>> colors;
  std::vector<std::array<float, 2>> uv;
  std::vector<uint16_t> triangles;  // three indices per triangle
  std::vector<uint32_t> sourceVertex;  // per vertex: the 0-based "v" line it came from
  std::array<float, 3> emissive = {0, 0, 0};
  std::array<float, 3> diffuse = {1, 1, 1};
  bool lit = false;
  bool vertexColors = false;
  std::string texture;
  bool base = false;
  std::array<float, 3> baseColour = {1, 1, 1};
  bool glow = false;
  bool blend = false;
  std::array<float, 3> glowColour = {1, 1, 1};
};

// The bones and weights of a skinned mesh, from a text file beside its mesh source:
//   bone NAME TX TY TZ          a bone, in the order of the skeleton's model data, with the
//                               translation from skin space into the bone's space
//   w V BONE WEIGHT [...]       the weights of source vertex V (1-based, as in "v" lines);
//                               BONE is a bone's name
// Lines starting with # are comments. Every vertex the mesh uses needs at least one weight.
struct NifSkin {
  struct Bone {
    std::string name;
    std::array<float, 3> skinToBone = {0, 0, 0};
  };
  std::vector<Bone> bones;
  // Per source vertex: (bone index, weight) pairs.
  std::vector<std::vector<std::pair<uint16_t, float>>> weights;
};

// False with a message naming the line for anything outside the subset or out of range.
// ParseObjShapes gives every shape of the source; ParseObjMesh refuses a source of several.
bool ParseObjShapes(const std::string& text, std::vector<NifMesh>& shapes, std::string& error);
bool ParseObjMesh(const std::string& text, NifMesh& mesh, std::string& error);
// Replaces the normals by each vertex's area-weighted average of its faces' normals (faces
// wound counter-clockwise seen from outside); a vertex without area gets (0, 0, 1).
void SmoothNormals(NifMesh& mesh);
// False with a message naming the line for a malformed line, an unknown bone, a vertex
// outside the mesh's sources or a used vertex without weights.
bool ParseSkin(const std::string& text, const NifMesh& mesh, NifSkin& skin, std::string& error);
bool ParseSkin(const std::string& text, const std::vector<NifMesh>& shapes, NifSkin& skin, std::string& error);
// The skinned model as the display layer reads it: skin data, skin partition and shape as
// top-level objects for each shape in turn (one partition holding every vertex and bone of
// the shape; every shape lists all of the skin's bones).
std::vector<uint8_t> WriteSkinnedMeshNif(const NifMesh& mesh, const NifSkin& skin, bool little = false);
std::vector<uint8_t> WriteSkinnedMeshNif(const std::vector<NifMesh>& shapes, const NifSkin& skin, bool little = false);
// The model in the newest layout, big-endian unless asked otherwise.
std::vector<uint8_t> WriteMeshNif(const NifMesh& mesh, bool little = false);
// A rows x columns grid of two triangles a cell (for benchmarks).
NifMesh GridMesh(uint32_t rows, uint32_t columns);
// A mesh of count nodes, each a triangle shape over a rows x columns grid (for benchmarks).
std::vector<uint8_t> WriteGridNif(uint32_t nodes, uint32_t rows, uint32_t columns, bool little);

}  // namespace qvtools
