#include "tools/src/devtools/NifMesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

#include "tools/src/devtools/NifBuilder.h"

namespace qvtools {
namespace {

constexpr uint32_t NUL = NifBuilder::NUL;

// Resolves a 1-based or negative OBJ index against count entries; -1 when out of range.
long resolve(long index, size_t count) {
  if (index > 0 && static_cast<size_t>(index) <= count) return index - 1;
  if (index < 0 && static_cast<size_t>(-index) <= count) return static_cast<long>(count) + index;
  return -1;
}

NifBuilder::Body::Vertices vertexData(const NifMesh& mesh) {
  NifBuilder::Body::Vertices d;
  d.positions = mesh.positions;
  d.normals = mesh.normals;
  d.colors = mesh.colors;
  d.uv = mesh.uv;
  d.sets = mesh.uv.empty() ? 0 : 1;
  d.consistency = 0x4000;
  std::array<double, 3> centre = {0, 0, 0};
  for (const auto& p : mesh.positions)
    for (int i = 0; i < 3; ++i) centre[i] += p[i];
  const double n = mesh.positions.empty() ? 1.0 : static_cast<double>(mesh.positions.size());
  double radius = 0;
  for (int i = 0; i < 3; ++i) centre[i] /= n;
  for (const auto& p : mesh.positions) {
    const double dx = p[0] - centre[0], dy = p[1] - centre[1], dz = p[2] - centre[2];
    radius = std::max(radius, std::sqrt(dx * dx + dy * dy + dz * dz));
  }
  d.bound = {static_cast<float>(centre[0]), static_cast<float>(centre[1]), static_cast<float>(centre[2]),
             static_cast<float>(radius)};
  return d;
}

// Blocks addShape writes for the mesh: shape, data, three properties, an alpha property when it
// blends, and a texturing property with a source texture for the base map (and its pixels when
// it has its own colour) and one with its pixels for the glow map.
uint32_t shapeBlocks(const NifMesh& mesh) {
  const bool texturing = !mesh.texture.empty() || mesh.base || mesh.glow;
  return 5 + (mesh.blend ? 1 : 0) + (texturing ? 1 : 0) + (mesh.texture.empty() ? 0 : 1) + (mesh.base ? 2 : 0) +
         (mesh.glow ? 2 : 0);
}

// A source texture holding its own pixels (at id texture, the pixels at texture + 1): 2 x 2 of
// the colour.
void addColourTexture(NifBuilder& nif, uint32_t texture, const std::string& name, const std::array<float, 3>& colour) {
  nif.Add("NiSourceTexture", nif.Block().sourceTexture(name.c_str(), false, "", texture + 1));
  std::vector<uint8_t> pixels;
  for (int i = 0; i < 4; ++i)
    for (float c : colour) pixels.push_back(static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)));
  nif.Add("NiPixelData", nif.Block().pixelData(false, {{2, 2}}, pixels));
}

// Adds the shape (at id base), its data and three properties, the alpha property when it
// blends, and the texturing blocks when the mesh has a base or a glow map.
void addShape(NifBuilder& nif, uint32_t base, const NifMesh& mesh) {
  auto b = [&] { return nif.Block(); };
  const std::string shapeName = mesh.name + ":Shape";
  std::vector<uint32_t> properties = {base + 2, base + 3, base + 4};
  uint32_t next = base + 5;
  const uint32_t alpha = mesh.blend ? next++ : NUL;
  const bool textured = !mesh.texture.empty() || mesh.base || mesh.glow;
  const uint32_t texturing = textured ? next++ : NUL;
  const uint32_t baseTexture = !mesh.texture.empty() || mesh.base ? next++ : NUL;
  if (mesh.base) ++next;  // its pixels
  const uint32_t glowTexture = mesh.glow ? next++ : NUL;
  if (alpha != NUL) properties.push_back(alpha);
  if (textured) properties.push_back(texturing);
  nif.Add("NiTriShape", b().av(shapeName.c_str(), 0x0010, {0, 0, 0}, 1, properties)
                            .geometry(base + 1, NUL));
  nif.Add("NiTriShapeData", b().geometryData(vertexData(mesh), static_cast<uint16_t>(mesh.positions.size()))
                                .triShapeData(static_cast<uint16_t>(mesh.triangles.size() / 3), mesh.triangles));
  // Unlit models show their emissive colour, or their vertex colours in its place.
  const std::array<float, 3> ambient = mesh.lit ? mesh.diffuse : std::array<float, 3>{0, 0, 0};
  const std::array<float, 3> diffuse = mesh.lit ? mesh.diffuse : std::array<float, 3>{0, 0, 0};
  nif.Add("NiMaterialProperty",
          b().property((mesh.name + ":Material").c_str()).material(ambient, diffuse, {0, 0, 0}, mesh.emissive, 10, 1));
  // Vertex colours are what lights shade on a lit model (ambient and diffuse), and the
  // emissive colour itself on an unlit one; without them the material's colours hold.
  const uint16_t source = mesh.vertexColors ? (mesh.lit ? 2 : 1) : 0;
  const uint16_t lighting = mesh.lit ? 1 : 0;
  nif.Add("NiVertexColorProperty",
          b().property((mesh.name + ":VertexColor").c_str()).flags(static_cast<uint16_t>((source << 4) | (lighting << 3))));
  // Tested (less or equal) and written, so nearer models hide farther ones whatever the
  // drawing order.
  nif.Add("NiZBufferProperty", b().property((mesh.name + ":ZBuffer").c_str()).flags(0x000F));
  // Blending on, source alpha over inverse source alpha; no alpha test.
  if (alpha != NUL) nif.Add("NiAlphaProperty", b().property((mesh.name + ":Alpha").c_str()).flags(0x00ED).u8(0));
  if (!textured) return;
  nif.Add("NiTexturingProperty", b().texturing((mesh.name + ":Texturing").c_str(), baseTexture, glowTexture));
  if (mesh.base)
    addColourTexture(nif, baseTexture, mesh.name + ":Texture", mesh.baseColour);
  else if (baseTexture != NUL)
    nif.Add("NiSourceTexture", b().sourceTexture((mesh.name + ":Texture").c_str(), true, mesh.texture.c_str(), NUL));
  if (mesh.glow) addColourTexture(nif, glowTexture, mesh.name + ":Glow", mesh.glowColour);
}

// Adds the node (at id base) holding the shape.
void addModel(NifBuilder& nif, uint32_t base, const NifMesh& mesh, std::array<float, 3> at = {0, 0, 0}) {
  nif.Add("NiNode", nif.Block().av(mesh.name.c_str(), 0x0010, at, 1, {}).node({base + 1}, {}));
  addShape(nif, base + 1, mesh);
}

constexpr uint32_t kBlocksPerModel = 6;  // untextured

}  // namespace

bool ParseObjShapes(const std::string& text, std::vector<NifMesh>& shapes, std::string& error) {
  shapes.assign(1, NifMesh());
  std::vector<std::array<float, 3>> v, vn;
  std::vector<std::array<float, 4>> vc;
  std::vector<std::array<float, 2>> vt;
  std::map<std::tuple<long, long, long>, uint16_t> corners;
  NifMesh* current = &shapes.back();
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream in(line);
    std::string tag;
    if (!(in >> tag)) continue;
    NifMesh& mesh = *current;
    if (tag == "#!") {
      std::string key;
      in >> key;
      if (key == "shape") {
        NifMesh next;
        if (!(in >> next.name)) return fail("shape name expected");
        shapes.push_back(next);
        current = &shapes.back();
        corners.clear();
      } else if (key == "glow" || key == "base") {
        auto& c = key == "glow" ? mesh.glowColour : mesh.baseColour;
        if (!(in >> c[0] >> c[1] >> c[2])) return fail("three colour channels expected");
        (key == "glow" ? mesh.glow : mesh.base) = true;
      } else if (key == "name") {
        if (!(in >> mesh.name)) return fail("name expected");
      } else if (key == "emissive" || key == "diffuse") {
        auto& c = key == "emissive" ? mesh.emissive : mesh.diffuse;
        if (!(in >> c[0] >> c[1] >> c[2])) return fail("three colour channels expected");
      } else if (key == "lit" || key == "unlit") {
        mesh.lit = key == "lit";
      } else if (key == "vertex-colors") {
        mesh.vertexColors = true;
      } else if (key == "blend") {
        mesh.blend = true;
      } else if (key == "texture") {
        if (!(in >> mesh.texture)) return fail("texture path expected");
      } else {
        return fail("unknown header " + key);
      }
    } else if (tag[0] == '#' || tag == "o" || tag == "g" || tag == "s") {
      continue;
    } else if (tag == "v") {
      std::array<float, 3> p;
      if (!(in >> p[0] >> p[1] >> p[2])) return fail("three coordinates expected");
      std::array<float, 4> c = {1, 1, 1, 1};
      if (in >> c[0]) {
        if (!(in >> c[1] >> c[2])) return fail("three colour channels expected");
      }
      v.push_back(p);
      vc.push_back(c);
    } else if (tag == "vt") {
      std::array<float, 2> t;
      if (!(in >> t[0] >> t[1])) return fail("two coordinates expected");
      vt.push_back(t);
    } else if (tag == "vn") {
      std::array<float, 3> n;
      if (!(in >> n[0] >> n[1] >> n[2])) return fail("three components expected");
      vn.push_back(n);
    } else if (tag == "f") {
      std::vector<uint16_t> polygon;
      std::string corner;
      while (in >> corner) {
        long idx[3] = {0, 0, 0};
        size_t start = 0;
        for (int k = 0; k < 3 && start <= corner.size(); ++k) {
          const size_t slash = corner.find('/', start);
          const std::string part = corner.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
          if (!part.empty()) {
            try {
              idx[k] = std::stol(part);
            } catch (...) {
              return fail("bad index " + part);
            }
          }
          if (slash == std::string::npos) break;
          start = slash + 1;
        }
        const long p = resolve(idx[0], v.size());
        const long t = idx[1] ? resolve(idx[1], vt.size()) : -2;
        const long n = idx[2] ? resolve(idx[2], vn.size()) : -2;
        if (p < 0 || t == -1 || n == -1) return fail("index out of range in " + corner);
        auto key = std::make_tuple(p, t, n);
        auto found = corners.find(key);
        if (found == corners.end()) {
          if (mesh.positions.size() >= 0xFFFF) return fail("more than 65535 vertices");
          found = corners.emplace(key, static_cast<uint16_t>(mesh.positions.size())).first;
          mesh.positions.push_back(v[p]);
          mesh.sourceVertex.push_back(static_cast<uint32_t>(p));
          mesh.colors.push_back(vc[p]);
          if (t >= 0) mesh.uv.push_back(vt[t]);
          if (n >= 0) mesh.normals.push_back(vn[n]);
        }
        polygon.push_back(found->second);
      }
      if (polygon.size() < 3) return fail("a face needs three corners");
      for (size_t k = 1; k + 1 < polygon.size(); ++k)
        mesh.triangles.insert(mesh.triangles.end(), {polygon[0], polygon[k], polygon[k + 1]});
    } else {
      return fail("unsupported statement " + tag);
    }
  }
  for (NifMesh& mesh : shapes) {
    const std::string which = shapes.size() > 1 ? "shape " + mesh.name + ": " : "";
    const size_t n = mesh.positions.size();
    if (n == 0 || mesh.triangles.empty()) return fail(which + "no faces");
    if (mesh.triangles.size() / 3 > 0xFFFF) return fail(which + "more than 65535 triangles");
    // Every corner must carry the same attributes.
    if (!mesh.uv.empty() && mesh.uv.size() != n) return fail(which + "some corners lack texture coordinates");
    if (!mesh.normals.empty() && mesh.normals.size() != n) return fail(which + "some corners lack normals");
    if (!mesh.texture.empty() && mesh.uv.empty()) return fail(which + "a textured model needs texture coordinates");
    if (mesh.glow && mesh.uv.empty()) return fail(which + "a glow map needs texture coordinates");
    if (mesh.base && mesh.uv.empty()) return fail(which + "a base map needs texture coordinates");
    if (mesh.base && !mesh.texture.empty()) return fail(which + "a base map of its own colour and a texture file");
    if (!mesh.vertexColors) mesh.colors.clear();
    if (mesh.lit && mesh.normals.empty()) SmoothNormals(mesh);
  }
  return true;
}

bool ParseObjMesh(const std::string& text, NifMesh& mesh, std::string& error) {
  std::vector<NifMesh> shapes;
  if (!ParseObjShapes(text, shapes, error)) return false;
  if (shapes.size() != 1) {
    error = "the source holds " + std::to_string(shapes.size()) + " shapes";
    return false;
  }
  mesh = shapes[0];
  return true;
}

void SmoothNormals(NifMesh& mesh) {
  // Each vertex sums the unnormalised normals of its faces, so larger faces weigh more.
  std::vector<std::array<double, 3>> sums(mesh.positions.size(), {0, 0, 0});
  for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
    const auto& a = mesh.positions[mesh.triangles[t]];
    const auto& b = mesh.positions[mesh.triangles[t + 1]];
    const auto& c = mesh.positions[mesh.triangles[t + 2]];
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    for (size_t k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) sums[mesh.triangles[t + k]][i] += n[i];
  }
  mesh.normals.clear();
  for (const auto& s : sums) {
    const double length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    // A vertex of degenerate faces alone gets an upward normal rather than a NaN.
    if (length == 0.0)
      mesh.normals.push_back({0, 0, 1});
    else
      mesh.normals.push_back({static_cast<float>(s[0] / length), static_cast<float>(s[1] / length),
                              static_cast<float>(s[2] / length)});
  }
}

std::vector<uint8_t> WriteMeshNif(const NifMesh& mesh, bool little) {
  NifBuilder nif(NifBuilder::V(20, 2, 2, 7), little);
  addModel(nif, 0, mesh);
  nif.Top(0);
  return nif.Build();
}

bool ParseSkin(const std::string& text, const NifMesh& mesh, NifSkin& skin, std::string& error) {
  return ParseSkin(text, std::vector<NifMesh>{mesh}, skin, error);
}

bool ParseSkin(const std::string& text, const std::vector<NifMesh>& shapes, NifSkin& skin, std::string& error) {
  skin = NifSkin();
  uint32_t sources = 0;
  for (const NifMesh& mesh : shapes)
    for (uint32_t v : mesh.sourceVertex) sources = std::max(sources, v + 1);
  skin.weights.assign(sources, {});
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream in(line);
    std::string tag;
    if (!(in >> tag) || tag[0] == '#') continue;
    if (tag == "bone") {
      NifSkin::Bone bone;
      if (!(in >> bone.name >> bone.skinToBone[0] >> bone.skinToBone[1] >> bone.skinToBone[2]))
        return fail("a name and three coordinates expected");
      for (const NifSkin::Bone& other : skin.bones)
        if (other.name == bone.name) return fail("bone " + bone.name + " named twice");
      if (skin.bones.size() >= 0xFF) return fail("more than 255 bones");
      skin.bones.push_back(bone);
    } else if (tag == "w") {
      long vertex = 0;
      if (!(in >> vertex) || vertex < 1 || static_cast<unsigned long>(vertex) > sources)
        return fail("a vertex of the mesh source expected");
      auto& list = skin.weights[vertex - 1];
      if (!list.empty()) return fail("vertex " + std::to_string(vertex) + " weighted twice");
      std::string name;
      float weight = 0;
      while (in >> name) {
        if (!(in >> weight) || !std::isfinite(weight) || weight <= 0 || weight > 1)
          return fail("a weight above 0 and at most 1 expected after " + name);
        size_t bone = 0;
        while (bone < skin.bones.size() && skin.bones[bone].name != name) ++bone;
        if (bone == skin.bones.size()) return fail("unknown bone " + name);
        list.emplace_back(static_cast<uint16_t>(bone), weight);
      }
      if (list.empty()) return fail("weights expected");
    } else {
      return fail("unsupported statement " + tag);
    }
  }
  if (skin.bones.empty()) return fail("no bones");
  for (const NifMesh& mesh : shapes)
    for (uint32_t v : mesh.sourceVertex)
      if (skin.weights[v].empty()) {
        number = 0;
        return fail("vertex " + std::to_string(v + 1) + " has no weights");
      }
  return true;
}

std::vector<uint8_t> WriteSkinnedMeshNif(const NifMesh& mesh, const NifSkin& skin, bool little) {
  return WriteSkinnedMeshNif(std::vector<NifMesh>{mesh}, skin, little);
}

namespace {
// One shape's skin data, skin partition and shape, from id base on.
void addSkinnedShape(NifBuilder& nif, uint32_t base, const NifMesh& mesh, const NifSkin& skin) {
  using Body = NifBuilder::Body;
  std::vector<Body::SkinBone> bones(skin.bones.size());
  Body::SkinPartitionPart part;
  part.vertices = static_cast<uint16_t>(mesh.positions.size());
  part.triangles = static_cast<uint16_t>(mesh.triangles.size() / 3);
  part.triangleList = mesh.triangles;
  size_t perVertex = 1;
  for (uint32_t v : mesh.sourceVertex) perVertex = std::max(perVertex, skin.weights[v].size());
  part.bonesPerVertex = static_cast<uint16_t>(perVertex);
  for (size_t b = 0; b < skin.bones.size(); ++b) {
    bones[b].translation = skin.bones[b].skinToBone;
    part.bones.push_back(static_cast<uint16_t>(b));
  }
  std::vector<float> radius(skin.bones.size(), 0.0f);
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    part.vertexMap.push_back(static_cast<uint16_t>(i));
    const auto& list = skin.weights[mesh.sourceVertex[i]];
    for (size_t k = 0; k < perVertex; ++k) {
      part.weights.push_back(k < list.size() ? list[k].second : 0.0f);
      part.palette.push_back(static_cast<uint8_t>(k < list.size() ? list[k].first : 0));
    }
    for (const auto& [bone, weight] : list) {
      bones[bone].weights.push_back({static_cast<uint16_t>(i), weight});
      // Bounds in the bone's space around its origin.
      float d2 = 0;
      for (int c = 0; c < 3; ++c) {
        const float x = mesh.positions[i][c] + skin.bones[bone].skinToBone[c];
        d2 += x * x;
      }
      radius[bone] = std::max(radius[bone], std::sqrt(d2));
    }
  }
  for (size_t b = 0; b < bones.size(); ++b) bones[b].bound = {0, 0, 0, radius[b]};
  nif.Add("NiSkinData", nif.Block().skinData({0, 0, 0}, bones));
  nif.Add("NiSkinPartition", nif.Block().skinPartition({part}));
  addShape(nif, base + 2, mesh);
  nif.Top(base);
  nif.Top(base + 1);
  nif.Top(base + 2);
}
}  // namespace

std::vector<uint8_t> WriteSkinnedMeshNif(const std::vector<NifMesh>& shapes, const NifSkin& skin, bool little) {
  NifBuilder nif(NifBuilder::V(20, 2, 2, 7), little);
  uint32_t base = 0;
  for (const NifMesh& mesh : shapes) {
    addSkinnedShape(nif, base, mesh, skin);
    base += 2 + shapeBlocks(mesh);
  }
  return nif.Build();
}

NifMesh GridMesh(uint32_t rows, uint32_t columns) {
  NifMesh grid;
  for (uint32_t r = 0; r <= rows; ++r)
    for (uint32_t c = 0; c <= columns; ++c) {
      grid.positions.push_back({static_cast<float>(c), static_cast<float>(r), static_cast<float>((r * c) % 3)});
      grid.normals.push_back({0, 0, 1});
      grid.uv.push_back({static_cast<float>(c) / columns, static_cast<float>(r) / rows});
    }
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < columns; ++c) {
      const auto at = [&](uint32_t rr, uint32_t cc) { return static_cast<uint16_t>(rr * (columns + 1) + cc); };
      grid.triangles.insert(grid.triangles.end(), {at(r, c), at(r, c + 1), at(r + 1, c)});
      grid.triangles.insert(grid.triangles.end(), {at(r + 1, c), at(r, c + 1), at(r + 1, c + 1)});
    }
  return grid;
}

std::vector<uint8_t> WriteGridNif(uint32_t nodes, uint32_t rows, uint32_t columns, bool little) {
  NifMesh grid = GridMesh(rows, columns);
  NifBuilder nif(NifBuilder::V(20, 2, 2, 7), little);
  std::vector<uint32_t> children;
  for (uint32_t i = 0; i < nodes; ++i) children.push_back(1 + i * kBlocksPerModel);
  nif.Add("NiNode", nif.Block().av("Grid", 0x0010, {0, 0, 0}, 1, {}).node(children, {}));
  for (uint32_t i = 0; i < nodes; ++i) {
    grid.name = "Part" + std::to_string(i);
    addModel(nif, 1 + i * kBlocksPerModel, grid, {static_cast<float>(i), 0, 0});
  }
  nif.Top(0);
  return nif.Build();
}

}  // namespace qvtools
