// Loading a 20,000-triangle model of 50 nodes from memory, in both body byte orders, beside
// OpenSceneGraph reading the same mesh from its native binary format; and the kit's CPU vertex
// normals over that mesh. Triangles per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/MatrixTransform>

#include "bench/nif/OsgRead.h"
#include "kit/main/NiNode.h"
#include "kit/main/NiStream.h"
#include "kit/main/NiTriBasedGeom.h"
#include "tools/src/devtools/NifMesh.h"

namespace {

constexpr uint32_t kNodes = 50;
constexpr uint32_t kRows = 10;
constexpr uint32_t kColumns = 20;
constexpr int64_t kTriangles = int64_t(kNodes) * kRows * kColumns * 2;

void kitMeshLoad(benchmark::State& state, bool little) {
  std::vector<uint8_t> bytes = qvtools::WriteGridNif(kNodes, kRows, kColumns, little);
  for (auto _ : state) {
    NiStream stream;
    if (!stream.Load(reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()))) {
      state.SkipWithError(stream.GetLastErrorMessage());
      return;
    }
    benchmark::DoNotOptimize(stream.GetObjectAt(0));
  }
  state.SetItemsProcessed(state.iterations() * kTriangles);
}

void BM_Kit_MeshLoadLittleEndian(benchmark::State& state) { kitMeshLoad(state, true); }
void BM_Kit_MeshLoadBigEndian(benchmark::State& state) { kitMeshLoad(state, false); }

// The same grid as OpenSceneGraph geometry: positions, normals, coordinates and indices.
std::string osgMesh() {
  osg::ref_ptr<osg::Group> root = new osg::Group;
  for (uint32_t n = 0; n < kNodes; ++n) {
    osg::ref_ptr<osg::MatrixTransform> node = new osg::MatrixTransform(osg::Matrix::translate(float(n), 0, 0));
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> positions = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec2Array> uv = new osg::Vec2Array;
    for (uint32_t r = 0; r <= kRows; ++r)
      for (uint32_t c = 0; c <= kColumns; ++c) {
        positions->push_back(osg::Vec3(float(c), float(r), float((r * c) % 3)));
        normals->push_back(osg::Vec3(0, 0, 1));
        uv->push_back(osg::Vec2(float(c) / kColumns, float(r) / kRows));
      }
    osg::ref_ptr<osg::DrawElementsUShort> triangles = new osg::DrawElementsUShort(GL_TRIANGLES);
    for (uint32_t r = 0; r < kRows; ++r)
      for (uint32_t c = 0; c < kColumns; ++c) {
        auto at = [&](uint32_t rr, uint32_t cc) { return static_cast<unsigned short>(rr * (kColumns + 1) + cc); };
        for (unsigned short i : {at(r, c), at(r, c + 1), at(r + 1, c), at(r + 1, c), at(r, c + 1), at(r + 1, c + 1)})
          triangles->push_back(i);
      }
    geometry->setVertexArray(positions);
    geometry->setNormalArray(normals, osg::Array::BIND_PER_VERTEX);
    geometry->setTexCoordArray(0, uv, osg::Array::BIND_PER_VERTEX);
    geometry->addPrimitiveSet(triangles);
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geometry);
    node->addChild(geode);
    root->addChild(node);
  }
  return qvbench::osgWrite(*root);
}

void osgMeshLoad(benchmark::State& state) { qvbench::osgReadLoop(state, osgMesh(), kNodes, kTriangles); }

// One peer read serves both byte orders.
void BM_Osg_MeshLoadLittleEndian(benchmark::State& state) { osgMeshLoad(state); }
void BM_Osg_MeshLoadBigEndian(benchmark::State& state) { osgMeshLoad(state); }

// Vertex normals of every part of the loaded model.
void BM_Kit_CalculateNormals(benchmark::State& state) {
  std::vector<uint8_t> bytes = qvtools::WriteGridNif(kNodes, kRows, kColumns, false);
  NiStream stream;
  if (!stream.Load(reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()))) {
    state.SkipWithError(stream.GetLastErrorMessage());
    return;
  }
  NiNodePtr root = NiDynamicCast(NiNode, stream.GetObjectAt(0));
  std::vector<NiTriShape*> shapes;
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i)
    if (auto* part = NiDynamicCast(NiNode, root->GetAt(i))) shapes.push_back(NiDynamicCast(NiTriShape, part->GetAt(0)));
  for (auto _ : state)
    for (NiTriShape* shape : shapes) shape->CalculateNormals();
  state.SetItemsProcessed(state.iterations() * kTriangles);
}

BENCHMARK(BM_Kit_MeshLoadLittleEndian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Osg_MeshLoadLittleEndian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kit_MeshLoadBigEndian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Osg_MeshLoadBigEndian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kit_CalculateNormals)->Unit(benchmark::kMillisecond);

}  // namespace
