// The display layer's load-time costs. Property pooling: 1,000 property states carrying 20
// distinct materials imported into the pool and released, beside canonicalising the same
// records with std::unordered_map (per kind and for states) under the same hash and
// equality. Model data: createData of a 20,000-triangle model from memory, beside the kit's
// bare stream load of the same bytes (what loading costs before the display layer's work).
// Ratios are throughput (ours / peer).
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "bench/common/KitMain.h"
#include "engine/core/DisplaySystem/kNDLModelData.h"
#include "engine/core/DisplaySystem/kNDLPropertyPool.h"
#include "engine/core/DisplaySystem/kNDLRenderer.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/MemorySystem/kOSMemory.h"
#include "kit/main/NiStream.h"
#include "platform/vi/vi.h"
#include "tools/src/devtools/NifMesh.h"

namespace {

constexpr int kStates = 1000;
constexpr int kMaterials = 20;
constexpr u32 kGridSide = 100;  // 100 x 100 cells, two triangles each
constexpr int64_t kTriangles = int64_t(kGridSide) * kGridSide * 2;

// 1,000 states whose materials repeat every 20 values, each a separate kit object.
std::vector<NiPropertyStatePtr> makeStates() {
  std::vector<NiPropertyStatePtr> states;
  for (int i = 0; i < kStates; ++i) {
    NiPropertyStatePtr state = new (nullptr, __FILE__, __LINE__) NiPropertyState;
    auto* material = new (nullptr, __FILE__, __LINE__) NiMaterialProperty;
    material->SetDiffuseColor(NiColor(static_cast<float>(i % kMaterials) / kMaterials, 0.5f, 0.25f));
    state->SetProperty(material);
    auto* alpha = new (nullptr, __FILE__, __LINE__) NiAlphaProperty;
    state->SetProperty(alpha);
    states.push_back(state);
  }
  return states;
}

void BM_Ours_PropertyImport(benchmark::State& state) {
  const std::vector<NiPropertyStatePtr> given = makeStates();
  std::vector<NiPropertyStatePtr> held(given.size());
  for (auto _ : state) {
    kNDLPropertyPool pool;
    for (size_t i = 0; i < given.size(); ++i) held[i] = pool.importState(given[i]);
    for (size_t i = 0; i < given.size(); ++i) pool.releaseState(held[i]);
    for (NiPropertyStatePtr& h : held) h = nullptr;
  }
  state.SetItemsProcessed(state.iterations() * kStates);
}

template <class T>
struct PeerHash {
  size_t operator()(T* p) const { return kNDLPropertyPool::generateHash(p); }
};
template <class T>
struct PeerEqual {
  bool operator()(T* a, T* b) const { return a == b || kNDLPropertyPool::compareKey(a, b); }
};
template <class T>
using PeerMap = std::unordered_map<T*, int, PeerHash<T>, PeerEqual<T>>;

template <class T>
T* peerAdd(PeerMap<T>& map, T* p) {
  auto [it, inserted] = map.emplace(p, 0);
  ++it->second;
  return it->first;
}
template <class T>
void peerRemove(PeerMap<T>& map, T* p) {
  auto it = map.find(p);
  if (it != map.end() && --it->second == 0) map.erase(it);
}

// The same import and release as the pool's, on standard maps.
struct PeerPool {
  PeerMap<NiPropertyState> states;
  PeerMap<NiAlphaProperty> alpha;
  PeerMap<NiMaterialProperty> material;
  PeerMap<NiSpecularProperty> specular;
  PeerMap<NiStencilProperty> stencil;
  PeerMap<NiTexturingProperty> texturing;
  PeerMap<NiVertexColorProperty> vertexColour;
  PeerMap<NiZBufferProperty> zbuffer;
  NiFogPropertyPtr fog = static_cast<NiFogProperty*>(NiFogProperty::GetDefault()->Clone());

  NiPropertyState* import(NiPropertyState* given) {
    NiPropertyStatePtr s = new (nullptr, __FILE__, __LINE__) NiPropertyState(*given);
    s->SetProperty(peerAdd(alpha, s->GetAlpha()));
    s->SetProperty(peerAdd(material, s->GetMaterial()));
    s->SetProperty(peerAdd(specular, s->GetSpecular()));
    s->SetProperty(peerAdd(stencil, s->GetStencil()));
    s->SetProperty(peerAdd(texturing, s->GetTexturing()));
    s->SetProperty(peerAdd(vertexColour, s->GetVertexColor()));
    s->SetProperty(peerAdd(zbuffer, s->GetZBuffer()));
    s->SetProperty(fog);
    NiPropertyState* canonical = peerAdd(states, static_cast<NiPropertyState*>(s));
    if (canonical == s) canonical->IncRefCount();
    return canonical;
  }
  void release(NiPropertyState* s) {
    peerRemove(alpha, s->GetAlpha());
    peerRemove(material, s->GetMaterial());
    peerRemove(specular, s->GetSpecular());
    peerRemove(stencil, s->GetStencil());
    peerRemove(texturing, s->GetTexturing());
    peerRemove(vertexColour, s->GetVertexColor());
    peerRemove(zbuffer, s->GetZBuffer());
    auto it = states.find(s);
    if (it != states.end() && --it->second == 0) {
      states.erase(it);
      s->DecRefCount();
    }
  }
};

void BM_Peer_PropertyImport(benchmark::State& state) {
  const std::vector<NiPropertyStatePtr> given = makeStates();
  std::vector<NiPropertyStatePtr> held(given.size());
  for (auto _ : state) {
    PeerPool pool;
    for (size_t i = 0; i < given.size(); ++i) held[i] = pool.import(given[i]);
    for (size_t i = 0; i < given.size(); ++i) pool.release(held[i]);
    for (NiPropertyStatePtr& h : held) h = nullptr;
  }
  state.SetItemsProcessed(state.iterations() * kStates);
}

std::vector<uint8_t> gridModel() {
  qvtools::NifMesh grid = qvtools::GridMesh(kGridSide, kGridSide);
  grid.name = "Grid";
  return qvtools::WriteMeshNif(grid);
}

void BM_Ours_ModelCreateData(benchmark::State& state) {
  kOSMemory::get();
  VIHostSetPacing(FALSE);
  kNDLRenderer* renderer = new (nullptr, __FILE__, __LINE__) kNDLRenderer(kMemorySystem::getDefaultHeap());
  const std::vector<uint8_t> bytes = gridModel();
  ktBuffer<u8, 16> buffer;
  buffer.expandCount(static_cast<u32>(bytes.size()));
  for (u32 i = 0; i < bytes.size(); ++i) buffer[i] = bytes[i];
  kTokenPath path;
  path.set("GAMEDATA/MODELS/GRID.NIF");
  for (auto _ : state) {
    kABCModelData* data = renderer->createModelData(buffer, path);
    if (!data || static_cast<kNDLModelData*>(data)->getGeometryCount() != 1) {
      state.SkipWithError("the grid model did not load");
      break;
    }
    renderer->destroyModelData(*data);
  }
  delete renderer;
  state.SetItemsProcessed(state.iterations() * kTriangles);
}

void BM_Peer_ModelCreateData(benchmark::State& state) {
  std::vector<uint8_t> bytes = gridModel();
  for (auto _ : state) {
    NiStream stream;
    if (!stream.Load(reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()))) {
      state.SkipWithError(stream.GetLastErrorMessage());
      break;
    }
    benchmark::DoNotOptimize(stream.GetObjectAt(0));
  }
  state.SetItemsProcessed(state.iterations() * kTriangles);
}

BENCHMARK(BM_Ours_PropertyImport);
BENCHMARK(BM_Peer_PropertyImport);
BENCHMARK(BM_Ours_ModelCreateData)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peer_ModelCreateData)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runKitWithRatios(argc, argv, "Ours", "Peer"); }
